/*
 * Tests the options window (Form8), which the main window's "O&ptions" action opens. Opening reads
 * the settings file into the window's controls and disables twelve other windows. Cancel, Esc, a
 * close request or Enter on Cancel closes the window and enables them again, leaving the file and
 * the main window's options as they were. Save writes eight lines, applies four options to the
 * main window at once and closes the window, or keeps it open and locked when the write fails.
 * init gives each test function a fresh folder and fresh windows, and Open sets up the settings
 * file before triggering the action. Data rows pass edits and closes as callables.
 */
#include "fake_keytone.h"
#include "local_ranking_20_window.h"
#include "main_window.h"
#include "options_window.h"
#include "settings_file.h"
#include "text_lines.h"
#include "ui/buttons.h"
#include "ui/dialog_recorder.h"
#include "ui/label.h"
#include "ui/radio_group.h"
#include "ui/track_bar.h"
#include "ui/up_down.h"
#include "ui/upper_case_edit.h"
#include "window_test_folder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QRadioButton>
#include <QTest>

#include <QToolButton>
#include <cerrno>

#include <functional>

using Edit = std::function<void()>;
// QTest columns and QFETCH need a registered metatype, so addColumn<Edit> would not compile
// without this declaration.
Q_DECLARE_METATYPE(Edit)

namespace {
// Eight CRLF lines with an empty call sign first; this is exactly what Save writes back when
// nothing is changed, as the "as shown" row checks.
const QByteArray DefaultLines = "\r\nDE/on\r\nSaveLogs/off\r\nMode/PracticeA\r\nInitSpeed/25\r\nMaxQSOs/5\r\n"
                                "Farnsworth/on\r\nPCspec/high\r\n";
// Every one of the eight values differs from DefaultLines, so each control shows whether it was
// read.
const QByteArray ChangedLines = "QQ1ABC\r\nDE/off\r\nSaveLogs/on\r\nMode/Monthly\r\nInitSpeed/40\r\nMaxQSOs/12\r\n"
                                "Farnsworth/off\r\nPCspec/low\r\n";

// The twelve other windows, "1" each while enabled.
QString LockedWindows()
{
    QString text;
    // One character per window, in the order OptionsLockedWindows gives them.
    for (const QWidget* window : OptionsLockedWindows())
        text += window->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}
// Both constants must be as long as the list OptionsLockedWindows returns, or every comparison
// fails.
const QString Unlocked = QStringLiteral("111111111111");
const QString Locked = QStringLiteral("000000000000");

// The four options the main window takes at once: "Add [DE]", "Save Logs", "Farnsworth", "PC Spec.".
QString MainWindowOptions()
{
    // For DefaultLines this yields "de - fw high"; a dash marks a flag that is off.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(Form1->AddDe ? "de" : "-", Form1->SaveLogsOn ? "logs" : "-", Form1->FarnsworthOn ? "fw" : "-",
             Form1->PcSpecLevel);
}

// A close request as the window manager sends it (the title bar's close box, Alt+F4): the platform turns
// it into a close event to the native window.
bool RequestCloseAsWindowManager(QWidget* window)
{
    // A QEvent starts out accepted, so the result is false only when a handler ignores the
    // request.
    QCloseEvent request;
    // Sending the event to the QWindow, not the widget, takes the path a real title-bar close
    // takes, so any refusal in the widget's close handling is exercised.
    QCoreApplication::sendEvent(window->windowHandle(), &request);
    return request.isAccepted();
}

// A click that leaves the focus where it is.
void Click(QAbstractButton* button, int times = 1)
{
    // times lets one call step an up/down control several positions; three clicks on UpButton take
    // speed 25 to 28.
    for (int i = 0; i < times; ++i)
        button->click();
}

int SamplingRateCalls()
{
    // Counts the calls the fake keytone recorded since init reset it.
    return static_cast<int>(FakeKeytoneCallsOf("SetSamplingFreq").size());
}

