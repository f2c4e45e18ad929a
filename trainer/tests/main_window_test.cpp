/*
 * Drives the real application windows through QtTest. Before each row, init resets the fake
 * keytone and the dialog recorder and makes a new WindowTestFolder. Start then creates the windows
 * Form1 to Form13 and shows Form1. Tests act on Form1's controls and actions, then check its
 * fields, the settings file in the folder, the recorded keytone calls, and the dialogs the
 * recorder logged or answered from NextFileNames. The settings and list cases are table-driven
 * through their _data functions, and cleanup drops the folder after each row.
 */
#include "about_box.h"
#include "communication_room.h"
#include "fake_keytone.h"
#include "local_monthly_ranking_window.h"
#include "local_ranking_20_window.h"
#include "local_ranking_50_window.h"
#include "main_window.h"
#include "network_monthly_ranking_window.h"
#include "network_ranking_20_window.h"
#include "network_ranking_50_window.h"
#include "options_window.h"
#include "ranking_clear_window.h"
#include "score_sheet.h"
#include "send_score_window.h"
#include "settings_file.h"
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
#include <QClipboard>
#include <QGroupBox>
#include <QLayout>
#include <QRegularExpression>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <optional>
#include <thread>

namespace {
// The settings file a first start writes: eight CRLF lines, the first (the call sign) empty, then
// DE, SaveLogs, Mode, InitSpeed, MaxQSOs, Farnsworth and PCspec.
const QByteArray DefaultLines = "\r\nDE/on\r\nSaveLogs/off\r\nMode/PracticeA\r\nInitSpeed/25\r\nMaxQSOs/5\r\n"
                                "Farnsworth/on\r\nPCspec/high\r\n";
// Calls in the built-in list; start-up cases expect this count whenever the built-in list is
// loaded.
constexpr int BuiltInCallCount = 34893;

// Maps 1 to 13 onto the global windows; at() expects a number in that range.
Form* Window(int number)
{
    const QList<Form*> windows = {Form1, Form2, Form3,  Form4,  Form5,  Form6, Form7,
                                  Form8, Form9, Form10, Form11, Form12, Form13};
    return windows.at(number - 1);
}

// Collects the first argument of each recorded SetSamplingFreq call in order, so a start that sets
// the rate twice gives two values and fails the single-value checks.
QList<int> SamplingRates()
{
    QList<int> rates;
    for (const KeytoneCall& call : FakeKeytoneCallsOf("SetSamplingFreq"))
        rates << call.Arguments.at(0);
    return rates;
}

// The ten controls that follow the own call sign, enabled or not, as one text ("1" each when enabled).
QString OwnCallControls()
{
    // Widgets are tested with isEnabledTo(f), which ignores whether Form1 itself is enabled; the
    // three items tested with isEnabled are SendScore1 and the two Communication items. A digit's
    // place names its control, so "1111111011" has only UpDown3 off.
    const TForm1* f = Form1;
    const QList<bool> states = {f->Button1->isEnabledTo(f),     f->Edit1->isEnabledTo(f),
                                f->RadioGroup1->isEnabledTo(f), f->TrackBar1->isEnabledTo(f),
                                f->Label1->isEnabledTo(f),      f->Label3->isEnabledTo(f),
                                f->SendScore1->isEnabled(),     f->UpDown3->isEnabledTo(f),
                                f->Communication1->isEnabled(), f->Communication2->isEnabled()};
    QString text;
    for (bool on : states)
        text += on ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

const QString AllEnabled = QStringLiteral("1111111111");
const QString AllDisabled = QStringLiteral("0000000000");

// Names the mode box that Form1 shows, judged by each box's own state relative to Form1; an empty
// text means none of the three is shown.
QString VisibleModeBox()
{
    if (Form1->GroupBox1->isVisibleTo(Form1))
        return QStringLiteral("Practice A");
    if (Form1->GroupBox3->isVisibleTo(Form1))
        return QStringLiteral("Practice B");
    return Form1->GroupBox2->isVisibleTo(Form1) ? QStringLiteral("Score Board") : QString();
}

// Types the keys one at a time. A carriage return becomes Return, another control character
// becomes Ctrl plus its letter with the character as the event text (tab, 9, becomes Ctrl+I; line
// feed, 10, becomes Ctrl+J), and anything else is typed as text.
void TypeInto(QWidget* box, const QString& keys)
{
    for (QChar c : keys) {
        if (c == QLatin1Char('\r'))
            QTest::keyClick(box, Qt::Key_Return);
        else if (c.unicode() < 0x20) // another control character, typed as Ctrl and its letter
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key(Qt::Key_A + c.unicode() - 1), QString(c),
                                Qt::ControlModifier);
        else
            QTest::keyClicks(box, QString(c));
    }
}
} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each row: the keytone calls and recorded dialogs are emptied and a new folder is
    // made, so no call, dialog or file carries over.
    void init()
    {
        FakeKeytoneReset();
        dialogs.Clear();
        folder = std::make_unique<WindowTestFolder>();
    }
    // Drops the folder after each row; the windows are not touched here.
    void cleanup() { folder.reset(); }

    void windowsHaveTheirClassCaptionClientSizeAndBorder_data();
    void windowsHaveTheirClassCaptionClientSizeAndBorder();
    void controlsLieInsideTheirFrames_data();
    void controlsLieInsideTheirFrames();
    void firstStartInAnEmptyFolder();
    void settingsFileAtStartUp_data();
    void settingsFileAtStartUp();
    void settingsFileThatCannotBeWrittenEndsInTheErrorBox();
    void defaultCallSignEnablesPractice_data();
    void defaultCallSignEnablesPractice();
    void ownCallBox_data();
    void ownCallBox();
    void switchingLists();
    void cancelledOrUnusableListChangesNothing_data();
    void cancelledOrUnusableListChangesNothing();
    void busyCursorWhileTheListIsCounted();
    void doubleClickOnTheIndicatorOnlyWhileExternalListsMayBeOpened();
    void pickFromAnExternalList_data();
    void pickFromAnExternalList();
    void pickFromTheBuiltInList();
    void exitClosesTheMainWindow();
    void closingTheMainWindowEndsTheProgram();

