/*
 * Drives the main window Form1 through its controls, with a fake keyer that records each call and
 * can be told its state and start result. Every test begins in Start: it writes a settings file
 * and a one-call list into a fresh folder, creates the windows, and opens the list through the
 * Openspc1 action with the file name queued on the dialog recorder. Between GO and an answer, the
 * keying poll is run by hand through Sounding, so the sounding and silent phases are set
 * explicitly. The data rows use mode indices 0 for Practice A, 1 for Practice B and 2 for Trial
 * (20QSOs).
 */
#include "fake_keytone.h"
#include "main_window.h"
#include "program.h"
#include "score_sheet.h"
#include "settings_file.h"
#include "ui/buttons.h"
#include "ui/dialog_recorder.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/radio_group.h"
#include "ui/track_bar.h"
#include "ui/up_down.h"
#include "ui/upper_case_edit.h"
#include "window_test_folder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// Every call of these runs comes from a list of one call sign, so that the keyed texts are known.
const QString OneCall = QStringLiteral("QQ1ABC");

// The first line is the own call sign, and an empty one leaves that line blank. The other lines
// are name/value pairs joined by a slash, with logs off, Practice A, an initial speed of 25 and 5
// QSOs.
QByteArray SettingsWith(const QByteArray& ownCall, bool addDe = true, bool farnsworth = true)
{
    return ownCall + "\r\nDE/" + (addDe ? "on" : "off") + "\r\nSaveLogs/off\r\nMode/PracticeA\r\nInitSpeed/25\r\n" +
           "MaxQSOs/5\r\nFarnsworth/" + (farnsworth ? "on" : "off") + "\r\nPCspec/high\r\n";
}

std::vector<KeytoneCall> Starts()
{
    // Every StartCW call the fake keyer has recorded since the last reset, in order.
    return FakeKeytoneCallsOf("StartCW");
}

// The calls keyed, without the closing prosign of a finished run.
int KeyedCalls()
{
    int count = 0;
    for (const KeytoneCall& call : Starts())
        count += QString::fromStdString(call.Text).endsWith(QLatin1String("{200}")) ? 1 : 0;
    return count;
}

void Answer(const QString& typed)
{
    // Typing key by key sends each character through the box's own key handling, so filtering and
    // upper-casing apply as for a user.
    QTest::keyClicks(Form1->Edit1, typed);
    QTest::keyClick(Form1->Edit1, Qt::Key_Return);
}

// The keyer starts or stops sounding, and the keying poll sees it.
void Sounding(bool on)
{
    FakeKeytoneSetState(on ? 1 : 0);
    // The poll slot is called directly instead of waiting for the timer to fire.
    Form1->Timer1Timer();
}

// GO by its button, by Enter in the answer box, or by Enter on the volume slider.
void PressGo(const QString& how)
{
    if (how == QLatin1String("button"))
        Form1->Button1->click();
    else if (how == QLatin1String("answer box"))
        QTest::keyClick(Form1->Edit1, Qt::Key_Return);
    else
        QTest::keyClick(Form1->TrackBar2, Qt::Key_Return);
}

QString Row(const char* text, int trailingBlanks)
{
    // A result row is padded with blanks to the width the expected rows need.
    return QString::fromLatin1(text) + QString(trailingBlanks, QLatin1Char(' '));
}

QString MarksRow(const char* marks)
{
    // Fifteen blanks put the marks under the typed answer, which starts in column 15 of the result
    // row. A Great row with no marks is 15 + 28 = 43 blanks.
    return QString(15, QLatin1Char(' ')) + QString::fromLatin1(marks) + QString(28, QLatin1Char(' '));
}

// The controls the keying poll locks while a call sounds, as "1" for each that is enabled.
QString SoundingLockControls()
{
    // The result has one character per control, in the order listed. isEnabledTo checks each
    // control against the window, so a control counts as enabled even if a container in between is
    // disabled.
    const TForm1* f = Form1;
    QString text;
    for (const QWidget* control : {static_cast<const QWidget*>(f->TrackBar1), static_cast<const QWidget*>(f->UpDown3),
                                   static_cast<const QWidget*>(f->Label1), static_cast<const QWidget*>(f->Label3),
                                   static_cast<const QWidget*>(f->TrackBar2), static_cast<const QWidget*>(f->Label14)})
        text += control->isEnabledTo(Form1) ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}
} // namespace

class RunWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each test starts with a reset fake keyer, an empty dialog record and its own folder. The
        // folder is dropped in cleanup.
        FakeKeytoneReset();
        dialogs.Clear();
        folder = std::make_unique<WindowTestFolder>();
    }
    void cleanup() { folder.reset(); }

    void goKeysTheCall_data();
    void goKeysTheCall();
    void goWhileTheKeyerIsBusy_data();
    void goWhileTheKeyerIsBusy();
    void keyingPoll_data();
    void keyingPoll();
    void stopEndsTheRun_data();
    void stopEndsTheRun();
    void modeChangeClosesTheScoreSheet();
    void modeChangeByKeyGivesTheFocusToTheAnswerBox_data();
    void modeChangeByKeyGivesTheFocusToTheAnswerBox();
    void enterIsRefusedWhileTheCallSounds();
    void answerIsEvaluated_data();
    void answerIsEvaluated();
    void pastedAnswerKeepsTheRowOneLine();
    void perfectTrialGoesOnPastItsLimit();
    void evaluationTextsShowWhole_data();
    void evaluationTextsShowWhole();
    void speedKeys_data();
    void speedKeys();
    void yReachingTheWindowMovesOnlyTheInitialSpeed_data();
    void yReachingTheWindowMovesOnlyTheInitialSpeed();
    void speedControlsFollowEachOther_data();
    void speedControlsFollowEachOther();
    void qsoCountAndVolume();
    void enterOnTheVolumeSlider_data();
    void enterOnTheVolumeSlider();

private:
    // Returns true only when the window became active and the opened list, not the official one,
    // is in use. The recorder is cleared after the file is opened, so tests see only the dialogs
    // and pauses they cause themselves.
    bool Start(const QByteArray& settings = SettingsWith("JA1ZZZ"), const QByteArray& listCall = OneCall.toLatin1())
    {
        folder->Write(SettingsFileName, settings);
        folder->Write(QStringLiteral("one.spc"), listCall + "\r\n");
        CreateWindows();
        Form1->show();
        if (!QTest::qWaitForWindowActive(Form1))
            return false;
        dialogs.NextFileNames << folder->Path(QStringLiteral("one.spc"));
        Form1->Openspc1->trigger();
        dialogs.Clear();
        return !Form1->OfficialList;
    }

    // mode is the index in RadioGroup1 and speed is the speed slider position.
    bool StartIn(int mode, int speed, const QByteArray& listCall = OneCall.toLatin1())
    {
        if (!Start(SettingsWith("JA1ZZZ"), listCall))
            return false;
        Form1->RadioGroup1->SetItemIndex(mode);
        Form1->TrackBar1->SetPosition(speed);
        return true;
    }

    std::unique_ptr<WindowTestFolder> folder;
    DialogRecorder dialogs;
};

void RunWindowTest::goKeysTheCall_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("qsos");
    QTest::addColumn<bool>("addDe");
    QTest::addColumn<bool>("farnsworth");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("keyedText");
    QTest::addColumn<int>("cpm");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("qsoLimit");
    // Trial (20QSOs) ignores the slider's 18 on its first call and keys at 25 (125 cpm). Practice
    // A at 7 WPM with Farnsworth keys characters at 10 WPM (50 cpm), while the Run keeps speed 7.
    QTest::newRow("first GO in Trial (20QSOs) starts at 25")
        << 2 << 18 << 5 << true << true << 64 << "de QQ1ABC{200}" << 125 << 25 << 20;
    QTest::newRow("Practice A at 18") << 0 << 18 << 5 << true << true << 64 << "de QQ1ABC{200}" << 90 << 18 << 9999;
    QTest::newRow("Practice A at 7 with Farnsworth and de")
        << 0 << 7 << 5 << true << true << 1 << "de {214}Q{214}Q{214}1{214}A{214}B{214}C{200}" << 50 << 7 << 9999;
    QTest::newRow("Practice A at 7, Farnsworth off")
        << 0 << 7 << 5 << true << false << 127 << "de QQ1ABC{200}" << 35 << 7 << 9999;
    QTest::newRow("Practice B with 7 QSOs") << 1 << 30 << 7 << true << true << 64 << "de QQ1ABC{200}" << 150 << 30 << 7;
    QTest::newRow("de off") << 0 << 25 << 5 << false << true << 64 << "QQ1ABC{200}" << 125 << 25 << 9999;
}

