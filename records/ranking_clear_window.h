#ifndef RECORDS_RANKING_CLEAR_WINDOW_H
#define RECORDS_RANKING_CLEAR_WINDOW_H

#include "ui/form.h"

class BitBtn;
class Label;

// Asks whether a local ranking is really to be cleared.
class TForm6 : public Form
{
    Q_OBJECT

public:
    TForm6();

    Label* Label1;   // the question
    BitBtn* BitBtn1; // "All Clear": the default button; confirms
    BitBtn* BitBtn2; // "Cancel": the cancel button

    // Asks about the 20 or the 50 ranking, holding the main window, the about box, the local rankings 20 and
    // 50, the score sheet and the options window disabled until the question is answered.
    void Ask(int rankingKind);

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void FormClose() override;

private:
    // The ranking the open question names. The main window's RankingKind may be changed meanwhile by the
    // network ranking commands, which stay reachable; a confirmation keeps to what the user was asked.
    int askedKind_ = 0;
};

extern TForm6* Form6;

#endif