private:
    // Creates the windows and shows Form1; it returns false if Form1 never becomes active, which
    // fails the row through QVERIFY.
    bool Start()
    {
        CreateWindows();
        Form1->show();
        return QTest::qWaitForWindowActive(Form1);
    }

    // Replaced for each row by init.
    std::unique_ptr<WindowTestFolder> folder;
    // Records error boxes and file dialogs; rows queue file names in NextFileNames for the open
    // dialog to return.
    DialogRecorder dialogs;
};

// One row per window: the class TForm<n>, the exact caption, the client size, and the title-bar
// buttons, where only Form1 has a minimise button.
void MainWindowTest::windowsHaveTheirClassCaptionClientSizeAndBorder_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QString>("buttons");
    const struct
    {
        int number;
        const char* caption;
        QSize client;
    } windows[] = {
        {1, "CW Velmo", {590, 299}},
        {2, "About CW Velmo", {266, 165}},
        {3, "Local Ranking 20", {526, 298}},
        {4, "Local Ranking 50 ", {526, 298}},
        {5, "Score Sheet", {278, 344}},
        {6, "Ranking Clear", {230, 81}},
        {7, "Send Score", {312, 320}},
        {8, "CW Velmo Options", {494, 178}},
        {9, "Monthly Ranking", {385, 303}},
        {10, "Network Ranking 20", {427, 303}},
        {11, "Network Ranking 50", {425, 301}},
        {12, "Communication Room", {590, 319}},
        {13, "Local Monthly Ranking", {526, 298}},
    };
    for (const auto& w : windows)
        QTest::addRow("Form%d", w.number)
            << w.number << QStringLiteral("TForm%1").arg(w.number) << QString::fromUtf8(w.caption) << w.client
            << (w.number == 1 ? "minimise close" : "close"); // the main window's single border, else dialog
}

void MainWindowTest::windowsHaveTheirClassCaptionClientSizeAndBorder()
{
    QFETCH(int, number);
    QFETCH(QString, className);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QFETCH(QString, buttons);
    QVERIFY(Start());
    Form* window = Window(number);
    QVERIFY(window);
    QCOMPARE(QString::fromLatin1(window->metaObject()->className()), className);
    QCOMPARE(window->windowTitle(), caption);
    // The client area is compared rather than the frame, so the expected size does not depend on
    // the platform's borders.
    QCOMPARE(window->Client()->size(), client);
    // After Start only the main window is visible.
    QCOMPARE(window->isVisible(), number == 1);

    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint)); // else the platform adds every button
    QStringList shown;
    if (flags.testFlag(Qt::WindowMinimizeButtonHint))
        shown << "minimise";
    if (flags.testFlag(Qt::WindowMaximizeButtonHint))
        shown << "maximise";
    if (flags.testFlag(Qt::WindowCloseButtonHint))
        shown << "close";
    QCOMPARE(shown.join(' '), buttons);
    // Activating the layout first lets it set the minimum and maximum sizes; equal sizes mean the
    // window cannot be resized.
    window->layout()->activate();
    QCOMPARE(window->minimumSize(), window->maximumSize()); // fixed size
}

void MainWindowTest::controlsLieInsideTheirFrames_data()
{
    QTest::addColumn<int>("number");
    // Rows for all thirteen windows.
    for (int number = 1; number <= 13; ++number)
        QTest::addRow("Form%d", number) << number;
}

