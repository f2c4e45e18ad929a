#ifndef RECORDS_LOCAL_RANKING_20_WINDOW_H
#define RECORDS_LOCAL_RANKING_20_WINDOW_H

#include "local_ranking_form.h"

// Local ranking of the 20-QSO trials, best first.
class TForm3 : public ClearableRankingForm
{
    Q_OBJECT

public:
    TForm3();
};

extern TForm3* Form3;

#endif
