#ifndef TRAINER_ABOUT_BOX_H
#define TRAINER_ABOUT_BOX_H

#include "ui/form.h"

// About box: the program's name and version.
class TForm2 : public Form
{
    Q_OBJECT

public:
    TForm2();
};

extern TForm2* Form2;

#endif
