// The main window's run: GO, Stop, the keying poll, the mode change, the answer box and the speed and
// volume controls. The rules are in the run headers; these handlers read and write the controls around them.

#include "main_window.h"

#include "answer_keys.h"
#include "call_list.h"
#include "evaluation.h"
#include "keytone.h"
#include "own_call.h"
#include "run_control.h"
#include "run_mode.h"
#include "score_sheet.h"
#include "speed_control.h"
#include "text_lines.h"
#include "ui/accessibility.h"
#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/look.h"
#include "ui/radio_group.h"
#include "ui/track_bar.h"
#include "ui/up_down.h"
#include "ui/upper_case_edit.h"

#include <QAction>
#include <QGroupBox>
#include <QRadioButton>
#include <QTimer>

namespace {
constexpr char16_t Enter = 13;
constexpr int NoNoise = 100;
constexpr int AnswerPauseMs = 300;

RunMode ModeOf(const TForm1& form)
{
    return static_cast<RunMode>(form.RadioGroup1->ItemIndex());
}

void SetEnabled(std::initializer_list<QWidget*> controls, bool enabled)
{
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

// Steps shared by every speed control once the slider stands where it should.
void FollowSlider(TForm1& f)
{
    FollowSpeedControl(f.Run, f.TrackBar1->Position());
    f.Label3->setText(QString::number(f.Run.Speed));
    f.Label21->setText(QString::number(f.Run.Speed));
}

// The speed keys move the initial-speed arrows; the slider follows them and brings the rest along.
void StepInitialSpeed(TForm1& f, int step)
{
    f.UpDown1->SetPosition(SteppedSpeed(f.UpDown1->Position(), step));
    const QString shown = QString::number(f.UpDown1->Position());
    f.Label21->setText(shown);
    f.Label3->setText(shown);
    f.TrackBar1->SetPosition(f.UpDown1->Position());
}

int SpeedKeyStepOf(const TForm1& f, int key, Qt::KeyboardModifiers shift)
{
    return SpeedKeyStep(ModeOf(f), f.UpDown1->isEnabledTo(&f), f.TrackBar1->isEnabledTo(&f), key, shift);
}

void SetTextColor(QLineEdit* box, const QColor& color)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Active, QPalette::Text, color);
    palette.setColor(QPalette::Inactive, QPalette::Text, color);
    box->setPalette(palette);
}

void ShowColoured(Label* label, const ColouredText& text)
{
    label->setText(text.Text);
    label->SetColor(QColor(QRgb(text.Colour)));
}

void ShowAnswer(TForm1& f, const AnswerView& view)
{
    f.ListBox1->addItem(view.ResultRow);
    f.ListBox1->addItem(view.MarksRow);
    f.ListBox1->item(f.ListBox1->count() - 2)->setData(Qt::AccessibleTextRole, view.SpokenResultRow);
    f.ListBox1->item(f.ListBox1->count() - 1)->setData(Qt::AccessibleTextRole, view.SpokenMarksRow);
    ReportRowsAdded(f.ListBox1, f.ListBox1->count() - 2, f.ListBox1->count() - 1);
    ShowColoured(f.Label7, view.WordLabel);
    if (view.SpeedNote)
        ShowColoured(f.Label16, *view.SpeedNote);
    if (view.ComboVisible)
        f.Label8->setVisible(*view.ComboVisible);
    f.Label8->setText(view.ComboText);
    f.Label9->setText(view.ScoreText);
    for (int row : {view.MarksRowIndex, view.ResultRowIndex}) {
        f.ListBox1->setCurrentRow(row);
        if (QListWidgetItem* item = f.ListBox1->item(row))
            f.ListBox1->scrollToItem(item);
    }
    f.Edit1->clear();
    Announce(&f, AnswerAnnouncement(view));
}
} // namespace

void TForm1::SetPracticeBSettingsEnabled(bool enabled)
{
    SetEnabled({Label20, Label21, Label22, Label23, UpDown1, UpDown2}, enabled);
}

// What the keying poll locks while a call sounds, so that speed and volume stay as the call was keyed.
void TForm1::SetSoundingLock(bool locked)
{
    SetEnabled({TrackBar1, UpDown3, Label1, Label3, TrackBar2, Label14}, !locked);
}

void TForm1::SetFwMarks(const QString& mark)
{
    Label25->setText(mark);
    Label24->setText(mark);
}

void TForm1::Button1Click()
{
    Form5->close();
    // A finished run whose end failed at a save ends now, its saves tried again (the sheet's show with them):
    // it never goes on past its limit.
    if (RunReachedLimit(Run)) {
        EndOfRun();
        return;
    }
    SetPracticeBSettingsEnabled(false);
    Edit1->setEnabled(true);
    Edit2->setEnabled(false);
    Label11->setText(BoardCallText(Edit2->text()));
    Timer1->start();
    const RunMode mode = ModeOf(*this);
    if (BeginGo(Run, mode, UpDown2->Position())) {
        ListBox1->clear();
        ListBox1->setCurrentRow(Run.AnswerCount - 1);
        Label9->setText(ScoreText(0));
        Label7->setText(QString());
        Label16->setText(QString());
        Label8->hide();
    }
    RadioGroup1->setEnabled(false);
    Button1->setEnabled(false);
    Button2->setEnabled(true);
    for (QAction* item : {Officialspc1, Openspc1, Options1})
        item->setEnabled(false);
    Edit1->setFocus();

    PickTrueCall();
    PrepareCall(Run, mode, TrackBar1->Position(), TrackBar2->Position(), AddDe, FarnsworthOn);
    const QByteArray keyedText = ToCp932(Run.KeyedText);
    const int result = StartCW(Run.Pitch, Run.ToneVolume, Run.KeyingCpm, keyedText.constData(), NoNoise);
    if (const std::optional<QString> error = CallStarted(Run, result)) {
        Button2Click();
        SetTextColor(Edit2, Colors::Red);
        Edit2->setText(*error);
    }
}

