#include "options_window.h"

TForm8* Form8 = nullptr;

TForm8::TForm8() : Form(QStringLiteral("CW Velmo Options"), 494, 178, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainForm);
}