// Every control of a group box lies inside the box's frame and clear of its title, and the title is whole:
// by the rectangles, and in the picture, where the frame lines and the title look the same with and without
// the controls.
void MainWindowTest::controlsLieInsideTheirFrames()
{
    QFETCH(int, number);
    QVERIFY(Start());
    Form* window = Window(number);
    // Shown and waited for so that the box pictures below are painted.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
        // The main window's three boxes share one place, one shown at a time.
        const bool shown = box->isVisible();
        // Shown for the check and set back from shown at the end of the loop.
        box->show();
        QCoreApplication::processEvents();
        const QString name =
            box->title().isEmpty() ? QStringLiteral("box at %1,%2").arg(box->x()).arg(box->y()) : box->title();
        // The option carries the title, the frame and the label, so the style works out the
        // rectangles as it would draw them, all in the box's coordinates.
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect inner =
            box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, box);
        const QRect frame = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box);
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        // The contents must lie inside the frame and must not be empty.
        QVERIFY2(frame.contains(inner) && !inner.isEmpty(), qPrintable(name));
        if (!box->title().isEmpty()) {
            QVERIFY2(box->rect().contains(title), qPrintable(name));
            // A title rectangle narrower than the text would clip it.
            QVERIFY2(title.width() >= box->fontMetrics().horizontalAdvance(box->title()), qPrintable(name));
            // The title must end above the contents, so no control placed in the contents can
            // cover it.
            QVERIFY2(title.bottom() < inner.top(), qPrintable(name));
        }
        QList<QWidget*> controls;
        // Only direct children are checked here; a nested box's own children are checked when the
        // outer loop reaches that box.
        for (QWidget* control : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QString where =
                QStringLiteral("%1: %2 at %3,%4 %5x%6")
                    .arg(name, control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                                               : control->objectName())
                    .arg(control->x())
                    .arg(control->y())
                    .arg(control->width())
                    .arg(control->height());
            control->ensurePolished(); // a self-sizing label takes its size then
            // A group box inside another may lie on its edge, its frame on the outer one's; its own inner
            // rectangle is what must lie inside.
            QRect rectangle = control->geometry();
            if (auto* inside = qobject_cast<QGroupBox*>(control)) {
                QStyleOptionGroupBox insideOption;
                insideOption.initFrom(inside);
                insideOption.text = inside->title();
                rectangle =
                    inside->style()
                        ->subControlRect(QStyle::CC_GroupBox, &insideOption, QStyle::SC_GroupBoxContents, inside)
                        .translated(inside->pos());
            }
            // Hidden controls are checked too; only the visible ones are hidden for the pictures.
            QVERIFY2(inner.contains(rectangle), qPrintable(where));
            if (control->isVisibleTo(box))
                controls << control;
        }
        // The frame's two lines and the title, pictured with and without the controls.
        const QImage with = box->grab().toImage();
        for (QWidget* control : controls)
            control->hide();
        const QImage without = box->grab().toImage();
        for (QWidget* control : controls)
            control->show();
        // A band two pixels deep inside the frame rectangle, plus the title, is the part the
        // controls must not paint over.
        QRegion edges = QRegion(frame).subtracted(QRegion(frame.adjusted(2, 2, -2, -2))).united(title);
        for (QWidget* control : controls)
            if (qobject_cast<QGroupBox*>(control))
                edges -= control->geometry(); // draws its own frame on the outer one's
        // Every pixel of that region must match in both pictures; a control drawn over the lines
        // or the title changes one here.
        for (const QRect& part : edges)
            for (int y = part.top(); y <= part.bottom(); ++y)
                for (int x = part.left(); x <= part.right(); ++x)
                    QVERIFY2(with.pixel(x, y) == without.pixel(x, y),
                             qPrintable(QStringLiteral("%1: drawn over at %2,%3").arg(name).arg(x).arg(y)));
        // Restores the box so the next box sees the window as it was.
        box->setVisible(shown);
    }
}

void MainWindowTest::firstStartInAnEmptyFolder()
{
    QVERIFY(Start());
    // With no settings file, start-up writes the defaults.
    QCOMPARE(folder->Read(SettingsFileName), DefaultLines);
    // The own call box shows its placeholder and holds the focus; with no call set, the ten
    // controls after it are off.
    QCOMPARE(Form1->Edit2->text(), QStringLiteral("PSE INPUT"));
    QCOMPARE(QApplication::focusWidget(), Form1->Edit2);
    QCOMPARE(OwnCallControls(), AllDisabled);
    QVERIFY(Form1->Options1->isEnabled());
    // The built-in list is in use, so the item that returns to it is off and the indicator reads
    // "Official" in 255, 0, 0.
    QVERIFY(!Form1->Officialspc1->isEnabled());
    QCOMPARE(Form1->Label17->text(), QStringLiteral("Official"));
    QCOMPARE(Form1->Label17->Color(), QColor(255, 0, 0));
    // PCspec/high sets one sampling rate, 22050.
    QCOMPARE(SamplingRates(), QList<int>{22050});
    QCOMPARE(Form1->CallCount, BuiltInCallCount);
    QVERIFY(Form1->OfficialList);
    QCOMPARE(Form1->ListFile, QStringLiteral("Official"));
    QVERIFY(Form1->Ready);
    QCOMPARE(VisibleModeBox(), QStringLiteral("Practice A"));
    QCOMPARE(Form1->TrackBar1->Position(), 25);
    QVERIFY(dialogs.Events.isEmpty());
}

