#include "score_sheet.h"

TForm5* Form5 = nullptr;

TForm5::TForm5() : Form(QStringLiteral("Score Sheet"), 278, 344, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainForm);
}
