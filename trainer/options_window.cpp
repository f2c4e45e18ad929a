/*
 * Builds the options window's controls, fills them from the settings file when the window is
 * shown, and on Save writes every control back to the file. FormShow reads the file line by line
 * through LineOf, so a short file throws at its first missing line after the earlier controls are
 * already set. BitBtn1Click gathers the controls into a SettingsValues for BuildSettingsLines and
 * SaveLines, and hands four of the values to the main window at once. The arrows and Shift+Y/U
 * change only a position, so each change copies it into its bold label by hand. FormClose enables
 * the windows of OptionsLockedWindows again.
 */
#include "options_window.h"

#include "about_box.h"
#include "communication_room.h"
#include "errors.h"
#include "local_monthly_ranking_window.h"
#include "local_ranking_20_window.h"
#include "local_ranking_50_window.h"
#include "main_window.h"
#include "network_monthly_ranking_window.h"
#include "network_ranking_20_window.h"
#include "network_ranking_50_window.h"
#include "own_call.h"
#include "ranking_clear_window.h"
#include "score_sheet.h"
#include "send_score_window.h"
#include "settings_file.h"
#include "text_lines.h"
#include "ui/accessibility.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/key_events.h"
#include "ui/label.h"
#include "ui/look.h"
#include "ui/one_line_validator.h"
#include "ui/radio_group.h"
#include "ui/up_down.h"
#include "ui/upper_case_edit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>

// Set by CreateWindows and set back to null by DestroyWindows.
TForm8* Form8 = nullptr;

namespace {
// The blank that LabeledEdit1KeyPress drops, so a call sign is typed without spaces.
constexpr char16_t Blank = 0x20;
// FormShow maps a parsed level of "low" to item 0 and any other level to item 1; BitBtn1Click maps
// item 0 back to PcSpecLow.
constexpr int PcSpecLowItem = 0;
constexpr int PcSpecHighItem = 1;

QCheckBox* NewCheckBox(QWidget* parent, const QString& caption, const QRect& geometry, bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setGeometry(geometry);
    box->setChecked(checked);
    return box;
}

QGroupBox* NewGroupBox(QWidget* parent, const QRect& geometry)
{
    auto* box = new QGroupBox(parent);
    box->setGeometry(geometry);
    return box;
}

// The bold numbers show an UpDown's position, but the arrows never update them, so every handler
// that moves a position sets the text itself.
Label* BoldNumber(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new Label(parent, text, x, y);
    label->setFont(ArialFont(13, Bold));
    label->SetAlignment(Qt::AlignRight);
    return label;
}

// A settings file shorter than the eight lines the window shows stops the showing at its first missing
// line; what was set before it stays.
const QString& LineOf(const QStringList& lines, int index)
{
    if (index >= lines.size())
        throw FileError(QStringLiteral("\"%1\" has %2 lines instead of 8").arg(SettingsFileName).arg(lines.size()));
    return lines[index];
}
} // namespace

QList<QWidget*> OptionsLockedWindows()
{
    // Every program window but Form8 itself: Form1 to Form7 and Form9 to Form13.
    return {Form1, Form2, Form3, Form4, Form5, Form6, Form7, Form9, Form10, Form11, Form12, Form13};
}

