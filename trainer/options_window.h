#ifndef TRAINER_OPTIONS_WINDOW_H
#define TRAINER_OPTIONS_WINDOW_H

#include "ui/form.h"

#include <QList>

class BitBtn;
class Label;
class QCheckBox;
class QGroupBox;
class RadioGroup;
class UpDown;
class UpperCaseEdit;

// Options: edits the settings file; every other window waits while it is open.
class TForm8 : public Form
{
    Q_OBJECT

public:
    TForm8();

    RadioGroup* RadioGroup1; // "Default Mode"
    QGroupBox* GroupBox3;    // "Default Settings"
    Label* Label18;
    Label* Label21; // initial speed
    Label* Label20;
    UpDown* UpDown1; // initial speed arrows
    Label* Label19;
    Label* Label23; // QSO count
    Label* Label22;
    UpDown* UpDown2; // QSO count arrows
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QCheckBox* CheckBox1;        // "Add [DE]"
    QCheckBox* CheckBox2;        // "Save Logs"
    QCheckBox* CheckBox3;        // "Farnsworth"
    RadioGroup* RadioGroup2;     // "PC Spec."
    UpperCaseEdit* LabeledEdit1; // "Default Callsign"
    Label* LabeledEdit1Label;
    BitBtn* BitBtn1; // "&Save"
    BitBtn* BitBtn2; // "&Cancel"

    void BitBtn1Click();
    void BitBtn2Click();
    void UpDown1Click();
    void UpDown2Click();
    void LabeledEdit1KeyPress(QChar& Key);

protected:
    void FormShow() override;
    void FormClose() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

private:
    void CreateControls();
};

extern TForm8* Form8;

// The twelve windows the options window disables while it is open, in the order they are disabled and
// enabled again.
QList<QWidget*> OptionsLockedWindows();

#endif