void MainWindowTest::settingsFileAtStartUp_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::addColumn<QString>("modeBox");
    // RadioGroup1's index; by these rows PracticeA is 0, PracticeB 1, Trial20 2 and Trial50 3.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("addDe");
    QTest::addColumn<bool>("saveLogs");
    QTest::addColumn<bool>("farnsworth");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("speed"); // 0: not read, the controls stay at 25
    QTest::addColumn<int>("practiceBQsos");
    QTest::addColumn<int>("errors");

    const QByteArray eight = "QQ1ABC\r\nDE/off\r\nSaveLogs/on\r\nMode/PracticeB\r\nInitSpeed/30\r\nMaxQSOs/7\r\n"
                             "Farnsworth/off\r\nPCspec/low\r\n";
    // From one line, the rest is appended as the defaults; the call sign line is kept as written.
    QTest::newRow("one line: the call sign, completed")
        << QByteArray("QQ1ABC\r\n") << QByteArray("QQ1ABC") + DefaultLines << "Practice A" << 0 << true << false << true
        << 22050 << 0 << 0 << 0;
    // Mode/Trial50 opens the score board at index 3; InitSpeed is absent, so Run.Speed stays 0.
    QTest::newRow("four lines, completed")
        << QByteArray("QQ1ABC\r\nDE/off\r\nSaveLogs/on\r\nMode/Trial50\r\n")
        << QByteArray("QQ1ABC\r\nDE/off\r\nSaveLogs/on\r\nMode/Trial50\r\nInitSpeed/25\r\nMaxQSOs/5\r\n"
                      "Farnsworth/on\r\nPCspec/high\r\n")
        << "Score Board" << 3 << false << true << true << 22050 << 0 << 0 << 0;
    // A last line without CRLF still counts; the file is rewritten with its line end and the two
    // missing lines.
    QTest::newRow("six lines with an initial speed of 12, completed")
        << QByteArray("QQ1ABC\r\nDE/on\r\nSaveLogs/off\r\nMode/PracticeB\r\nInitSpeed/12\r\nMaxQSOs/7")
        << QByteArray("QQ1ABC\r\nDE/on\r\nSaveLogs/off\r\nMode/PracticeB\r\nInitSpeed/12\r\nMaxQSOs/7\r\n"
                      "Farnsworth/on\r\nPCspec/high\r\n")
        << "Practice B" << 1 << true << false << true << 22050 << 12 << 7 << 0;
    // All eight lines are read: DE off, logs on, Practice B, speed 30, 7 QSOs and no Farnsworth,
    // and low quality gives the 4000 rate.
    QTest::newRow("eight lines, all read, low quality")
        << eight << eight << "Practice B" << 1 << false << true << false << 4000 << 30 << 7 << 0;
    // A ninth, empty line after the eighth CRLF makes start-up ignore the file: every setting
    // keeps its default and the file is left as it was.
    QTest::newRow("nine lines: nothing read or added")
        << eight + "\r\n"
        << eight + "\r\n"
        << "Practice A" << 0 << true << false << true << 22050 << 0 << 0 << 0;
    // Keys and values must match in case: the mixed-case DE, SaveLogs, Mode and PCspec lines leave
    // their defaults, while InitSpeed/25 and MaxQSOs/5 are read.
    const QByteArray wrongCase = "QQ1ABC\r\nDE/Off\r\nSAVELOGS/ON\r\nmode/trial20\r\nInitSpeed/25\r\nMaxQSOs/5\r\n"
                                 "Farnsworth/on\r\nPCSPEC/LOW\r\n";
    QTest::newRow("case counts") << wrongCase << wrongCase << "Practice A" << 0 << true << false << true << 22050 << 25
                                 << 5 << 0;
    const QByteArray trial20 = "\r\nDE/on\r\nSaveLogs/off\r\nMode/Trial20\r\n";
    QTest::newRow("Mode/Trial20 opens on the score board")
        << trial20 << trial20 + "InitSpeed/25\r\nMaxQSOs/5\r\nFarnsworth/on\r\nPCspec/high\r\n"
        << "Score Board" << 2 << true << false << true << 22050 << 0 << 0 << 0;
    // InitSpeed 100 becomes 80 and MaxQSOs 150 becomes 99, while the file keeps the numbers as
    // written and only gains the two missing lines.
    const QByteArray outOfRange = "\r\nDE/on\r\nSaveLogs/off\r\nMode/PracticeA\r\nInitSpeed/100\r\nMaxQSOs/150\r\n";
    QTest::newRow("numbers out of range are brought within")
        << outOfRange << outOfRange + "Farnsworth/on\r\nPCspec/high\r\n"
        << "Practice A" << 0 << true << false << true << 22050 << 80 << 99 << 0;
    // InitSpeed/x gives one error box. DE/off and SaveLogs/on before it apply, Farnsworth/off and
    // PCspec/low after it do not, and nothing is added to the file.
    const QByteArray notANumber = "\r\nDE/off\r\nSaveLogs/on\r\nMode/PracticeA\r\nInitSpeed/x\r\nMaxQSOs/9\r\n"
                                  "Farnsworth/off\r\nPCspec/low\r\n";
    QTest::newRow("not a number: error box, the lines before it applied")
        << notANumber << notANumber << "Practice A" << 0 << false << true << true << 22050 << 0 << 0 << 1;
    // Unlike a missing file, an empty one is neither filled nor read: it stays empty and the
    // defaults hold.
    QTest::newRow("empty file stays empty")
        << QByteArray("") << QByteArray("") << "Practice A" << 0 << true << false << true << 22050 << 0 << 0 << 0;
}

