#include "network_monthly_ranking_window.h"

TForm9* Form9 = nullptr;

TForm9::TForm9() : Form(QStringLiteral("Monthly Ranking"), 385, 303, BorderKind::Dialog)
{
    SetPlacement(Placement::System);
}
