#include "local_ranking_50_window.h"

TForm4* Form4 = nullptr;

TForm4::TForm4() : Form(QStringLiteral("Local Ranking 50 "), 526, 298, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainFormOnce);
}