// From DefaultLines this gives call QQ9ZZ, DE off, logs on, Farnsworth off, mode Monthly, speed
// 25+3=28, QSOs 5-1=4 and PC spec low. From ChangedLines it gives QQ1ABCQQ9ZZ, speed 43 and QSOs
// 11.
void ChangeEveryControl()
{
    TForm8* f = Form8;
    // keyClicks sends the keys straight to the edit, so the focus stays on Cancel. The close test
    // relies on this and checks it afterwards.
    QTest::keyClicks(f->LabeledEdit1, QStringLiteral("qq9zz"));
    Click(f->CheckBox1);
    Click(f->CheckBox2);
    Click(f->CheckBox3);
    // Button 4 of the mode group is written as Mode/Monthly.
    Click(f->RadioGroup1->Button(4));
    Click(f->UpDown1->UpButton(), 3);
    Click(f->UpDown2->DownButton());
    // Button 0 is "low", which matches ChangedLines already, so the "changed back" row still
    // writes PCspec/low.
    Click(f->RadioGroup2->Button(0));
}
} // namespace

class OptionsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The reset comes before CreateWindows, so calls made while the windows are built are
        // counted too.
        FakeKeytoneReset();
        folder = std::make_unique<WindowTestFolder>();
        CreateWindows();
        Form1->show();
        // Open later waits for Form8 to become active, so the main window must be active first.
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        // Clearing after the windows are built leaves only the dialogs raised by the test itself.
        dialogs.Clear();
    }
    // Dropping the folder here means init creates a new, empty one for the next test function.
    void cleanup() { folder.reset(); }

    void everyWayOfClosingReleasesTheLockAndWritesNothing_data();
    void everyWayOfClosingReleasesTheLockAndWritesNothing();
    void lockedWindowsRefuseTheWindowManagersClose();
    void openingShowsTheFile_data();
    void openingShowsTheFile();
    void unreadableFileIsReportedAndNothingStaysLocked();
    void saveWritesTheEightLinesAndAppliesFourOptions_data();
    void saveWritesTheEightLinesAndAppliesFourOptions();
    void enterInTheCallSignBoxSaves();
    void saveThatCannotWriteKeepsTheWindowOpen_data();
    void saveThatCannotWriteKeepsTheWindowOpen();
    void speedKeys_data();
    void speedKeys();
    void callSignBoxDropsPunctuationAndBlanks_data();
    void callSignBoxDropsPunctuationAndBlanks();
    void callSignCaptionStandsOverItsBox();

private:
    // Writes the settings file (none for a null text) and opens the window with "O&ptions".
    bool Open(const QByteArray& settings)
    {
        // The file is removed first so that a null array leaves no file at all. QByteArray("") is
        // not null and writes an empty file, which is how the "no file" and "empty file" rows
        // differ.
        QFile::remove(folder->Path(SettingsFileName));
        if (!settings.isNull())
            folder->Write(SettingsFileName, settings);
        // Triggering the menu action goes through the same path the user takes.
        Form1->Options1->trigger();
        return QTest::qWaitForWindowActive(Form8);
    }

    std::unique_ptr<WindowTestFolder> folder;
    DialogRecorder dialogs;
};

