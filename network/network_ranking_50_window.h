#ifndef NETWORK_NETWORK_RANKING_50_WINDOW_H
#define NETWORK_NETWORK_RANKING_50_WINDOW_H

#include "ui/form.h"

// Network ranking of the 50-QSO trials downloaded from the score server.
class TForm11 : public Form
{
    Q_OBJECT

public:
    TForm11();
};

extern TForm11* Form11;

#endif