void TForm1::Button2Click()
{
    Edit1->clear();
    Label7->setText(QString());
    Label16->setText(QString());
    StopRun(Run);
    Label9->setText(ScoreText(0));
    Label8->setText(QString());
    StopCW();
    ListBox1->clear();
    Button1->setEnabled(true);
    RadioGroup1->setEnabled(true);
    Edit1->setFocus();
    Button2->setEnabled(false);
    Edit2->setEnabled(true);
    if (Label17->text() != OfficialListName)
        Officialspc1->setEnabled(true);
    Openspc1->setEnabled(true);
    Options1->setEnabled(true);
    SetPracticeBSettingsEnabled(true);
    Timer1->stop();
    SetSoundingLock(false);
    SetFwMarks(QString());
    // The focus stays where it was or comes back to the answer box: said, the effect would go unheard.
    Announce(this, QStringLiteral("Stopped, results cleared"));
}

void TForm1::Timer1Timer()
{
    if (GetState() == 1) {
        SetSoundingLock(true);
        SetFwMarks(FwMark(FarnsworthOn, Run.Speed));
        return;
    }
    SetSoundingLock(false);
    SetFwMarks(QString());
    // Between the calls of a Practice A run the speed keys may change the next call's speed.
    if (ModeOf(*this) == RunMode::PracticeA)
        UpDown1->setEnabled(true);
    Timer1->stop();
}

void TForm1::RadioGroup1Click()
{
    ShowModeBox(RadioGroup1->ItemIndex());
    if (Ready)
        Form5->close();
    ResetBoard();
    // The selector is enabled during a run only when the run's end failed at a save: the board it showed is
    // gone, and the next GO starts a run of the new mode.
    Run.QsoIndex = 0;
    if (Ready) {
        Edit1->setFocus();
        // The focus has left the mode buttons for the answer box: the reader says the box, then the mode.
        if (const int index = RadioGroup1->ItemIndex(); index >= 0)
            Announce(this, RadioGroup1->Button(index)->text());
    }
}

void TForm1::Edit1KeyPress(QChar& Key)
{
    switch (ClassifyAnswerKey(Key, Run.QsoIndex, &GetState)) {
    case AnswerKey::Pass:
        return;
    case AnswerKey::Drop:
    case AnswerKey::Refuse:
        Key = QChar();
        return;
    case AnswerKey::Stop:
        Key = QChar();
        Button2Click();
        return;
    case AnswerKey::Go:
        Key = QChar();
        Button1Click();
        return;
    case AnswerKey::Evaluate:
        Key = QChar();
        break;
    }
    // The answer of a run that has already reached its limit is not graded: GO ends the run.
    if (RunReachedLimit(Run)) {
        Button1Click();
        return;
    }
    const Evaluated evaluated = EvaluateAnswer(Run, ModeOf(*this), OfficialList, Edit1->text());
    Run = evaluated.Run;
    ShowAnswer(*this, evaluated.View);
    Sleep(AnswerPauseMs);
    if (evaluated.View.RunEnds)
        EndOfRun();
    else
        Button1Click();
}

// Read-only until the key comes up, so that the shortcut's letter is not typed into the answer.
void TForm1::Edit1KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    const int step = SpeedKeyStepOf(*this, Key, Shift);
    if (step == 0)
        return;
    Edit1->setReadOnly(true);
    StepInitialSpeed(*this, step);
}

void TForm1::Edit1KeyUp(int& Key, Qt::KeyboardModifiers)
{
    if (IsSpeedKey(Key))
        Edit1->setReadOnly(false);
}

void TForm1::TrackBar1KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    const int step = SpeedKeyStepOf(*this, Key, Shift);
    if (step == 0)
        return;
    StepInitialSpeed(*this, step);
    UpDown3->SetPosition(UpDown1->Position());
}

void TForm1::TrackBar1Change()
{
    UpDown3->SetPosition(TrackBar1->Position());
    UpDown1->SetPosition(TrackBar1->Position());
    FollowSlider(*this);
}

void TForm1::UpDown3Click()
{
    TrackBar1->SetPosition(UpDown3->Position());
    UpDown1->SetPosition(TrackBar1->Position());
    FollowSlider(*this);
}

void TForm1::UpDown1Click()
{
    UpDown3->SetPosition(UpDown1->Position());
    TrackBar1->SetPosition(UpDown1->Position());
    FollowSlider(*this);
}

void TForm1::UpDown2Click()
{
    Run.PracticeBQsos = UpDown2->Position();
    Label23->setText(QString::number(Run.PracticeBQsos));
}

void TForm1::TrackBar2Change()
{
    Run.ToneVolume = TrackBar2->Position();
}

void TForm1::TrackBar2KeyPress(QChar& Key)
{
    if (Key.unicode() != Enter)
        return;
    Key = QChar();
    switch (VolumeSliderEnter(Run.QsoIndex, OwnCallSet(Edit2->text()))) {
    case VolumeEnter::Go:
        Button1Click();
        Edit1->setFocus();
        break;
    case VolumeEnter::FocusAnswer:
        Edit1->setFocus();
        break;
    case VolumeEnter::Refuse:
        break;
    }
}

// Only the initial-speed arrows move: the rest catches up at the next move of a speed control.
void TForm1::FormKeyPress(QChar& Key)
{
    if (RaisesInitialSpeed(ModeOf(*this), Key))
        UpDown1->SetPosition(SteppedSpeed(UpDown1->Position(), +1));
}
