#include "network_ranking_50_window.h"

#include "ui/buttons.h"
#include "ui/guard.h"
#include "ui/program_windows.h"

#include <QAction>
#include <QToolButton>

TForm11* Form11 = nullptr;

TForm11::TForm11()
    : NetworkRankingForm(QStringLiteral("Network Ranking 50"), 425, 301, QStringLiteral("Network Ranking (50QSOs )"),
                         QStringLiteral("Entry Date"), 299, 410)
{
    SetPlacement(Placement::CenterOnMainForm);
    connect(SpeedButton1, &QToolButton::clicked, this, Guarded(this, &TForm11::SpeedButton1Click));
    connect(Button1, &QPushButton::clicked, this, Guarded(this, &TForm11::Button1Click));
}

// As a click on the menu item: nothing while a request of this ranking is under way.
void TForm11::SpeedButton1Click()
{
    MainWindow()->NetworkRankingItem(50)->trigger();
}

void TForm11::Button1Click()
{
    close();
}
