#ifndef NETWORK_NETWORK_RANKING_20_WINDOW_H
#define NETWORK_NETWORK_RANKING_20_WINDOW_H

#include "network_ranking_form.h"

// Network ranking of the 20-QSO trials downloaded from the score server.
class TForm10 : public NetworkRankingForm
{
    Q_OBJECT

public:
    TForm10();

    void SpeedButton1Click();
    void Button1Click();
};

extern TForm10* Form10;

#endif
