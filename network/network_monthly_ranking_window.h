#ifndef NETWORK_NETWORK_MONTHLY_RANKING_WINDOW_H
#define NETWORK_NETWORK_MONTHLY_RANKING_WINDOW_H

#include "network_ranking_form.h"

#include <QPoint>

// Where the window first shows, from the top left of the screen's work area: near that corner, so that it
// opens beside rather than over the main window, which the window system puts in the middle of the screen.
inline constexpr QPoint MonthlyRankingPlace{24, 64};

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
