#include "local_ranking_20_window.h"

TForm3* Form3 = nullptr;

TForm3::TForm3() : Form(QStringLiteral("Local Ranking 20"), 526, 298, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainFormOnce);
}
