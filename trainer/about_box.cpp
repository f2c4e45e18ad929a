#include "about_box.h"

TForm2* Form2 = nullptr;

TForm2::TForm2() : Form(QStringLiteral("About CW Velmo"), 266, 165, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainForm);
}