void RunWindowTest::goKeysTheCall()
{
    QFETCH(int, mode);
    QFETCH(int, slider);
    QFETCH(int, qsos);
    QFETCH(bool, addDe);
    QFETCH(bool, farnsworth);
    QFETCH(int, volume);
    QFETCH(QString, keyedText);
    QFETCH(int, cpm);
    QFETCH(int, speed);
    QFETCH(int, qsoLimit);
    QVERIFY(Start(SettingsWith("JA1ZZZ", addDe, farnsworth)));
    Form1->RadioGroup1->SetItemIndex(mode);
    Form1->TrackBar1->SetPosition(slider);
    Form1->UpDown2->SetPosition(qsos);
    Form1->TrackBar2->SetPosition(volume);
    // A leftover row and score stand in for a previous run, so the test can show that GO clears
    // both.
    Form1->ListBox1->addItem(QStringLiteral("a row of the last run"));
    Form1->Label9->setText(QStringLiteral("2573 "));

    Form1->Button1->click();

    const std::vector<KeytoneCall> starts = Starts();
    QCOMPARE(starts.size(), 1u);
    QCOMPARE(QString::fromStdString(starts[0].Text), keyedText);
    // The pitch is random, so it is read from the call, checked against its range, and then used
    // in the expected argument list of pitch, volume, cpm and 100.
    const int pitch = starts[0].Arguments.at(0);
    QVERIFY2(pitch >= 650 && pitch <= 899, qPrintable(QString::number(pitch)));
    QCOMPARE(starts[0].Arguments, (std::vector<int>{pitch, volume, cpm, 100}));
    QCOMPARE(Form1->Run.QsoIndex, 1);
    QCOMPARE(Form1->Run.Speed, speed);
    QCOMPARE(Form1->Run.QsoLimit, qsoLimit);
    QCOMPARE(Form1->ListBox1->count(), 0);
    QCOMPARE(Form1->Label9->text(), QStringLiteral("0 "));
    QVERIFY(Form1->Timer1->isActive());
    QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
    QVERIFY(Form1->Button2->isEnabled());
    QVERIFY(Form1->Exit1->isEnabled());
    // During a run these controls and menu actions are locked, while Stop and Exit stay usable.
    for (const QWidget* locked :
         {static_cast<const QWidget*>(Form1->Button1), static_cast<const QWidget*>(Form1->RadioGroup1),
          static_cast<const QWidget*>(Form1->Edit2), static_cast<const QWidget*>(Form1->UpDown1),
          static_cast<const QWidget*>(Form1->UpDown2), static_cast<const QWidget*>(Form1->Label23)})
        QVERIFY2(!locked->isEnabledTo(Form1), locked->metaObject()->className());
    for (const QAction* item : {Form1->Officialspc1, Form1->Openspc1, Form1->Options1})
        QVERIFY2(!item->isEnabled(), qPrintable(item->text()));
}

void RunWindowTest::goWhileTheKeyerIsBusy_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("GO button") << "button";
    QTest::newRow("Enter in the answer box") << "answer box";
    QTest::newRow("Enter on the volume slider") << "volume slider";
}

void RunWindowTest::goWhileTheKeyerIsBusy()
{
    QFETCH(QString, how);
    QVERIFY(Start());
    FakeKeytoneSetStartResult(-5); // still sounding the "[AR] " of the last run
    PressGo(how);
    QCOMPARE(Starts().size(), 1u);
    // GO stops the keyer once and then starts the call, which fails.
    QCOMPARE(FakeKeytoneCallsOf("StopCW").size(), 1u);
    QCOMPARE(Form1->Edit2->text(), QStringLiteral("Error(-5)"));
    QCOMPARE(Form1->Edit2->palette().color(QPalette::Text), QColor(255, 0, 0));
    // A failed start is shown in red in Edit2, no call is counted, and the window stays ready for
    // another GO with the poll timer off.
    QCOMPARE(Form1->Run.QsoIndex, 0);
    QVERIFY(Form1->Button1->isEnabled());
    QVERIFY(!Form1->Button2->isEnabled());
    QVERIFY(Form1->Edit2->isEnabled());
    QVERIFY(Form1->RadioGroup1->isEnabled());
    QVERIFY(!Form1->Timer1->isActive());
}

void RunWindowTest::keyingPoll_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("fw");
    QTest::newRow("Practice A at 7 with Farnsworth") << 0 << 7 << "FW";
    QTest::newRow("Practice B at 25") << 1 << 25 << "";
}

void RunWindowTest::keyingPoll()
{
    QFETCH(int, mode);
    QFETCH(int, slider);
    QFETCH(QString, fw);
    QVERIFY(StartIn(mode, slider));
    Form1->Button1->click();

    Sounding(true);
    // While a call sounds, all six controls are locked and both labels show "FW" only when
    // Farnsworth spacing is in use.
    QCOMPARE(SoundingLockControls(), QStringLiteral("000000"));
    QCOMPARE(Form1->Label25->text(), fw);
    QCOMPARE(Form1->Label24->text(), fw);
    QVERIFY(Form1->Timer1->isActive());

    Sounding(false);
    QCOMPARE(SoundingLockControls(), QStringLiteral("111111"));
    QCOMPARE(Form1->Label25->text(), QString());
    QCOMPARE(Form1->Label24->text(), QString());
    QCOMPARE(Form1->UpDown1->isEnabledTo(Form1), mode == 0); // the speed keys act between Practice A calls
    QVERIFY(!Form1->Timer1->isActive());
}

void RunWindowTest::stopEndsTheRun_data()
{
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("Stop button") << false;
    QTest::newRow("Esc in the answer box") << true;
}

