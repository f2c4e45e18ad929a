#ifndef NETWORK_NETWORK_RANKING_20_WINDOW_H
#define NETWORK_NETWORK_RANKING_20_WINDOW_H

#include "ui/form.h"

// Network ranking of the 20-QSO trials downloaded from the score server.
class TForm10 : public Form
{
    Q_OBJECT

public:
    TForm10();
};

extern TForm10* Form10;

#endif
