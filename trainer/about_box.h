#ifndef TRAINER_ABOUT_BOX_H
#define TRAINER_ABOUT_BOX_H

#include "ui/form.h"

class Button;
class Label;
class QGroupBox;

// About box: the program's name and version.
class TForm2 : public Form
{
    Q_OBJECT

public:
    TForm2();

    QGroupBox* GroupBox1;
    Label* Label1;   // "CW Velmo "
    Label* Label2;   // "for windows "
    Label* Label3;   // the version
    Button* Button1; // "&Close"

    void Button1Click();
};

extern TForm2* Form2;

#endif
