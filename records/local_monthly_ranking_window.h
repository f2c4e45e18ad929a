#ifndef RECORDS_LOCAL_MONTHLY_RANKING_WINDOW_H
#define RECORDS_LOCAL_MONTHLY_RANKING_WINDOW_H

#include "local_ranking_form.h"

// Local ranking of this month's monthly trials, best first.
class TForm13 : public LocalRankingForm
{
    Q_OBJECT

public:
    TForm13();

    void Button1Click();
};

extern TForm13* Form13;

// The monthly window's title without its month suffix.
inline const QString MonthlyRankingTitle = QStringLiteral("Local Monthly Ranking");

#endif