void RunWindowTest::stopEndsTheRun()
{
    QFETCH(bool, byEsc);
    // After one answer the next call is keyed, and typing "QQ" while it sounds must be thrown away
    // by the stop.
    QVERIFY(StartIn(2, 25));
    Form1->Button1->click();
    Answer(OneCall);
    Sounding(true);
    QTest::keyClicks(Form1->Edit1, QStringLiteral("QQ"));
    // Each answer adds two rows: the result row and its marks row.
    QCOMPARE(Form1->ListBox1->count(), 2);

    if (byEsc)
        QTest::keyClick(Form1->Edit1, Qt::Key_Escape);
    else
        Form1->Button2->click();

    // Either way of stopping stops the keyer once and returns the window to its idle state:
    // results, score and answer box are cleared and every lock is released.
    QCOMPARE(FakeKeytoneCallsOf("StopCW").size(), 1u);
    QCOMPARE(Form1->ListBox1->count(), 0);
    QCOMPARE(Form1->Label9->text(), QStringLiteral("0 "));
    QCOMPARE(Form1->Label8->text(), QString());
    QCOMPARE(Form1->Label7->text(), QString());
    QCOMPARE(Form1->Label16->text(), QString());
    QCOMPARE(Form1->Edit1->text(), QString());
    QCOMPARE(Form1->Run.QsoIndex, 0);
    QCOMPARE(Form1->Run.RunScore, 0);
    QCOMPARE(Form1->Run.GreatCount, 0);
    QCOMPARE(Form1->Run.KeyedText, QString());
    QVERIFY(!Form5->isVisible());
    QVERIFY(Form1->Button1->isEnabled());
    QVERIFY(!Form1->Button2->isEnabled());
    QVERIFY(Form1->RadioGroup1->isEnabled());
    QVERIFY(Form1->Edit2->isEnabled());
    QVERIFY(Form1->Officialspc1->isEnabled()); // an external list is active
    QVERIFY(Form1->Openspc1->isEnabled() && Form1->Options1->isEnabled());
    QVERIFY(Form1->UpDown1->isEnabled() && Form1->UpDown2->isEnabled() && Form1->Label23->isEnabled());
    QCOMPARE(SoundingLockControls(), QStringLiteral("111111"));
    QVERIFY(!Form1->Timer1->isActive());
    QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
}

void RunWindowTest::modeChangeClosesTheScoreSheet()
{
    QVERIFY(Start());
    Form5->show();
    Form1->ListBox1->addItem(QStringLiteral("a row of the last run"));
    Form1->Label9->setText(QStringLiteral("2573 "));
    Form1->Run.GreatCount = 3;
    // A click on the Practice B button clears the last run's rows, score and counts and closes the
    // score sheet.
    Form1->RadioGroup1->Button(1)->click();
    QVERIFY(!Form5->isVisible());
    QCOMPARE(Form1->ListBox1->count(), 0);
    QCOMPARE(Form1->Label9->text(), QStringLiteral("0 "));
    QCOMPARE(Form1->Run.GreatCount, 0);
    QVERIFY(Form1->GroupBox3->isVisibleTo(Form1));
    QVERIFY(!Form1->GroupBox1->isVisibleTo(Form1));
    QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
}

void RunWindowTest::modeChangeByKeyGivesTheFocusToTheAnswerBox_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mode");
    QTest::newRow("down") << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("right") << 1 << int(Qt::Key_Right) << 2;
    QTest::newRow("up") << 2 << int(Qt::Key_Up) << 1;
    // The arrow keys step the mode index by one, across columns as well as down rows, as from 4 to
    // 3.
    QTest::newRow("left") << 4 << int(Qt::Key_Left) << 3;
}

// The next letter typed after the change is the first of the answer, as after a click.
void RunWindowTest::modeChangeByKeyGivesTheFocusToTheAnswerBox()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, mode);
    QVERIFY(Start());
    Form1->RadioGroup1->SetItemIndex(from);
    QRadioButton* focused = Form1->RadioGroup1->Button(from);
    focused->setFocus();
    QCOMPARE(QApplication::focusWidget(), focused);
    QTest::keyClick(focused, Qt::Key(key));
    QCOMPARE(Form1->RadioGroup1->ItemIndex(), mode);
    QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("j"));
    // The lower-case letter lands in the answer box upper-cased, showing that the box, not the
    // radio button, took the key.
    QCOMPARE(Form1->Edit1->text(), QStringLiteral("J"));
}