void MainWindowTest::settingsFileAtStartUp()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, fileAfter);
    QFETCH(QString, modeBox);
    QFETCH(int, mode);
    QFETCH(bool, addDe);
    QFETCH(bool, saveLogs);
    QFETCH(bool, farnsworth);
    QFETCH(int, rate);
    QFETCH(int, speed);
    QFETCH(int, practiceBQsos);
    QFETCH(int, errors);
    // Written before Start so that start-up reads it.
    folder->Write(SettingsFileName, file);
    QVERIFY(Start());
    QCOMPARE(folder->Read(SettingsFileName), fileAfter);
    QCOMPARE(Form1->RadioGroup1->ItemIndex(), mode);
    QCOMPARE(VisibleModeBox(), modeBox);
    QCOMPARE(Form1->AddDe, addDe);
    QCOMPARE(Form1->SaveLogsOn, saveLogs);
    QCOMPARE(Form1->FarnsworthOn, farnsworth);
    QCOMPARE(SamplingRates(), QList<int>{rate});
    QCOMPARE(Form1->Run.Speed, speed);
    // With InitSpeed unread, the controls still show 25 while Run.Speed stays 0.
    const int shown = speed == 0 ? 25 : speed;
    QCOMPARE(Form1->TrackBar1->Position(), shown);
    QCOMPARE(Form1->UpDown1->Position(), shown);
    QCOMPARE(Form1->UpDown3->Position(), shown);
    QCOMPARE(Form1->Label3->text(), QString::number(shown));
    QCOMPARE(Form1->Label21->text(), QString::number(shown));
    // The keying rate is five times the speed read: 12 gives 60, and nothing read gives 0.
    QCOMPARE(Form1->Run.KeyingCpm, speed * 5);
    QCOMPARE(Form1->Run.PracticeBQsos, practiceBQsos);
    // A QSO count of 0 (not read) shows as 5 in the up-down and its label.
    QCOMPARE(Form1->UpDown2->Position(), practiceBQsos == 0 ? 5 : practiceBQsos);
    QCOMPARE(Form1->Label23->text(), QString::number(practiceBQsos == 0 ? 5 : practiceBQsos));
    QCOMPARE(Form1->Label9->text(), QStringLiteral("0 "));
    QCOMPARE(dialogs.Errors.size(), errors);
    // Whatever the file held, start-up went to its end.
    QCOMPARE(Form1->CallCount, BuiltInCallCount);
    QVERIFY(Form1->Ready);
}

void MainWindowTest::settingsFileThatCannotBeWrittenEndsInTheErrorBox()
{
    QVERIFY(QDir().mkdir(folder->Path(SettingsFileName))); // a folder where the file should be
    QVERIFY(Start());
    // The write ends in one error box, and start-up still completes with the default settings.
    QCOMPARE(dialogs.Errors.size(), 1);
    QCOMPARE(Form1->Edit2->text(), QStringLiteral("PSE INPUT"));
    QVERIFY(Form1->AddDe && Form1->FarnsworthOn && !Form1->SaveLogsOn);
    QCOMPARE(SamplingRates(), QList<int>{22050});
    QCOMPARE(Form1->CallCount, BuiltInCallCount);
    QVERIFY(Form1->Ready);
}

