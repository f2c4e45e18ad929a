#ifndef RECORDS_LOCAL_RANKING_50_WINDOW_H
#define RECORDS_LOCAL_RANKING_50_WINDOW_H

#include "local_ranking_form.h"

// Local ranking of the 50-QSO trials, best first.
class TForm4 : public ClearableRankingForm
{
    Q_OBJECT

public:
    TForm4();
};

extern TForm4* Form4;

#endif