void RunWindowTest::enterIsRefusedWhileTheCallSounds()
{
    QVERIFY(Start());
    Form1->Button1->click();
    Sounding(true);
    Answer(QStringLiteral("q q-1")); // typed ahead; the blank and the dash are no part of a call sign
    // Enter while the call sounds is refused, but the letters typed ahead are kept.
    QCOMPARE(Form1->Edit1->text(), QStringLiteral("QQ1"));
    QCOMPARE(Form1->ListBox1->count(), 0);
    QCOMPARE(Starts().size(), 1u);

    Sounding(false);
    Answer(QStringLiteral("abc"));
    // Once silent, "abc" completes "QQ1ABC", and Enter is accepted. The answer is evaluated, a
    // single 300 pause is recorded, and the next call is keyed.
    QCOMPARE(Form1->ListBox1->count(), 2);
    QCOMPARE(Form1->Label7->text(), QStringLiteral("Great!! "));
    QCOMPARE(dialogs.Sleeps, QList<int>{300});
    QCOMPARE(Starts().size(), 2u);
    QCOMPARE(Form1->Run.QsoIndex, 2);
}

void RunWindowTest::answerIsEvaluated_data()
{
    QTest::addColumn<QByteArray>("listCall");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("sliderBetween"); // 0: the slider stays at 25; a move changes the speed at once
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QColor>("wordColour");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QColor>("noteColour");
    QTest::addColumn<QString>("score");
    QTest::addColumn<bool>("comboShown");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("nextCpm");
    const QColor teal(0, 128, 128);
    const QColor purple(128, 0, 128);
    // so-so scores 875 and lowers the next call by 2 WPM (23 WPM, 115 cpm). Great in a trial
    // scores 2398, shows the combo and raises the next call to 27 WPM (135 cpm). Practice B gets
    // the same rise but no score or combo.
    QTest::newRow("Trial (20QSOs), one character wrong")
        << OneCall.toLatin1() << 2 << "QQ1ABD" << 0 << Row("1   QQ1ABC     QQ1ABD     25  875    so-so", 26)
        << MarksRow("ooooox") << "so-so " << QColor(255, 0, 255) << "-2 WPM..." << teal << "875 " << false
        << "0 COMBO!! " << 115;
    QTest::newRow("Trial (20QSOs), Great on an external list")
        << OneCall.toLatin1() << 2 << "QQ1ABC" << 0 << Row("1   QQ1ABC     QQ1ABC     25  2398   Great!!", 27)
        << QString(43, QLatin1Char(' ')) << "Great!! " << QColor(0, 0, 255) << "+2 WPM!" << purple << "2398 " << true
        << "1 COMBO!! " << 135;
    QTest::newRow("Practice B, Great: the next call keeps the run's speed")
        << OneCall.toLatin1() << 1 << "QQ1ABC" << 0 << Row("1   QQ1ABC     QQ1ABC     25         Great!!", 11)
        << QString(43, QLatin1Char(' ')) << "Great!! " << QColor(0, 0, 255) << "+2 WPM!" << purple << "0 " << false
        << "0 COMBO!! " << 135;
    // The slider moved to 20 after GO shows in the row's speed column and sets the next call to
    // 100 cpm. A total miss shows no speed note.
    QTest::newRow("Practice A, no hit, the slider moved before the answer")
        << OneCall.toLatin1() << 0 << "ZZZ" << 20 << Row("1   QQ1ABC     ZZZ        20         Terrible!", 8)
        << MarksRow("xxx") << "Terrible! " << QColor(128, 0, 0) << "" << teal << "0 " << false << "0 COMBO!! " << 100;
    // The box types upper case; the user cannot hear how the list spells the call.
    QTest::newRow("Trial (20QSOs), Great to a call listed in lower case")
        << QByteArray("qq1abc") << 2 << "qq1abc" << 0 << Row("1   qq1abc     QQ1ABC     25  2398   Great!!", 27)
        << QString(43, QLatin1Char(' ')) << "Great!! " << QColor(0, 0, 255) << "+2 WPM!" << purple << "2398 " << true
        << "1 COMBO!! " << 135;
    // The row keeps the list's spelling in its first column, yet the comparison ignores case, so
    // one wrong character is still so-so.
    QTest::newRow("Trial (20QSOs), one character wrong in a call listed in mixed case")
        << QByteArray("Qq1aBc") << 2 << "QQ1ABD" << 0 << Row("1   Qq1aBc     QQ1ABD     25  875    so-so", 26)
        << MarksRow("ooooox") << "so-so " << QColor(255, 0, 255) << "-2 WPM..." << teal << "875 " << false
        << "0 COMBO!! " << 115;
}