void MainWindowTest::defaultCallSignEnablesPractice_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("controls");
    QTest::addColumn<QString>("caption");
    // Each file's first line gives the call sign, and the controls that follow it depend on it.
    QTest::newRow("call sign") << QByteArray("QQ1ABC\r\n") << "QQ1ABC" << AllEnabled << "Score Board";
    // The own-call-sign test disables the Practice A arrows; start-up enables the rest whatever it said.
    QTest::newRow("blank in fourth place") << QByteArray("ABC D\r\n") << "ABC D"
                                           << "1111111011"
                                           << "Score Board";
    // CR-only line ends make the whole file line 0; its CRs never reach the call sign.
    QTest::newRow("CR-only line ends") << QByteArray("qq1x\ryz\r") << "qq1xyz" << AllEnabled << "Score Board";
    // Tab and escape are dropped from the call, so "QQ", "1" and "X" join as "QQ1X".
    QTest::newRow("tab and escape") << QByteArray("QQ\t1\x1bX\r\n") << "QQ1X" << AllEnabled << "Score Board";
}

void MainWindowTest::defaultCallSignEnablesPractice()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, call);
    QFETCH(QString, controls);
    QFETCH(QString, caption);
    folder->Write(SettingsFileName, file);
    QVERIFY(Start());
    QCOMPARE(Form1->Edit2->text(), call);
    QCOMPARE(OwnCallControls(), controls);
    // With a call set, the focus goes to the answer box Edit1 rather than the call box.
    QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
    // The score board shows the call with a trailing blank, in black.
    QCOMPARE(Form1->Label11->text(), call + QLatin1Char(' '));
    QCOMPARE(Form1->Label11->Color(), QColor(Qt::black));
    QCOMPARE(Form1->GroupBox2->title(), caption);
}

void MainWindowTest::ownCallBox_data()
{
    // clear means select and delete the box's text first; typed goes through TypeInto and pasted
    // through the clipboard and Ctrl+V; boardCall is Label11's text.
    QTest::addColumn<bool>("clear");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("controls");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("boardCall");
    QTest::addColumn<bool>("answerHasFocus");
    // Without clearing, Enter and a blank leave the placeholder and its disabled controls, and the
    // frame caption stays the program's title while no call is set.
    QTest::newRow("placeholder, Enter stays") << false << "\r"
                                              << ""
                                              << "PSE INPUT" << AllDisabled << " CW Velmo "
                                              << "" << false;
    QTest::newRow("placeholder, blank dropped") << false << " "
                                                << ""
                                                << "PSE INPUT" << AllDisabled << " CW Velmo "
                                                << "" << false;
    QTest::newRow("one letter") << true << "q"
                                << ""
                                << "Q" << AllEnabled << "Score Board"
                                << "Q " << false;
    // An empty box turns every control off; the board call is a lone blank.
    QTest::newRow("everything deleted") << true << ""
                                        << ""
                                        << "" << AllDisabled << " CW Velmo "
                                        << " " << false;
    // Typed letters come out in capitals, and "-", ".", "," and "@" are dropped.
    QTest::newRow("punctuation dropped, slash and underscore kept") << true << "qq1-.,@/p_"
                                                                    << ""
                                                                    << "QQ1/P_" << AllEnabled << "Score Board"
                                                                    << "QQ1/P_ " << false;
    QTest::newRow("Enter once set moves to the answer box") << true << "qq1\r"
                                                            << ""
                                                            << "QQ1" << AllEnabled << "Score Board"
                                                            << "QQ1 " << true;
    QTest::newRow("blank once set moves to the answer box") << true << "qq1 "
                                                            << ""
                                                            << "QQ1" << AllEnabled << "Score Board"
                                                            << "QQ1 " << true;
    // A pasted placeholder is shown in capitals and put on the score board, yet the controls stay
    // off.
    QTest::newRow("pasted placeholder is taken but not set") << true << ""
                                                             << "pse input"
                                                             << "PSE INPUT" << AllDisabled << "Score Board"
                                                             << "PSE INPUT " << false;
    // A blank in the third place keeps every control on, while one in the fourth place at start-up
    // turns UpDown3 off.
    QTest::newRow("pasted blank in third place is set") << true << ""
                                                        << "ab cd"
                                                        << "AB CD" << AllEnabled << "Score Board"
                                                        << "AB CD " << false;
    // The call sign goes into the lines of the record files: no line break or other control gets in.
    QTest::newRow("pasted line breaks dropped") << true << ""
                                                << "qq1x\r\nyz\r\n"
                                                << "QQ1XYZ" << AllEnabled << "Score Board"
                                                << "QQ1XYZ " << false;
    // Tab, escape, the line separator U+2028 and DEL are dropped; the blank stays.
    QTest::newRow("pasted controls dropped, blank kept") << true << ""
                                                         << "\tab\x1b c\u2028d\x7f"
                                                         << "AB CD" << AllEnabled << "Score Board"
                                                         << "AB CD " << false;
    // What the box shows is what the files keep: no character the code page cannot hold.
    QTest::newRow("pasted accented letters dropped") << true << ""
                                                     << "qq\u00e91x\u00f8yz"
                                                     << "QQ1XYZ" << AllEnabled << "Score Board"
                                                     << "QQ1XYZ " << false;
    // TypeInto sends these as Ctrl+J and Ctrl+I, and the box drops both.
    QTest::newRow("typed line feed and tab dropped") << true << "qq1x\n\tyz"
                                                     << ""
                                                     << "QQ1XYZ" << AllEnabled << "Score Board"
                                                     << "QQ1XYZ " << false;
}