// Each row closes the window in one of five ways after every control has been changed.
void OptionsWindowTest::everyWayOfClosingReleasesTheLockAndWritesNothing_data()
{
    QTest::addColumn<Edit>("close");
    QTest::newRow("Cancel") << Edit([] { Click(Form8->BitBtn2); });
    QTest::newRow("Esc") << Edit([] { QTest::keyClick(Form8->CheckBox1, Qt::Key_Escape); });
    QTest::newRow("close box") << Edit([] { Form8->close(); });
    QTest::newRow("window manager") << Edit([] { RequestCloseAsWindowManager(Form8); });
    // The focus starts on "&Cancel", so Enter presses it rather than "&Save".
    QTest::newRow("Enter at once") << Edit([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
}

void OptionsWindowTest::everyWayOfClosingReleasesTheLockAndWritesNothing()
{
    QFETCH(Edit, close);
    // The ninth line would be dropped by any save, as the "ten lines" save row shows, so the
    // byte-for-byte comparison afterwards proves nothing was written.
    const QByteArray settings = ChangedLines + "ninth line\r\n";
    QVERIFY(Open(settings));
    QCOMPARE(LockedWindows(), Locked);
    QVERIFY(Form8->isEnabled());
    QCOMPARE(QApplication::focusWidget(), Form8->BitBtn2);
    // A snapshot of the four applied options, compared after closing to show none were taken over.
    const QString options = MainWindowOptions();

    ChangeEveryControl();
    // The focus must still be on Cancel here, or the "Enter at once" row would press another
    // button.
    QCOMPARE(QApplication::focusWidget(), Form8->BitBtn2);
    close();

    QVERIFY(!Form8->isVisible());
    QCOMPARE(LockedWindows(), Unlocked);
    QCOMPARE(folder->Read(SettingsFileName), settings);
    QCOMPARE(MainWindowOptions(), options);
    // Closing without saving raises no beep, message or error.
    QCOMPARE(dialogs.Events, QStringList());
}

void OptionsWindowTest::lockedWindowsRefuseTheWindowManagersClose()
{
    // This action shows Form3, so a second locked window is open alongside the main window.
    Form1->N20QSOs1->trigger();
    QVERIFY(Open(DefaultLines));

    // While the options window is open, both locked windows ignore the close request and stay
    // visible.
    QVERIFY(!RequestCloseAsWindowManager(Form1));
    QVERIFY(!RequestCloseAsWindowManager(Form3));

    QVERIFY(Form1->isVisible());
    QVERIFY(Form3->isVisible());
    QVERIFY(Form8->isVisible());
    QCOMPARE(LockedWindows(), Locked);
    // The options window itself accepts the request, and closing it enables the other windows
    // again.
    QVERIFY(RequestCloseAsWindowManager(Form8));
    QCOMPARE(LockedWindows(), Unlocked);
}

void OptionsWindowTest::openingShowsTheFile_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("call");
    // Three checkbox states as a string; "101" means Add [DE] and Farnsworth checked and Save Logs
    // not.
    QTest::addColumn<QString>("checks"); // "Add [DE]", "Save Logs", "Farnsworth": 1 when checked
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("qsos");
    QTest::addColumn<QString>("pcSpec");
    QTest::addColumn<int>("errors");
    // The controls as they are created, where a file leaves them.
    const QString asCreated = QStringLiteral("100");

    QTest::newRow("default file") << DefaultLines << ""
                                  << "101" << 0 << 25 << 5 << "High" << 0;
    QTest::newRow("every value changed") << ChangedLines << "QQ1ABC"
                                         << "010" << 4 << 40 << 12 << "Low" << 0;
    // Keys and values must match in case. Here DE and Farnsworth stay checked and Save Logs
    // unchecked, mode falls to index 0 and PC spec to High. Speed 3 is raised to 5 and QSOs 100
    // lowered to 99.
    QTest::newRow("case counts, numbers kept in range")
        << QByteArray("QQ1ABC\r\nDE/Off\r\nSAVELOGS/ON\r\nmode/trial20\r\nInitSpeed/3\r\nMaxQSOs/100\r\n"
                      "Farnsworth/OFF\r\nPCSPEC/LOW\r\n")
        << "QQ1ABC"
        << "101" << 0 << 5 << 99 << "High" << 0;
    // Lines past the eighth are ignored when reading.
    QTest::newRow("more than eight lines") << ChangedLines + "\r\nmore\r\n"
                                           << "QQ1ABC"
                                           << "010" << 4 << 40 << 12 << "Low" << 0;
    // The empty fifth line and the lower-case "maxqsos" key leave speed 25 and QSOs 5 as created,
    // with no error, while mode Trial50 still shows as index 3.
    QTest::newRow("lines 4 and 5 without their keys")
        << QByteArray("QQ1ABC\r\nDE/on\r\nSaveLogs/off\r\nMode/Trial50\r\n\r\nmaxqsos/12\r\nFarnsworth/on\r\n"
                      "PCspec/high\r\n")
        << "QQ1ABC"
        << "101" << 3 << 25 << 5 << "High" << 0;
    // A number that cannot be read is reported; the window opens so that saving can put it right.
    QTest::newRow("speed not a number")
        << QByteArray("QQ1ABC\r\nDE/on\r\nSaveLogs/off\r\nMode/Trial50\r\nInitSpeed/4O\r\nMaxQSOs/12\r\n"
                      "Farnsworth/on\r\nPCspec/high\r\n")
        << "QQ1ABC"
        << "101" << 3 << 25 << 12 << "High" << 1;
    // The showing stops at the first missing line; what came before it is shown.
    QTest::newRow("six lines") << QByteArray("QQ1ABC\r\nDE/off\r\nSaveLogs/on\r\nMode/Trial20\r\nInitSpeed/40\r\n"
                                             "MaxQSOs/12\r\n")
                               << "QQ1ABC"
                               << "010" << 2 << 40 << 12 << "High" << 1;
    // An empty file counts as one error, but a missing file raises none; both leave every control
    // as created.
    QTest::newRow("empty file") << QByteArray("") << "" << asCreated << 0 << 25 << 5 << "High" << 1;
    QTest::newRow("no file") << QByteArray() << "" << asCreated << 0 << 25 << 5 << "High" << 0;
}

void OptionsWindowTest::openingShowsTheFile()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, call);
    QFETCH(QString, checks);
    QFETCH(int, mode);
    QFETCH(int, speed);
    QFETCH(int, qsos);
    QFETCH(QString, pcSpec);
    QFETCH(int, errors);
    // Open only returns true once the window is active, which is also true when errors were
    // reported.
    QVERIFY(Open(settings));

    const TForm8* f = Form8;
    QCOMPARE(f->LabeledEdit1->text(), call);
    const QString shownChecks = QString::number(int(f->CheckBox1->isChecked())) +
                                QString::number(int(f->CheckBox2->isChecked())) +
                                QString::number(int(f->CheckBox3->isChecked()));
    QCOMPARE(shownChecks, checks);
    QCOMPARE(f->RadioGroup1->ItemIndex(), mode);
    QCOMPARE(f->UpDown1->Position(), speed);
    // The label beside each up/down control mirrors its position.
    QCOMPARE(f->Label21->text(), QString::number(speed));
    QCOMPARE(f->UpDown2->Position(), qsos);
    QCOMPARE(f->Label23->text(), QString::number(qsos));
    // PC spec is checked by the caption of the selected radio button rather than by its index.
    QCOMPARE(f->RadioGroup2->Button(f->RadioGroup2->ItemIndex())->text(), pcSpec);
    QCOMPARE(dialogs.Errors.size(), errors);
    QCOMPARE(QApplication::focusWidget(), f->BitBtn2);
    QCOMPARE(LockedWindows(), Locked);
    // Opening never rewrites the file, whatever its contents.
    QCOMPARE(folder->Read(SettingsFileName), settings);
}