// The answer goes into the result row and the run log: a pasted line break must not split them.
void RunWindowTest::pastedAnswerKeepsTheRowOneLine()
{
    QVERIFY(StartIn(2, 25, OneCall.toLatin1()));
    Form1->Button1->click();
    Sounding(false);
    // The pasted text mixes case and holds CR LF, a tab and a trailing line break, all of which
    // the box must drop.
    QApplication::clipboard()->setText(QStringLiteral("qq1\r\nab\tc\n"));
    QTest::keyClick(Form1->Edit1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Form1->Edit1->text(), QStringLiteral("QQ1ABC"));
    QTest::keyClick(Form1->Edit1, Qt::Key_Return);
    QCOMPARE(Form1->ListBox1->Items().size(), 2);
    // The result row shows the list's call and the cleaned answer side by side.
    QVERIFY(Form1->ListBox1->Items().at(0).contains(QStringLiteral("QQ1ABC     QQ1ABC")));
    QCOMPARE(Form1->Label7->text(), QStringLiteral("Great!! "));
}

void RunWindowTest::answerIsEvaluated()
{
    QFETCH(QByteArray, listCall);
    QFETCH(int, mode);
    QFETCH(QString, answer);
    QFETCH(int, sliderBetween);
    QFETCH(QString, row);
    QFETCH(QString, marks);
    QFETCH(QString, word);
    QFETCH(QColor, wordColour);
    QFETCH(QString, note);
    QFETCH(QColor, noteColour);
    QFETCH(QString, score);
    QFETCH(bool, comboShown);
    QFETCH(QString, combo);
    QFETCH(int, nextCpm);
    QVERIFY(StartIn(mode, 25, listCall));
    Form1->Button1->click();
    Sounding(false);
    if (sliderBetween != 0)
        Form1->TrackBar1->SetPosition(sliderBetween);

    Answer(answer);

    // The new rows are the result row followed by its marks row, and the result row is current.
    QCOMPARE(Form1->ListBox1->Items(), (QStringList{row, marks}));
    QCOMPARE(Form1->ListBox1->currentRow(), 0);
    QCOMPARE(Form1->Label7->text(), word);
    QCOMPARE(Form1->Label7->Color(), wordColour);
    QCOMPARE(Form1->Label16->text(), note);
    if (!note.isEmpty())
        QCOMPARE(Form1->Label16->Color(), noteColour);
    QCOMPARE(Form1->Label9->text(), score);
    QCOMPARE(Form1->Label8->isVisibleTo(Form1), comboShown);
    QCOMPARE(Form1->Label8->text(), combo);
    QCOMPARE(Form1->Edit1->text(), QString());
    QCOMPARE(dialogs.Sleeps, QList<int>{300});
    QCOMPARE(Starts().size(), 2u);
    // The third keyer argument of the second call is its cpm, which shows the speed the answer led
    // to.
    QCOMPARE(Starts().back().Arguments.at(2), nextCpm);
}

void RunWindowTest::evaluationTextsShowWhole_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("word");
    QTest::newRow("Great!!") << "QQ1ABC"
                             << "Great!!";
    QTest::newRow("so-so") << "QQ1ABD"
                           << "so-so";
    QTest::newRow("Bad...") << "QQ1AXX"
                            << "Bad...";
    QTest::newRow("Terrible!") << "ZZZ"
                               << "Terrible!";
}

// Measured with the controls' own fonts: the large evaluation word stands whole inside its label, centred
// where it was designed, and the result list shows each row's word whole up to its last character, also
// once the list has its vertical scroll bar.
void RunWindowTest::evaluationTextsShowWhole()
{
    QFETCH(QString, answer);
    QFETCH(QString, word);
    QVERIFY(StartIn(2, 25));
    Form1->Button1->click();
    Sounding(false);
    // Seven answers give fourteen rows, enough for the list to need its vertical scroll bar.
    for (int i = 0; i < 7; ++i)
        Answer(answer);

    const Label* label = Form1->Label7;
    QCOMPARE(label->text(), word + QLatin1Char(' '));
    // x·2 + width is twice the label's centre, so the label may be resized but must stay centred
    // on 149 + 119/2.
    QCOMPARE(label->x() * 2 + label->width(), 149 * 2 + 119);
    QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QFontMetrics big(label->font());
    const QRect ink = big.boundingRect(label->text()); // from the text's origin on its baseline
    // For centred text, its origin lies half the spare width in from the label's left edge, and
    // the ink is placed relative to that origin.
    const int left = (label->width() - big.horizontalAdvance(label->text())) / 2;
    QVERIFY2(left + ink.left() >= 0 && left + ink.right() < label->width(),
             qPrintable(QStringLiteral("ink %1..%2 in a label %3 wide")
                            .arg(left + ink.left())
                            .arg(left + ink.right())
                            .arg(label->width())));
    // The baseline sits at the font's ascent from the top, so the ink's top and bottom are checked
    // from there.
    QVERIFY(big.ascent() + ink.top() >= 0 && big.ascent() + ink.bottom() < label->height());

    ListBox* list = Form1->ListBox1;
    QTRY_VERIFY(list->verticalScrollBar()->isVisible());
    QCOMPARE(list->textElideMode(), Qt::ElideNone);
    // The last answer's result row is second from the end, just above its marks row.
    const int row = list->count() - 2;
    const QString text = list->item(row)->text();
    const qsizetype wordEnd = text.indexOf(word) + word.size();
    // In every result row the evaluation word starts in column 37.
    QCOMPARE(text.indexOf(word), 37);
    const int textMargin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    // The word's right edge is the row's left, plus the text margin, plus the width of the row
    // text up to the word's end. It must fit inside the viewport, which narrows when the scroll
    // bar shows.
    const int wordRight = list->visualRect(list->model()->index(row, 0)).left() + textMargin +
                          QFontMetrics(list->font()).horizontalAdvance(text.left(wordEnd));
    QVERIFY2(
        wordRight <= list->viewport()->width(),
        qPrintable(QStringLiteral("word ends at %1 in a list %2 wide").arg(wordRight).arg(list->viewport()->width())));
}