void MainWindowTest::ownCallBox()
{
    QFETCH(bool, clear);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    QFETCH(QString, controls);
    QFETCH(QString, caption);
    QFETCH(QString, boardCall);
    QFETCH(bool, answerHasFocus);
    QVERIFY(Start());
    UpperCaseEdit* box = Form1->Edit2;
    // Select all and then Backspace, so the row starts from an empty box rather than the
    // placeholder.
    if (clear) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
    }
    TypeInto(box, typed);
    if (!pasted.isEmpty()) {
        QApplication::clipboard()->setText(pasted);
        // Pasted through the box's own Ctrl+V, so the box's filtering sees the pasted text.
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(box->text(), text);
    QCOMPARE(OwnCallControls(), controls);
    QCOMPARE(Form1->GroupBox2->title(), caption);
    QCOMPARE(Form1->Label11->text(), boardCall);
    // The cast gives both branches of the conditional one pointer type.
    QCOMPARE(QApplication::focusWidget(), answerHasFocus ? static_cast<QWidget*>(Form1->Edit1) : box);
}

void MainWindowTest::switchingLists()
{
    QByteArray lines;
    // 100 calls, QQ0ABC to QQ99ABC, so the count shows that this list, not the built-in one, is in
    // use.
    for (int i = 0; i < 100; ++i)
        lines += "QQ" + QByteArray::number(i) + "ABC\r\n";
    folder->Write(QStringLiteral("contest.spc"), lines);
    QVERIFY(Start());
    const QString folderBefore = QDir::currentPath();
    // The recorder returns this name when the open dialog asks for one.
    dialogs.NextFileNames << folder->Path(QStringLiteral("contest.spc"));
    Form1->Openspc1->trigger();
    // Exactly one open dialog, with its title and filter as the recorder logs them.
    QCOMPARE(dialogs.Events, QStringList{QStringLiteral("open Super Check for Vorp (*.spc)|.")});
    QCOMPARE(Form1->CallCount, 100);
    QVERIFY(!Form1->OfficialList);
    QCOMPARE(Form1->ListFile, folder->Path(QStringLiteral("contest.spc")));
    // The indicator shows only the file name, in the colour 0, 0, 128.
    QCOMPARE(Form1->Label17->text(), QStringLiteral("contest.spc"));
    QCOMPARE(Form1->Label17->Color(), QColor(0, 0, 128));
    QVERIFY(Form1->Officialspc1->isEnabled());
    // Choosing the file leaves the current folder unchanged.
    QCOMPARE(QDir::currentPath(), folderBefore);

    // Back to the built-in list: the count, the flag, the name and the red indicator return, and
    // the item turns off again.
    Form1->Officialspc1->trigger();
    QCOMPARE(Form1->CallCount, BuiltInCallCount);
    QVERIFY(Form1->OfficialList);
    QCOMPARE(Form1->ListFile, QStringLiteral("Official"));
    QCOMPARE(Form1->Label17->text(), QStringLiteral("Official"));
    QCOMPARE(Form1->Label17->Color(), QColor(255, 0, 0));
    QVERIFY(!Form1->Officialspc1->isEnabled());
}

void MainWindowTest::cancelledOrUnusableListChangesNothing_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: the dialog is cancelled
    QTest::addColumn<int>("errors");
    QTest::newRow("cancelled") << QByteArray() << 0;
    QTest::newRow("only comments and empty lines") << QByteArray(";list\r\n\r\n; end\r\n") << 1;
    QTest::newRow("no lines at all") << QByteArray("") << 1;
}

void MainWindowTest::cancelledOrUnusableListChangesNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(int, errors);
    QVERIFY(Start());
    // A file is written and named only for the error rows, so the cancelled row queues no name;
    // the "no lines at all" row is written even though its file is empty.
    if (errors > 0) {
        folder->Write(QStringLiteral("bad.spc"), file);
        dialogs.NextFileNames << folder->Path(QStringLiteral("bad.spc"));
    }
    Form1->Openspc1->trigger();
    // A file with no calls gives one error box, and the built-in list stays in force.
    QCOMPARE(dialogs.Errors.size(), errors);
    QVERIFY(Form1->OfficialList);
    QCOMPARE(Form1->CallCount, BuiltInCallCount);
    QCOMPARE(Form1->Label17->text(), QStringLiteral("Official"));
    QVERIFY(!Form1->Officialspc1->isEnabled());
    // No override cursor is left behind, including after an error.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// The list comes through a pipe here, so that its writer can look at the cursor while the window waits for
