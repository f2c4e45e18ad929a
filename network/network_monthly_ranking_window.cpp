#include "network_monthly_ranking_window.h"

#include "ui/buttons.h"
#include "ui/guard.h"
#include "ui/program_windows.h"

#include <QAction>
#include <QToolButton>

TForm9* Form9 = nullptr;

TForm9::TForm9()
    : NetworkRankingForm(QStringLiteral("Monthly Ranking"), 385, 303, QStringLiteral("Monthly Ranking "),
                         QStringLiteral("New Entry"), 297, 369)
{
    SetPlacement(Placement::Designed, MonthlyRankingPlace);
    connect(SpeedButton1, &QToolButton::clicked, this, Guarded(this, &TForm9::SpeedButton1Click));
    connect(Button1, &QPushButton::clicked, this, Guarded(this, &TForm9::Button1Click));
}

// As a click on the menu item: nothing while a monthly request is under way.
void TForm9::SpeedButton1Click()
{
    MainWindow()->NetworkRankingItem(25)->trigger();
}

void TForm9::Button1Click()
{
    close();
}