void RunWindowTest::perfectTrialGoesOnPastItsLimit()
{
    QVERIFY(StartIn(2, 25));
    Form1->Button1->click();
    for (int call = 1; call <= 20; ++call)
        Answer(OneCall);
    // Twenty Great answers keep the trial going past its limit of 20, so a 21st call is keyed.
    QCOMPARE(Form1->Run.QsoIndex, 21);
    QCOMPARE(KeyedCalls(), 21);

    Answer(QStringLiteral("QQ1ABD")); // the first answer that is not "Great!!" ends the run
    QCOMPARE(KeyedCalls(), 21);
    // Twenty-one answers give 42 rows, and the last result row, at 40, holds the so-so.
    QCOMPARE(Form1->ListBox1->count(), 42);
    QVERIFY(Form1->ListBox1->Items().at(40).contains(QLatin1String("so-so")));
    // One 300 pause is recorded per answer, including the answer that ends the run.
    QCOMPARE(dialogs.Sleeps.size(), 21);
}

void RunWindowTest::speedKeys_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("phase"); // "idle", "between calls" or "sounding"
    QTest::addColumn<bool>("onSpeedSlider");
    QTest::addColumn<char>("key");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("typed");
    // Shift+Y raises and Shift+U lowers the speed by 1 within 5 to 80. This only works outside a
    // run, or between Practice A calls. Otherwise the letter is typed into the answer box. On the
    // speed slider, Shift+Y still raises the speed.
    QTest::newRow("Shift+Y between Practice A calls") << 0 << 25 << "between calls" << false << 'Y' << 26 << "";
    QTest::newRow("Shift+Y at 80 stays 80") << 0 << 80 << "between calls" << false << 'Y' << 80 << "";
    QTest::newRow("Shift+U at 5 stays 5") << 0 << 5 << "idle" << false << 'U' << 5 << "";
    QTest::newRow("Shift+U in Practice B outside a run") << 1 << 25 << "idle" << false << 'U' << 24 << "";
    QTest::newRow("Shift+Y during a Practice B run types Y") << 1 << 25 << "between calls" << false << 'Y' << 25 << "Y";
    QTest::newRow("Shift+Y while sounding types Y") << 0 << 25 << "sounding" << false << 'Y' << 25 << "Y";
    QTest::newRow("Shift+Y in a trial mode types Y") << 2 << 25 << "idle" << false << 'Y' << 25 << "Y";
    QTest::newRow("Shift+Y on the speed slider") << 0 << 25 << "idle" << true << 'Y' << 26 << "";
}

void RunWindowTest::speedKeys()
{
    QFETCH(int, mode);
    QFETCH(int, slider);
    QFETCH(QString, phase);
    QFETCH(bool, onSpeedSlider);
    QFETCH(char, key);
    QFETCH(int, position);
    QFETCH(QString, typed);
    QVERIFY(StartIn(mode, slider));
    if (phase != QLatin1String("idle")) {
        Form1->Button1->click();
        Sounding(phase == QLatin1String("sounding"));
    }
    QWidget* target = onSpeedSlider ? static_cast<QWidget*>(Form1->TrackBar1) : Form1->Edit1;

    // Shift comes up before the letter does.
    QTest::keyPress(target, key, Qt::ShiftModifier);
    // Shift is already up when the letter is released, so the release carries no modifier.
    QTest::keyRelease(target, key, Qt::NoModifier);

    // Every speed display and the Run's speed and keyer rate must agree after the key.
    QCOMPARE(Form1->TrackBar1->Position(), position);
    QCOMPARE(Form1->UpDown1->Position(), position);
    QCOMPARE(Form1->UpDown3->Position(), position);
    QCOMPARE(Form1->Label3->text(), QString::number(position));
    QCOMPARE(Form1->Label21->text(), QString::number(position));
    QCOMPARE(Form1->Run.Speed, position);
    QCOMPARE(Form1->Run.KeyingCpm, position * 5);
    QCOMPARE(Form1->Edit1->text(), typed);
    // The speed keys must not leave the answer box read-only.
    QVERIFY(!Form1->Edit1->isReadOnly());
}

