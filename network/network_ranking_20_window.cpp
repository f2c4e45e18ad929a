#include "network_ranking_20_window.h"

#include "ui/buttons.h"
#include "ui/guard.h"
#include "ui/program_windows.h"

#include <QAction>
#include <QToolButton>

TForm10* Form10 = nullptr;

TForm10::TForm10()
    : NetworkRankingForm(QStringLiteral("Network Ranking 20"), 427, 303, QStringLiteral("Network Ranking (20QSOs )"),
                         QStringLiteral("Entry Date"), 299, 410)
{
    SetPlacement(Placement::CenterOnMainForm);
    connect(SpeedButton1, &QToolButton::clicked, this, Guarded(this, &TForm10::SpeedButton1Click));
    connect(Button1, &QPushButton::clicked, this, Guarded(this, &TForm10::Button1Click));
}

// As a click on the menu item: nothing while a request of this ranking is under way.
void TForm10::SpeedButton1Click()
{
    MainWindow()->NetworkRankingItem(20)->trigger();
}

void TForm10::Button1Click()
{
    close();
}