void OptionsWindowTest::unreadableFileIsReportedAndNothingStaysLocked()
{
    QFile::remove(folder->Path(SettingsFileName));
    // A file that opens but fails on reading.
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), folder->Path(SettingsFileName)));
    // The action is triggered directly rather than through Open, because the window must never
    // become active.
    Form1->Options1->trigger();
    QCOMPARE(dialogs.Errors.size(), 1);
    // The error text names the settings file.
    QVERIFY(dialogs.Errors[0].contains(SettingsFileName));
    QVERIFY(!Form8->isVisible());
    QCOMPARE(LockedWindows(), Unlocked);
}

void OptionsWindowTest::saveWritesTheEightLinesAndAppliesFourOptions_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("options");

    QTest::newRow("as shown") << DefaultLines << Edit([] {}) << DefaultLines << "de - fw high";
    QTest::newRow("every control changed")
        << DefaultLines << Edit(ChangeEveryControl)
        << QByteArray("QQ9ZZ\r\nDE/off\r\nSaveLogs/on\r\nMode/Monthly\r\nInitSpeed/28\r\nMaxQSOs/4\r\n"
                      "Farnsworth/off\r\nPCspec/low\r\n")
        << "- logs - low";
    // ChangeEveryControl toggles the flags back to DefaultLines' values, appends QQ9ZZ to the
    // existing call sign and steps speed 40 to 43 and QSOs 12 to 11.
    QTest::newRow("every control changed back") << ChangedLines << Edit(ChangeEveryControl)
                                                << QByteArray("QQ1ABCQQ9ZZ\r\nDE/on\r\nSaveLogs/off\r\nMode/"
                                                              "Monthly\r\nInitSpeed/43\r\nMaxQSOs/11\r\n"
                                                              "Farnsworth/on\r\nPCspec/low\r\n")
                                                << "de - fw low";
    QTest::newRow("call sign emptied")
        << ChangedLines << Edit([] {
               Form8->LabeledEdit1->selectAll();
               // Deleting the whole call sign writes an empty first line, so the file keeps its
               // eight lines.
               QTest::keyClick(Form8->LabeledEdit1, Qt::Key_Backspace);
           })
        << QByteArray("\r\nDE/off\r\nSaveLogs/on\r\nMode/Monthly\r\nInitSpeed/40\r\nMaxQSOs/12\r\n"
                      "Farnsworth/off\r\nPCspec/low\r\n")
        << "- logs - low";
    // Only the eight known lines are written back, so the two extra lines disappear.
    QTest::newRow("unknown mode, ten lines") << DefaultLines + "x\r\ny\r\n"
                                             << Edit([] {}) << DefaultLines << "de - fw high";
    // Mode/Trial100 is not one of the known modes; the window shows index 0, and saving writes it
    // as PracticeA.
    QTest::newRow("unknown mode written as Practice A")
        << QByteArray("\r\nDE/on\r\nSaveLogs/off\r\nMode/Trial100\r\nInitSpeed/25\r\nMaxQSOs/5\r\n"
                      "Farnsworth/on\r\nPCspec/high\r\n")
        << Edit([] {}) << DefaultLines << "de - fw high";
    // A pasted line break would split the file.
    QTest::newRow("pasted call sign with a line break") << DefaultLines << Edit([] {
        // The pasted text is lower case and ends in CRLF; only QQ1ABC reaches the first line.
        QApplication::clipboard()->setText(QStringLiteral("qq1abc\r\n"));
        QTest::keyClick(Form8->LabeledEdit1, Qt::Key_V, Qt::ControlModifier);
    }) << QByteArray("QQ1ABC") + DefaultLines << "de - fw high";
    // Bare CRs, a tab and an escape character are all dropped from a pasted call sign.
    QTest::newRow("pasted call sign with CR-only breaks, a tab and an escape") << DefaultLines << Edit([] {
        QApplication::clipboard()->setText(QStringLiteral("qq\r1a\tbc\x1b\r"));
        QTest::keyClick(Form8->LabeledEdit1, Qt::Key_V, Qt::ControlModifier);
    }) << QByteArray("QQ1ABC") + DefaultLines << "de - fw high";
}

