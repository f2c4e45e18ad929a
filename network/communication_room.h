#ifndef NETWORK_COMMUNICATION_ROOM_H
#define NETWORK_COMMUNICATION_ROOM_H

#include "ui/form.h"

// Communication room: the one-line board of the score server and a comment field.
class TForm12 : public Form
{
    Q_OBJECT

public:
    TForm12();
};

extern TForm12* Form12;

#endif