TForm8::TForm8() : Form(QStringLiteral("CW Velmo Options"), 494, 178, BorderKind::Dialog)
{
    SetPlacement(Placement::CenterOnMainForm);
    SetHoldsLock(true);
    SetKeyPreview(true);
    CreateControls();
    // The connections need the controls, so they come after CreateControls.
    connect(BitBtn1, &QPushButton::clicked, this, Guarded(this, &TForm8::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Guarded(this, &TForm8::BitBtn2Click));
    connect(UpDown1, &UpDown::Click, this, Guarded(this, &TForm8::UpDown1Click));
    connect(UpDown2, &UpDown::Click, this, Guarded(this, &TForm8::UpDown2Click));
    OnKeyPress(LabeledEdit1, this, &TForm8::LabeledEdit1KeyPress);
}

// Created in their tab order: "&Cancel", "Default Mode", "&Save", then the right-hand group from the call
// sign box up to "Add [DE]".
void TForm8::CreateControls()
{
    QWidget* client = Client();
    client->setFont(ArialFont(12));

    BitBtn2 = new BitBtn(client, QStringLiteral("&Cancel"), QRect(413, 144, 75, 25), ButtonKind::Cancel);
    RadioGroup1 =
        new RadioGroup(client, QStringLiteral("Default Mode"),
                       {QStringLiteral("Practice A"), QStringLiteral("Practice B"), QStringLiteral("Trial (20QSOs)"),
                        QStringLiteral("Trial (50QSOs)"), QStringLiteral("Monthly Trial")},
                       QRect(8, 16, 129, 113));
    // Practice A stays selected when there is no settings file to read a mode from.
    RadioGroup1->SetItemIndex(0);
    BitBtn1 = new BitBtn(client, QStringLiteral("&Save"), QRect(325, 144, 75, 25), ButtonKind::Ok);

    GroupBox3 = new QGroupBox(QStringLiteral("Default Settings"), client);
    GroupBox3->setGeometry(144, 16, 129, 113);
    Label18 = new Label(GroupBox3, QStringLiteral("Initial Speed"), 7, 26);
    Label21 = BoldNumber(GroupBox3, QStringLiteral("25"), 50, 40);
    Label20 = new Label(GroupBox3, QStringLiteral("WPM"), 70, 42);
    // Its starting position of 25 is written into Label21 above by hand, and the two must agree,
    // since only a click or Shift+Y/U rewrites the label; UpDown2 and Label23 pair the same way
    // with 5.
    UpDown1 = new UpDown(GroupBox3, Qt::Vertical, QRect(104, 31, 16, 24), 5, 80, 25);
    Label19 = new Label(GroupBox3, QStringLiteral("Max QSOs"), 12, 67);
    Label23 = BoldNumber(GroupBox3, QStringLiteral("5"), 57, 81);
    Label22 = new Label(GroupBox3, QStringLiteral("QSOs"), 69, 82);
    UpDown2 = new UpDown(GroupBox3, Qt::Vertical, QRect(104, 71, 16, 24), 1, 99, 5);

    GroupBox1 = NewGroupBox(client, QRect(279, 16, 209, 113));
    LabeledEdit1 = new UpperCaseEdit(GroupBox1, QRect(55, 83, 105, 24));
    LabeledEdit1->setFont(CourierFont(16));
    // The call sign becomes line 0 of the settings file.
    LabeledEdit1->setValidator(new CallSignValidator(LabeledEdit1));
    LabeledEdit1Label = new Label(GroupBox1, QStringLiteral("Default Callsign"), 55, 0);
    // It stands 3 pixels above the box. The label takes its height from its text only when its window is
    // shown, and that height is its font's line height.
    LabeledEdit1Label->move(55, 83 - 3 - QFontMetrics(LabeledEdit1Label->font()).height());
    LabeledEdit1Label->setBuddy(LabeledEdit1);
    // This box fills GroupBox1's top 63 pixels, above the call sign box at y 83.
    GroupBox2 = NewGroupBox(GroupBox1, QRect(0, 0, 209, 63));
    RadioGroup2 = new RadioGroup(GroupBox2, QStringLiteral("PC Spec."), {QStringLiteral("Low"), QStringLiteral("High")},
                                 QRect(128, 8, 73, 49));
    RadioGroup2->SetItemIndex(PcSpecHighItem);
    CheckBox3 = NewCheckBox(GroupBox2, QStringLiteral("Farnsworth"), QRect(28, 42, 97, 17), false);
    CheckBox2 = NewCheckBox(GroupBox2, QStringLiteral("Save Logs"), QRect(28, 26, 81, 17), false);
    CheckBox1 = NewCheckBox(GroupBox2, QStringLiteral("Add [DE]"), QRect(28, 10, 73, 17), true);

    NameArrows(UpDown1, QStringLiteral("Initial speed"));
    TieCaption(Label18, UpDown1);
    NameArrows(UpDown2, QStringLiteral("Max QSOs"));
    TieCaption(Label19, UpDown2);
    NameControl(LabeledEdit1, QStringLiteral("Default callsign"));
}

void TForm8::FormShow()
{
    BitBtn2->setFocus();
    // Without a settings file the controls keep what they last showed: their defaults on the first
    // showing, or the values from an earlier showing.
    if (!FileExists(SettingsFileName))
        return;
    const QStringList lines = LoadLines(SettingsFileName);
    LabeledEdit1->setText(LineOf(lines, 0));
    CheckBox1->setChecked(ParseAddDe(LineOf(lines, 1)));
    CheckBox2->setChecked(ParseSaveLogs(LineOf(lines, 2)));
    RadioGroup1->SetItemIndex(ParseMode(LineOf(lines, 3)));
    CheckBox3->setChecked(ParseFarnsworth(LineOf(lines, 6)));
    // Any level other than "low" selects High.
    RadioGroup2->SetItemIndex(ParsePcSpecLevel(LineOf(lines, 7)) == QLatin1String("low") ? PcSpecLowItem
                                                                                         : PcSpecHighItem);
}

void TForm8::BitBtn1Click()
{
    SettingsValues values;
    values.DefaultCall = LabeledEdit1->text();
    values.AddDe = CheckBox1->isChecked();
    values.SaveLogsOn = CheckBox2->isChecked();
    // The mode is stored as the item index, so the order of RadioGroup1's five items is the order
    // of the mode numbers in the file.
    values.RunMode = RadioGroup1->ItemIndex();
    // The positions are saved, not the label texts.
    values.InitSpeed = UpDown1->Position();
    values.MaxQsos = UpDown2->Position();
    values.FarnsworthOn = CheckBox3->isChecked();
    values.PcSpecLow = RadioGroup2->ItemIndex() == PcSpecLowItem;

    // These four act in the running program at once, even when the file cannot be written below.
    Form1->AddDe = values.AddDe;
    Form1->SaveLogsOn = values.SaveLogsOn;
    Form1->FarnsworthOn = values.FarnsworthOn;
    // The main window keeps the level as text, using the same "low" that FormShow compares
    // against.
    Form1->PcSpecLevel = values.PcSpecLow ? QStringLiteral("low") : QStringLiteral("high");

    // Should SaveLines throw, the lines below do not run: there is no message and the window stays
    // open.
    SaveLines(SettingsFileName, BuildSettingsLines(values));
    Beep();
    ShowMessage(QStringLiteral("The settings were saved."));
    close();
}

void TForm8::BitBtn2Click()
{
    close();
}

void TForm8::FormClose()
{
    // Both Save and Cancel end in close(), so either one releases the locked windows here.
    SetWindowsEnabled(OptionsLockedWindows(), true);
}

void TForm8::UpDown1Click()
{
    // The arrows change only the position; the label shows it only after this copies it.
    Label21->setText(QString::number(UpDown1->Position()));
}

void TForm8::UpDown2Click()
{
    Label23->setText(QString::number(UpDown2->Position()));
}

// Shift+Y and Shift+U move the initial speed from anywhere in the window; the key still reaches the
// focused control.
void TForm8::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (!Shift.testFlag(Qt::ShiftModifier))
        return;
    // Example: at 25 WPM, Shift+Y gives 26 and Shift+U gives 24; SetPosition decides what happens
    // at the ends of the range, and the label copies whatever position results.
    if (Key == Qt::Key_Y)
        UpDown1->SetPosition(UpDown1->Position() + 1);
    else if (Key == Qt::Key_U)
        UpDown1->SetPosition(UpDown1->Position() - 1);
    else
        return;
    Label21->setText(QString::number(UpDown1->Position()));
}

void TForm8::LabeledEdit1KeyPress(QChar& Key)
{
    // Blanks and punctuation are replaced by a null character, while letters, digits, "/" and "_"
    // pass unchanged.
    if (Key.unicode() == Blank || IsDroppedCallPunctuation(Key))
        Key = QChar();
}