void OptionsWindowTest::saveWritesTheEightLinesAndAppliesFourOptions()
{
    QFETCH(QByteArray, settings);
    QFETCH(Edit, edit);
    QFETCH(QByteArray, written);
    QFETCH(QString, options);
    // Captured before opening, to show afterwards that Save leaves the main window's call sign
    // alone.
    const QString ownCall = Form1->Edit2->text();
    QVERIFY(Open(settings));
    edit();
    // The labels must follow the up/down positions after edits as well as after opening.
    QCOMPARE(Form8->Label21->text(), QString::number(Form8->UpDown1->Position()));
    QCOMPARE(Form8->Label23->text(), QString::number(Form8->UpDown2->Position()));
    Click(Form8->BitBtn1);

    QCOMPARE(folder->Read(SettingsFileName), written);
    QCOMPARE(MainWindowOptions(), options);
    // A successful save gives exactly one beep and one message, in that order.
    QCOMPARE(dialogs.Events, QStringList({QStringLiteral("beep"), QStringLiteral("message The settings were saved.")}));
    QVERIFY(!Form8->isVisible());
    QCOMPARE(LockedWindows(), Unlocked);
    // The rest acts at the next start.
    QCOMPARE(Form1->Edit2->text(), ownCall);
    // Mode, speed and QSOs on the main window keep 0, 25 and 5 even when the file now says
    // otherwise.
    QCOMPARE(Form1->RadioGroup1->ItemIndex(), 0);
    QCOMPARE(Form1->TrackBar1->Position(), 25);
    QCOMPARE(Form1->UpDown2->Position(), 5);
    QCOMPARE(SamplingRateCalls(), 1); // the sampling rate too
}

