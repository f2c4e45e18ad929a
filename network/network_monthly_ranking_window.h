#ifndef NETWORK_NETWORK_MONTHLY_RANKING_WINDOW_H
#define NETWORK_NETWORK_MONTHLY_RANKING_WINDOW_H

#include "network_ranking_form.h"

// Monthly ranking downloaded from the score server.
class TForm9 : public NetworkRankingForm
{
    Q_OBJECT

public:
    TForm9();

    void SpeedButton1Click();
    void Button1Click();
};

extern TForm9* Form9;

#endif
