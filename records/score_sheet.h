#ifndef RECORDS_SCORE_SHEET_H
#define RECORDS_SCORE_SHEET_H

#include "ui/form.h"

class BitBtn;
class Label;
class QGroupBox;

// Score sheet shown at the end of every finished run.
class TForm5 : public Form
{
    Q_OBJECT

public:
    TForm5();

    // The end of a run writes the value labels and the frame's caption, then shows the sheet; the show
    // reads Label2 (points) and Label15 (max WPM) back as numbers.
    QGroupBox* GroupBox1; // caption " " + own call + " "
    Label* Labe1;         // Rank
    Label* Label2;        // Score
    Label* Label15;       // Max WPM
    Label* Label3;        // Max COMBO
    Label* Label4;        // Great
    Label* Label5;        // so-so
    Label* Label6;        // Bad
    Label* Label7;        // Terrible
    Label* Label1;        // " Your Best Score! "
    BitBtn* Button1;      // "&Close"

    void Button1Click();

protected:
    void FormShow() override;
};

extern TForm5* Form5;

#endif