void OptionsWindowTest::enterInTheCallSignBoxSaves()
{
    QVERIFY(Open(DefaultLines));
    // Focus is moved first because Enter elsewhere goes to Cancel, which starts with the focus.
    Form8->LabeledEdit1->setFocus();
    QTest::keyClicks(Form8->LabeledEdit1, QStringLiteral("qq1abc"));
    QTest::keyClick(Form8->LabeledEdit1, Qt::Key_Return);
    // Enter in the call sign box saves like "&Save", and the typed call sign is written upper
    // case.
    QCOMPARE(folder->Read(SettingsFileName), QByteArray("QQ1ABC") + DefaultLines);
    QVERIFY(!Form8->isVisible());
}

void OptionsWindowTest::saveThatCannotWriteKeepsTheWindowOpen_data()
{
    // The other rows make one step of the save fail with the given errno value.
    QTest::addColumn<int>("step"); // -1: a folder where the file should be
    QTest::addColumn<int>("error");
    QTest::newRow("folder in the way") << -1 << 0;
    QTest::newRow("settings file the user may not write") << int(SaveStep::Access) << EACCES;
    QTest::newRow("disk full while writing") << int(SaveStep::Write) << ENOSPC;
    QTest::newRow("disk full when synced") << int(SaveStep::Sync) << ENOSPC;
    QTest::newRow("input/output error on close") << int(SaveStep::Close) << EIO;
}

void OptionsWindowTest::saveThatCannotWriteKeepsTheWindowOpen()
{
    QFETCH(int, step);
    QFETCH(int, error);
    QVERIFY(Open(DefaultLines));
    const QByteArray before = folder->Read(SettingsFileName);
    // A directory with the file's name makes the write fail without injecting a failure.
    if (step < 0) {
        QVERIFY(QFile::remove(folder->Path(SettingsFileName)));
        QVERIFY(QDir().mkdir(folder->Path(SettingsFileName)));
    }
    Click(Form8->CheckBox1);
    // The failure is armed only after the click on CheckBox1, so it can only affect the save.
    if (step >= 0)
        FailSaveStepForTesting(SaveStep(step), error);
    Click(Form8->BitBtn1);
    if (step >= 0) {
        // Disarming before any check means a failing comparison cannot leave the failure armed for
        // later tests.
        FailSaveStepForTesting(SaveStep(step), 0);
        QCOMPARE(folder->Read(SettingsFileName), before);
        // Exactly one file, hidden files included, has a name containing the settings name, so no
        // extra copy is left beside the untouched original.
        QCOMPARE(QDir(folder->Path(QString())).entryList(QDir::Files | QDir::Hidden).filter(SettingsFileName),
                 QStringList{SettingsFileName});
    }

    QCOMPARE(dialogs.Errors.size(), 1);
    QCOMPARE(dialogs.Beeps, 0);
    // A failed save raises one error and neither the beep nor the message of a successful one.
    QCOMPARE(dialogs.Messages, QStringList());
    QVERIFY(Form8->isVisible());
    QCOMPARE(LockedWindows(), Locked);
    QVERIFY(!Form1->AddDe); // taken over before the write failed
    // Cancel still works after a failed save and releases the lock.
    Click(Form8->BitBtn2);
    QCOMPARE(LockedWindows(), Unlocked);
}

