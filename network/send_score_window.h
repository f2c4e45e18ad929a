#ifndef NETWORK_SEND_SCORE_WINDOW_H
#define NETWORK_SEND_SCORE_WINDOW_H

#include "ui/form.h"

// Shows the best scores and sends them to the score server.
class TForm7 : public Form
{
    Q_OBJECT

public:
    TForm7();
};

extern TForm7* Form7;

#endif
