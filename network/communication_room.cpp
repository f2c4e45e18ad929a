#include "communication_room.h"

TForm12* Form12 = nullptr;

TForm12::TForm12() : Form(QStringLiteral("Communication Room"), 590, 319, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainForm);
}