void OptionsWindowTest::speedKeys_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("inCallSignBox");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("typed");
    const int shift = Qt::ShiftModifier;
    // The two copies of the default file start speed at the bounds 80 and 5, so the keys can be
    // tried at the ends of the range.
    QByteArray at80 = DefaultLines;
    at80.replace("InitSpeed/25", "InitSpeed/80");
    QByteArray at5 = DefaultLines;
    at5.replace("InitSpeed/25", "InitSpeed/5");

    QTest::newRow("Shift+Y raises") << DefaultLines << false << int(Qt::Key_Y) << shift << 26 << "";
    QTest::newRow("Shift+U lowers") << DefaultLines << false << int(Qt::Key_U) << shift << 24 << "";
    QTest::newRow("Shift+Y at 80") << at80 << false << int(Qt::Key_Y) << shift << 80 << "";
    QTest::newRow("Shift+U at 5") << at5 << false << int(Qt::Key_U) << shift << 5 << "";
    // Ctrl does not stop Shift+Y from raising the speed.
    QTest::newRow("Ctrl+Shift+Y") << DefaultLines << false << int(Qt::Key_Y) << int(shift | Qt::ControlModifier) << 26
                                  << "";
    QTest::newRow("Y alone") << DefaultLines << false << int(Qt::Key_Y) << 0 << 25 << "";
    // In the call sign box the key steps the speed and is typed as well.
    QTest::newRow("Shift+Y typed as well") << DefaultLines << true << int(Qt::Key_Y) << shift << 26 << "Y";
    QTest::newRow("Shift+U typed as well") << DefaultLines << true << int(Qt::Key_U) << shift << 24 << "U";
}

void OptionsWindowTest::speedKeys()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, inCallSignBox);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, speed);
    QFETCH(QString, typed);
    QVERIFY(Open(settings));
    // By default the keys go to Cancel, which has the focus when the window opens.
    QWidget* target = Form8->BitBtn2;
    if (inCallSignBox) {
        target = Form8->LabeledEdit1;
        target->setFocus();
        // Waits until the edit actually has the focus before the key is sent.
        QTRY_COMPARE(QApplication::focusWidget(), target);
    }
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Form8->UpDown1->Position(), speed);
    QCOMPARE(Form8->Label21->text(), QString::number(speed));
    // Outside the call sign box the key types nothing into it.
    QCOMPARE(Form8->LabeledEdit1->text(), typed);
}

void OptionsWindowTest::callSignBoxDropsPunctuationAndBlanks_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("letters in upper case") << "qq1abc"
                                           << "QQ1ABC";
    // Slash and underscore are kept, and letters are made upper case.
    QTest::newRow("slash and underscore") << "jA1/p_x"
                                          << "JA1/P_X";
    QTest::newRow("blank") << "AB C"
                           << "ABC";
    // Every other ASCII punctuation mark is dropped, so only the A and B around them remain.
    QTest::newRow("all other punctuation") << "A!\"#$%&'()*+,-.:;<=>?@[\\]^`{|}~B"
                                           << "AB";
}

void OptionsWindowTest::callSignBoxDropsPunctuationAndBlanks()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QVERIFY(Open(DefaultLines));
    QTest::keyClicks(Form8->LabeledEdit1, keys);
    QCOMPARE(Form8->LabeledEdit1->text(), text);
}

// The caption is placed while the window is built, before it has measured its text.
void OptionsWindowTest::callSignCaptionStandsOverItsBox()
{
    QVERIFY(Open(DefaultLines));
    const Label* caption = Form8->LabeledEdit1Label;
    const QRect box = Form8->LabeledEdit1->geometry();
    QCOMPARE(caption->x(), box.x());
    // The caption's bottom row plus one is the first row below it; three pixels further down, the
    // box begins.
    QCOMPARE(caption->geometry().bottom() + 1 + 3, box.y());
    // A caption placed before its text is measured could end up zero pixels high.
    QVERIFY(caption->height() > 0);
}

// Creates the QApplication and runs each private slot, with init before it and cleanup after it.
QTEST_MAIN(OptionsWindowTest)
#include "options_window_test.moc"
