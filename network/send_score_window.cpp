#include "send_score_window.h"

TForm7* Form7 = nullptr;

TForm7::TForm7() : Form(QStringLiteral("Send Score"), 312, 320, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainForm);
}
