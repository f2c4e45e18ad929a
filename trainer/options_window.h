#ifndef TRAINER_OPTIONS_WINDOW_H
#define TRAINER_OPTIONS_WINDOW_H

#include "ui/form.h"

// Options: edits the settings file.
class TForm8 : public Form
{
    Q_OBJECT

public:
    TForm8();
};

extern TForm8* Form8;

#endif
