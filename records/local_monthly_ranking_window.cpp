#include "local_monthly_ranking_window.h"

TForm13* Form13 = nullptr;

TForm13::TForm13() : Form(QStringLiteral("Local Monthly Ranking"), 526, 298, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainFormOnce);
}