void RunWindowTest::yReachingTheWindowMovesOnlyTheInitialSpeed_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("initialSpeed");
    QTest::newRow("Practice A") << 0 << 26;
    QTest::newRow("trial mode") << 2 << 25;
}

void RunWindowTest::yReachingTheWindowMovesOnlyTheInitialSpeed()
{
    QFETCH(int, mode);
    QFETCH(int, initialSpeed);
    QVERIFY(StartIn(mode, 25));
    Form1->setFocus(); // no control has the focus
    // With no control focused, Y moves UpDown1 to 26 in Practice A, while the slider, UpDown3,
    // Label21 and the Run's speed stay at 25. In a trial mode nothing moves.
    QTest::keyClick(Form1, 'Y');
    QCOMPARE(Form1->UpDown1->Position(), initialSpeed);
    QCOMPARE(Form1->Label21->text(), QStringLiteral("25"));
    QCOMPARE(Form1->TrackBar1->Position(), 25);
    QCOMPARE(Form1->UpDown3->Position(), 25);
    QCOMPARE(Form1->Run.Speed, 25);
}

void RunWindowTest::speedControlsFollowEachOther_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("position");
    // Whichever speed control is moved, all the others, both labels and the Run's speed and keyer
    // rate follow it.
    QTest::newRow("speed slider dragged to 40") << "slider" << 40;
    QTest::newRow("Practice A arrows right") << "Practice A arrows" << 26;
    QTest::newRow("Practice B arrows down") << "Practice B arrows" << 24;
}

void RunWindowTest::speedControlsFollowEachOther()
{
    QFETCH(QString, control);
    QFETCH(int, position);
    QVERIFY(Start());
    if (control == QLatin1String("slider"))
        Form1->TrackBar1->SetPosition(40);
    else if (control == QLatin1String("Practice A arrows"))
        Form1->UpDown3->UpButton()->click();
    else
        Form1->UpDown1->DownButton()->click();
    QCOMPARE(Form1->TrackBar1->Position(), position);
    QCOMPARE(Form1->UpDown1->Position(), position);
    QCOMPARE(Form1->UpDown3->Position(), position);
    QCOMPARE(Form1->Label3->text(), QString::number(position));
    QCOMPARE(Form1->Label21->text(), QString::number(position));
    QCOMPARE(Form1->Run.Speed, position);
    QCOMPARE(Form1->Run.KeyingCpm, position * 5);
}

void RunWindowTest::qsoCountAndVolume()
{
    QVERIFY(Start());
    // The count starts at the 5 from the settings, so one click up gives 6.
    Form1->UpDown2->UpButton()->click();
    QCOMPARE(Form1->Run.PracticeBQsos, 6);
    QCOMPARE(Form1->Label23->text(), QStringLiteral("6"));
    Form1->TrackBar2->SetPosition(127);
    QCOMPARE(Form1->Run.ToneVolume, 127);
}

void RunWindowTest::enterOnTheVolumeSlider_data()
{
    QTest::addColumn<QByteArray>("ownCall");
    QTest::addColumn<bool>("duringRun");
    QTest::addColumn<int>("qsoIndex");
    QTest::addColumn<bool>("answerBoxFocused");
    QTest::newRow("no run: starts one") << QByteArray("JA1ZZZ") << false << 1 << true;
    QTest::newRow("during a run: only the focus") << QByteArray("JA1ZZZ") << true << 1 << true;
    // GO's button is disabled then, and no run starts without a call sign.
    QTest::newRow("no own call sign: refused") << QByteArray() << false << 0 << false;
}

void RunWindowTest::enterOnTheVolumeSlider()
{
    QFETCH(QByteArray, ownCall);
    QFETCH(bool, duringRun);
    QFETCH(int, qsoIndex);
    QFETCH(bool, answerBoxFocused);
    QVERIFY(Start(SettingsWith(ownCall)));
    if (duringRun)
        Form1->Button1->click();
    Form1->TrackBar2->setFocus();
    // Without an own call sign, Enter starts nothing and the focus stays on the slider.
    QTest::keyClick(Form1->TrackBar2, Qt::Key_Return);
    QCOMPARE(KeyedCalls(), qsoIndex);
    QCOMPARE(Form1->Run.QsoIndex, qsoIndex);
    QCOMPARE(QApplication::focusWidget(),
             answerBoxFocused ? static_cast<QWidget*>(Form1->Edit1) : static_cast<QWidget*>(Form1->TrackBar2));
}

// QTEST_MAIN creates the QApplication and runs every private slot as a test. The moc include is
// needed because RunWindowTest is declared with Q_OBJECT inside this source file.
QTEST_MAIN(RunWindowTest)
#include "run_window_test.moc"
