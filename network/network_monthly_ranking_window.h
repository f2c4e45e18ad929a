#ifndef NETWORK_NETWORK_MONTHLY_RANKING_WINDOW_H
#define NETWORK_NETWORK_MONTHLY_RANKING_WINDOW_H

#include "ui/form.h"

// Monthly ranking downloaded from the score server.
class TForm9 : public Form
{
    Q_OBJECT

public:
    TForm9();
};

extern TForm9* Form9;

#endif