// the rest of the list; the window is held in the reading meanwhile and touches nothing.
void MainWindowTest::busyCursorWhileTheListIsCounted()
{
    QVERIFY(Start());
    const QString pipe = folder->Path(QStringLiteral("slow.spc"));
    // A FIFO: opening it for writing blocks until the window opens it for reading.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::optional<Qt::CursorShape> shapeWhileCounting;
    std::thread writer([&] {
        QFile file(pipe);
        if (!file.open(QIODevice::WriteOnly)) // returns once the window has opened the list for reading
            return;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        // Read while the window is still held in reading, since the rest of the list is not yet
        // written; no override cursor counts as the arrow.
        shapeWhileCounting = cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
        // The three lines, the ";" line among them, give a count of 3; the file closes as the
        // lambda returns, which ends the window's reading.
        file.write("QQ1ABC\r\n;\r\nQQ2XYZ\r\n");
    });
    dialogs.NextFileNames << pipe;
    Form1->Openspc1->trigger();
    // Joined only after trigger has returned.
    writer.join();
    // If the writer never opened the pipe, the optional stays empty and this comparison fails.
    QCOMPARE(shapeWhileCounting, std::optional<Qt::CursorShape>(Qt::WaitCursor));
    QCOMPARE(Form1->CallCount, 3);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void MainWindowTest::doubleClickOnTheIndicatorOnlyWhileExternalListsMayBeOpened()
{
    QVERIFY(Start());
    // A double-click on the list indicator opens the dialog, and the recorder logs it.
    QTest::mouseDClick(Form1->Label17, Qt::LeftButton);
    QCOMPARE(dialogs.Events.size(), 1);
    Form1->Openspc1->setEnabled(false); // as during a run
    QTest::mouseDClick(Form1->Label17, Qt::LeftButton);
    // Still one: with Openspc1 off, the double-click opens nothing.
    QCOMPARE(dialogs.Events.size(), 1);
}

void MainWindowTest::pickFromAnExternalList_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("call");
    // The call is its line up to the first blank, kept as written, so a leading blank gives an
    // empty call; comment lines (";") and empty lines are skipped.
    QTest::newRow("fields after the call") << QByteArray("QQ1ABC 599 001\r\n") << "QQ1ABC";
    QTest::newRow("no blank") << QByteArray("QQ1ABC") << "QQ1ABC";
    QTest::newRow("lower case kept") << QByteArray("qq1abc\r\n") << "qq1abc";
    QTest::newRow("blank first: empty call") << QByteArray(" QQ1ABC\r\n") << "";
    QTest::newRow("comments and empty lines around one call")
        << QByteArray(";head\r\n\r\nQQ1ABC\r\n;tail\r\n\r\n") << "QQ1ABC";
}

void MainWindowTest::pickFromAnExternalList()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, call);
    folder->Write(QStringLiteral("list.spc"), file);
    QVERIFY(Start());
    dialogs.NextFileNames << folder->Path(QStringLiteral("list.spc"));
    Form1->Openspc1->trigger();
    // A one-call list makes every pick that call; twenty picks make a stray pick from elsewhere
    // likely to show.
    for (int i = 0; i < 20; ++i) {
        Form1->PickTrueCall();
        QCOMPARE(Form1->Run.TrueCall, call);
        // CallLen must follow the picked call, including 0 for the empty one.
        QCOMPARE(Form1->Run.CallLen, call.size());
    }
}

void MainWindowTest::pickFromTheBuiltInList()
{
    QVERIFY(Start());
    // Built-in calls are 3 to 12 capitals, digits or slashes.
    const QRegularExpression callSign(QStringLiteral("^[A-Z0-9/]{3,12}$"));
    for (int i = 0; i < 20; ++i) {
        Form1->PickTrueCall();
        QVERIFY2(callSign.match(Form1->Run.TrueCall).hasMatch(), qPrintable(Form1->Run.TrueCall));
        QCOMPARE(Form1->Run.CallLen, Form1->Run.TrueCall.size());
    }
}

void MainWindowTest::exitClosesTheMainWindow()
{
    QVERIFY(Start());
    // The button and the Exit action each hide the window; it is shown again in between so the
    // action is checked from a visible window.
    Form1->Button3->click();
    QVERIFY(!Form1->isVisible());
    Form1->show();
    Form1->Exit1->trigger();
    QVERIFY(!Form1->isVisible());
}

void MainWindowTest::closingTheMainWindowEndsTheProgram()
{
    QVERIFY(Start());
    Form2->show(); // another window left open does not keep the program running
    // Clicked from inside the event loop once exec has started, so that closing the window can end
    // that loop.
    QTimer::singleShot(0, Form1, [] { Form1->Button3->click(); });
    QTimer::singleShot(10000, qApp, [] { QApplication::exit(1); }); // only if the loop did not end
    // 0 means the loop ended because Form1 closed, with Form2 still open.
    QCOMPARE(QApplication::exec(), 0);
}

// Provides main for these rows; the .moc include builds the meta-object code for the Q_OBJECT
// class declared in this file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
