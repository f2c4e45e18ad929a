#include "ranking_clear_window.h"

TForm6* Form6 = nullptr;

TForm6::TForm6() : Form(QStringLiteral("Ranking Clear"), 230, 81, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainFormOnce);
}
