#ifndef RECORDS_LOCAL_MONTHLY_RANKING_WINDOW_H
#define RECORDS_LOCAL_MONTHLY_RANKING_WINDOW_H

#include "ui/form.h"

// Local ranking of this month's monthly trials, best first.
class TForm13 : public Form
{
    Q_OBJECT

public:
    TForm13();
};

extern TForm13* Form13;

#endif
