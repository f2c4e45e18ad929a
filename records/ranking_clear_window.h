#ifndef RECORDS_RANKING_CLEAR_WINDOW_H
#define RECORDS_RANKING_CLEAR_WINDOW_H

#include "ui/form.h"

// Asks whether a local ranking is really to be cleared.
class TForm6 : public Form
{
    Q_OBJECT

public:
    TForm6();
};

extern TForm6* Form6;

#endif
