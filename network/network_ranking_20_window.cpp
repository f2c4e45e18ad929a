#include "network_ranking_20_window.h"

TForm10* Form10 = nullptr;

TForm10::TForm10() : Form(QStringLiteral("Network Ranking 20"), 427, 303, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainForm);
}
