#ifndef RECORDS_SCORE_SHEET_H
#define RECORDS_SCORE_SHEET_H

#include "ui/form.h"

// Score sheet shown at the end of every finished run.
class TForm5 : public Form
{
    Q_OBJECT

public:
    TForm5();
};

extern TForm5* Form5;

#endif
