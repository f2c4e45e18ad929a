#ifndef NETWORK_NETWORK_RANKING_50_WINDOW_H
#define NETWORK_NETWORK_RANKING_50_WINDOW_H

#include "network_ranking_form.h"

// Network ranking of the 50-QSO trials downloaded from the score server.
class TForm11 : public NetworkRankingForm
{
    Q_OBJECT

public:
    TForm11();

    void SpeedButton1Click();
    void Button1Click();
};

extern TForm11* Form11;

#endif
