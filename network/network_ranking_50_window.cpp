#include "network_ranking_50_window.h"

TForm11* Form11 = nullptr;

TForm11::TForm11() : Form(QStringLiteral("Network Ranking 50"), 425, 301, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainForm);
}
