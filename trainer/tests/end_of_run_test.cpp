#include "best_score_file.h"
#include "clock.h"
#include "fake_keytone.h"
#include "grade_table.h"
#include "local_ranking_20_window.h"
#include "main_window.h"
#include "program.h"
#include "random.h"
#include "score_sheet.h"
#include "settings_file.h"
#include "text_lines.h"
#include "ui/buttons.h"
#include "ui/dialog_recorder.h"
#include "ui/guard.h"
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
#include <QDir>
#include <QGroupBox>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <functional>

namespace {
const QStringList RunRows = {
    QStringLiteral(" 1 QQ1AAA    QQ1AAA     25 1500 Great!!"), QStringLiteral("            ........"),
    QStringLiteral(" 2 QQ2BBB    QQ2BB      26    0 Bad..."), QStringLiteral("            ......X ")};

QStringList FilesHere()
{
    return QDir::current().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QWidgetList RunLockedControls()
{
    const TForm1* f = Form1;
    return {f->Button1, f->RadioGroup1, f->Edit2,   f->TrackBar1, f->Label1,  f->Label3,  f->UpDown3, f->TrackBar2,
            f->Label14, f->Label20,     f->Label21, f->Label22,   f->Label23, f->UpDown1, f->UpDown2};
}

// The state GO leaves behind for a run of 20 answers, with the keying poll running and the answer box
// focused: what the end of a run starts from.
void PrepareFinishedRun(int mode)
{
    TForm1* f = Form1;
    f->RadioGroup1->SetItemIndex(mode);
    for (QWidget* control : RunLockedControls())
        control->setEnabled(false);
    f->Button2->setEnabled(true);
    f->Officialspc1->setEnabled(false);
    f->Openspc1->setEnabled(false);
    f->Options1->setEnabled(false);
    f->Label25->setText(QStringLiteral("FW"));
    f->Label24->setText(QStringLiteral("FW"));
    f->Timer1->start();
    f->Edit1->setFocus();
    f->ListBox1->addItems(RunRows);

    RunState& run = f->Run;
    run.QsoIndex = 20;
    run.AnswerCount = 20;
    run.QsoLimit = 20;
    run.Speed = 28;
    run.KeyingCpm = 140;
    run.Pitch = 777;
    run.ToneVolume = 90;
    run.RunScore = 75000;
    run.MaxSpeed = 45;
    run.MaxCombo = 7;
    run.Combo = 0;
    run.GreatCount = 15;
    run.SoSoCount = 2;
    run.BadCount = 2;
    run.TerribleCount = 1;
}

// A character the call does not hold, to make a wrong answer of a known kind.
QString NotIn(const QString& call)
{
    for (QChar c : QStringLiteral("ZXJ9Q0"))
        if (!call.contains(c))
            return QString(c);
    return QStringLiteral("W");
}

// A Trial (20QSOs) run on the built-in list with logs on, played through the answer box from its first
// Enter: `calls` calls, each answered with what `answerOf` makes of the call number and the true call.
void PlayTrial20(int calls, const std::function<QString(int, const QString&)>& answerOf)
{
    TForm1* f = Form1;
    f->RadioGroup1->SetItemIndex(2);
    f->SaveLogsOn = true;
    SetRandomSeed(20110315);
    FakeKeytoneReset();

    QTest::keyClick(f->Edit1, Qt::Key_Return);
    QCOMPARE(f->Run.QsoIndex, 1);
    for (int call = 1; call <= calls; ++call) {
        QTest::keyClicks(f->Edit1, answerOf(call, f->Run.TrueCall));
        QTest::keyClick(f->Edit1, Qt::Key_Return);
        QCOMPARE(f->ListBox1->count(), 2 * call);
    }
}

// Greats raise the speed by 2, so-so lowers it by 2, Terrible by 4: calls 1-4 Great from 25 WPM, call 5
// so-so at 33, calls 6-9 Great from 31, call 10 Terrible at 39, calls 11-19 Great from 35 to 51, call 20
// Bad at 53.
void PlayTrial20Run()
{
    PlayTrial20(20, [](int call, const QString& trueCall) {
        if (call == 5)
            return trueCall.chopped(1) + NotIn(trueCall);
        if (call == 10)
            return QString();
        if (call == 20)
            return trueCall.left(2) + NotIn(trueCall) + NotIn(trueCall);
        return trueCall;
    });
}

// Calls 1-22 Great from 25 WPM, past the limit of 20; call 23 Terrible at 69 ends the run.
void PlayPerfectTrial20RunPastItsLimit()
{
    PlayTrial20(23, [](int call, const QString& trueCall) { return call < 23 ? trueCall : QString(); });
}

// The key handler's guard, which the end of a run runs inside.
void EndTheRun()
{
    RunGuarded([] { Form1->EndOfRun(); });
}
} // namespace

class EndOfRunTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FakeKeytoneReset();
        dialogs.Clear();
        folder = std::make_unique<WindowTestFolder>();
        SetNow(QDateTime(QDate(2011, 3, 15), QTime(10, 0)));
        folder->Write(QStringLiteral("MASTER.spc"), "QQ1AAA\r\nQQ2BBB\r\n");
        CreateWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->Edit2->setText(QStringLiteral("QQ1ABC/P"));
    }
    void cleanup()
    {
        folder.reset();
        SetNow(QDateTime());
    }

    void finishedRun_data();
    void finishedRun();
    void failureEndsTheHandler_data();
    void failureEndsTheHandler();
    void playsAWholeTrial20Run();
    void ownCallWithControlCharactersKeepsTheRecordsWhole_data();
    void ownCallWithControlCharactersKeepsTheRecordsWhole();
    void callSignStartingWithAColonNamesPlainFiles();
    void fullDiskLosesNoRecord_data();
    void fullDiskLosesNoRecord();
    void failedEndEndsTheRunAtTheNextAnswer_data();
    void failedEndEndsTheRunAtTheNextAnswer();
    void modeChangeAfterAFailedEndStartsAFreshRun();

private:
    std::unique_ptr<WindowTestFolder> folder;
    DialogRecorder dialogs;
};

void EndOfRunTest::finishedRun_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("externalList");
    QTest::addColumn<bool>("saveLogs");
    QTest::addColumn<int>("startResult");
    QTest::addColumn<QString>("rank");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("rankingFile"); // empty: none
    QTest::addColumn<QByteArray>("rankingBytes");
    QTest::addColumn<QString>("bestFile"); // empty: none, and the label hidden

    QTest::newRow("Trial 20 on the built-in list, logs on")
        << 2 << false << true << 1000 << "A+ "
        << "75000"
        << "7"
        << "20.txt" << QByteArray("75000,2011/03/15,QQ1ABC/P,45,Official,\r\n") << "QQ1ABC20.zrt";
    QTest::newRow("Monthly on an external list, logs off")
        << 4 << true << false << 1000 << "A- "
        << "75000"
        << "7"
        << "monthly.txt" << QByteArray("75000,2011/03/15,QQ1ABC/P,45,MASTER.spc,\r\n") << QString();
    QTest::newRow("Practice B, logs on, the keyer refusing the AR") << 1 << false << true << -2 << "---"
                                                                    << "---"
                                                                    << "---" << QString() << QByteArray() << QString();
}

void EndOfRunTest::finishedRun()
{
    QFETCH(int, mode);
    QFETCH(bool, externalList);
    QFETCH(bool, saveLogs);
    QFETCH(int, startResult);
    QFETCH(QString, rank);
    QFETCH(QString, score);
    QFETCH(QString, combo);
    QFETCH(QString, rankingFile);
    QFETCH(QByteArray, rankingBytes);
    QFETCH(QString, bestFile);
    if (externalList) {
        dialogs.NextFileNames << folder->Path(QStringLiteral("MASTER.spc"));
        Form1->Openspc1->trigger();
        QVERIFY(!Form1->OfficialList);
    }
    Form1->SaveLogsOn = saveLogs;
    PrepareFinishedRun(mode);
    QStringList expectedFiles = FilesHere();
    FakeKeytoneReset();
    FakeKeytoneSetStartResult(startResult);
    dialogs.Clear();

    EndTheRun();

    const std::vector<KeytoneCall> starts = FakeKeytoneCallsOf("StartCW");
    QCOMPARE(starts.size(), size_t(1));
    QCOMPARE(starts[0].Text, std::string("[AR] "));
    QCOMPARE(starts[0].Arguments, (std::vector<int>{777, 90, 140, 100}));

    TForm1* f = Form1;
    for (QWidget* control : RunLockedControls())
        QVERIFY2(control->isEnabledTo(f), qPrintable(control->metaObject()->className()));
    QVERIFY(!f->Button2->isEnabledTo(f));
    QCOMPARE(f->focusWidget(), nullptr);
    QCOMPARE(f->Officialspc1->isEnabled(), externalList);
    QVERIFY(f->Openspc1->isEnabled());
    QVERIFY(f->Options1->isEnabled());
    QVERIFY(f->Edit1->isEnabledTo(f));
    QVERIFY(!f->Timer1->isActive());
    QCOMPARE(f->Label25->text(), QString());
    QCOMPARE(f->Label24->text(), QString());

    QVERIFY(Form5->isVisible());
    const QStringList sheet = {Form5->Labe1->text(),  Form5->Label2->text(), Form5->Label15->text(),
                               Form5->Label3->text(), Form5->Label4->text(), Form5->Label5->text(),
                               Form5->Label6->text(), Form5->Label7->text(), Form5->GroupBox1->title()};
    QCOMPARE(sheet, (QStringList{rank, score, "45", combo, "15", "2", "2", "1", " QQ1ABC/P "}));
    QCOMPARE(Form5->Label1->isVisibleTo(Form5), !bestFile.isEmpty());

    if (!rankingFile.isEmpty()) {
        QCOMPARE(folder->Read(rankingFile), rankingBytes);
        expectedFiles << rankingFile;
    }
    if (!bestFile.isEmpty())
        expectedFiles << bestFile;
    if (saveLogs) {
        QCOMPARE(folder->Read(QStringLiteral("QQ1ABC1.log")), RunRows.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        expectedFiles << QStringLiteral("QQ1ABC1.log");
    }
    expectedFiles.sort();
    QCOMPARE(FilesHere(), expectedFiles);

    QCOMPARE(f->ListBox1->Items(), RunRows);
    const RunState& run = f->Run;
    const QList<int> cleared = {run.QsoIndex, run.AnswerCount,   run.RunScore, run.GreatCount, run.SoSoCount,
                                run.BadCount, run.TerribleCount, run.Combo,    run.MaxCombo,   run.MaxSpeed};
    QCOMPARE(cleared, QList<int>(cleared.size(), 0));
    QCOMPARE((QList<int>{run.Speed, run.KeyingCpm, run.Pitch, run.ToneVolume}), (QList<int>{28, 140, 777, 90}));
    QVERIFY(dialogs.Events.isEmpty());
}

void EndOfRunTest::failureEndsTheHandler_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("folderName"); // a folder where a file is to be written
    QTest::addColumn<QString>("fileName");   // a file there before the run ends
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<int>("logsBefore");
    QTest::addColumn<QString>("error"); // empty: any message
    QTest::addColumn<bool>("rankingWritten");
    QTest::addColumn<bool>("logWritten");
    QTest::addColumn<bool>("reset");

    QTest::newRow("ranking file cannot be written: no log, no reset")
        << 2 << "20.txt" << QString() << QByteArray() << 0 << QString() << false << false << false;
    QTest::newRow("monthly first date not a number: no line, no log, no reset")
        << 4 << QString() << "monthly.txt" << QByteArray("1,x/3/5,QQ1ABC,1,Official,\r\n") << 0
        << "'x' is not a valid integer value." << false << false << false;
    QTest::newRow("run log cannot be written: ranking line kept, no reset")
        << 2 << "QQ1ABC1000.log" << QString() << QByteArray() << 999 << QString() << true << false << false;
    // A failure inside the sheet's show ends only the show: the end of the run goes on.
    QTest::newRow("damaged best-score file: the run still ends")
        << 2 << QString() << "QQ1ABC20.zrt" << QByteArray("QQ1ABC\r\n") << 0 << "List index out of bounds (5)" << true
        << true << true;
}

void EndOfRunTest::failureEndsTheHandler()
{
    QFETCH(int, mode);
    QFETCH(QString, folderName);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, fileBytes);
    QFETCH(int, logsBefore);
    QFETCH(QString, error);
    QFETCH(bool, rankingWritten);
    QFETCH(bool, logWritten);
    QFETCH(bool, reset);
    if (!folderName.isEmpty())
        QVERIFY(QDir().mkdir(folderName));
    if (!fileName.isEmpty())
        folder->Write(fileName, fileBytes);
    for (int n = 1; n <= logsBefore; ++n)
        folder->Write(QStringLiteral("QQ1ABC%1.log").arg(n), "old\r\n");
    Form1->SaveLogsOn = true;
    PrepareFinishedRun(mode);

    EndTheRun();

    QCOMPARE(dialogs.Errors.size(), 1);
    if (!error.isEmpty())
        QCOMPARE(dialogs.Errors.at(0), error);
    QVERIFY(Form5->isVisible());
    QCOMPARE(Form5->Label2->text(), QStringLiteral("75000"));
    QVERIFY(Form1->Button1->isEnabledTo(Form1));

    const QString rankingFile = mode == 4 ? QStringLiteral("monthly.txt") : QStringLiteral("20.txt");
    const QByteArray line = "75000,2011/03/15,QQ1ABC/P,45,Official,\r\n";
    QCOMPARE(folder->Read(rankingFile).endsWith(line), rankingWritten);
    const QString log = logsBefore == 999 ? QStringLiteral("QQ1ABC1000.log") : QStringLiteral("QQ1ABC1.log");
    QCOMPARE(QFileInfo(log).isFile(), logWritten);
    if (fileName == rankingFile)
        QCOMPARE(folder->Read(fileName), fileBytes);

    QCOMPARE(Form1->Run.QsoIndex, reset ? 0 : 20);
    QCOMPARE(Form1->Run.RunScore, reset ? 0 : 75000);
    QCOMPARE(Form1->Run.GreatCount, reset ? 0 : 15);
    QCOMPARE(Form1->UpDown1->isEnabledTo(Form1), reset);
    QCOMPARE(Form1->Label23->isEnabledTo(Form1), reset);
}

// A whole run as the user plays it: Enter starts it, each answer is typed and entered, and the twentieth
// ends it with the sheet, the best score, the ranking line and the log.
void EndOfRunTest::playsAWholeTrial20Run()
{
    TForm1* f = Form1;
    dialogs.Clear();
    PlayTrial20Run();
    if (QTest::currentTestFailed())
        return;

    QVERIFY(dialogs.Errors.isEmpty());
    QCOMPARE(dialogs.Sleeps, QList<int>(20, 300));
    QVERIFY(Form5->isVisible());
    const QString score = Form5->Label2->text();
    QCOMPARE(f->Label9->text(), score + QStringLiteral(" "));
    const QStringList sheet = {Form5->Labe1->text(),  Form5->Label15->text(),   Form5->Label3->text(),
                               Form5->Label4->text(), Form5->Label5->text(),    Form5->Label6->text(),
                               Form5->Label7->text(), Form5->GroupBox1->title()};
    QCOMPARE(sheet,
             (QStringList{Grade(RunMode::Trial20, score.toInt()), "51", "9", "17", "1", "1", "1", " QQ1ABC/P "}));

    const std::vector<KeytoneCall> starts = FakeKeytoneCallsOf("StartCW");
    QCOMPARE(starts.size(), size_t(21));
    QCOMPARE(starts.back().Text, std::string("[AR] "));
    const std::vector<int>& lastCall = starts[19].Arguments;
    QCOMPARE(starts.back().Arguments, (std::vector<int>{lastCall[0], lastCall[1], 250, 100}));

    QVERIFY(Form5->Label1->isVisibleTo(Form5));
    const QStringList best = LoadLines(QStringLiteral("QQ1ABC20.zrt"));
    QCOMPARE(best.value(0), QStringLiteral("QQ1ABC/P"));
    QCOMPARE(StoredBestScore(best), score.toInt());
    QCOMPARE(best.mid(9), (QStringList{"[" + score + " Pts.]", "[51 WPM]"}));
    QCOMPARE(folder->Read(QStringLiteral("20.txt")), (score + ",2011/03/15,QQ1ABC/P,51,Official,\r\n").toLatin1());
    QCOMPARE(folder->Read(QStringLiteral("QQ1ABC1.log")),
             f->ListBox1->Items().join(QStringLiteral("\r\n")).toLatin1() + "\r\n");

    QCOMPARE(f->Run.QsoIndex, 0);
    QVERIFY(f->Button1->isEnabledTo(f));
    QVERIFY(!f->Button2->isEnabledTo(f));
}

// How the own call sign reached the box.
using OwnCallEntry = std::function<void(WindowTestFolder&)>;
Q_DECLARE_METATYPE(OwnCallEntry)

void EndOfRunTest::ownCallWithControlCharactersKeepsTheRecordsWhole_data()
{
    QTest::addColumn<OwnCallEntry>("entry");
    const auto clearBox = [] {
        Form1->Edit2->selectAll();
        QTest::keyClick(Form1->Edit2, Qt::Key_Backspace);
    };
    QTest::newRow("pasted with CR LF line breaks") << OwnCallEntry([clearBox](WindowTestFolder&) {
        clearBox();
        QApplication::clipboard()->setText(QStringLiteral("qq1x\r\nyz\r\n"));
        QTest::keyClick(Form1->Edit2, Qt::Key_V, Qt::ControlModifier);
    });
    QTest::newRow("typed with a line feed (Ctrl+J)") << OwnCallEntry([clearBox](WindowTestFolder&) {
        clearBox();
        QTest::keyClicks(Form1->Edit2, QStringLiteral("qq1x"));
        QTest::sendKeyEvent(QTest::Click, Form1->Edit2, Qt::Key_J, QStringLiteral("\n"), Qt::ControlModifier);
        QTest::keyClicks(Form1->Edit2, QStringLiteral("yz"));
    });
    QTest::newRow("settings file with CR-only line ends") << OwnCallEntry([](WindowTestFolder& folder) {
        DestroyWindows();
        folder.Write(SettingsFileName, "QQ1X\rYZ\r");
        CreateWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    });
}

// An own call sign that came with line breaks is one line in every record: the ranking line, the
// best-score file and the run log stand whole, and the ranking window reads them back.
void EndOfRunTest::ownCallWithControlCharactersKeepsTheRecordsWhole()
{
    QFETCH(OwnCallEntry, entry);
    entry(*folder);
    if (QTest::currentTestFailed())
        return;
    const QString call = QStringLiteral("QQ1XYZ");
    QCOMPARE(Form1->Edit2->text(), call);
    dialogs.Clear();
    PlayTrial20Run();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(dialogs.Errors.isEmpty());
    const QString score = Form5->Label2->text();

    QCOMPARE(FilesHere(), (QStringList{"20.txt", "MASTER.spc", "QQ1XYZ1.log", "QQ1XYZ20.zrt", "cw_velmo.ini"}));
    QCOMPARE(folder->Read(QStringLiteral("20.txt")), (score + ",2011/03/15," + call + ",51,Official,\r\n").toLatin1());
    const QByteArray best = folder->Read(QStringLiteral("QQ1XYZ20.zrt"));
    QCOMPARE(best.count("\r\n"), 11);
    QCOMPARE(best.count('\r'), 11);
    QCOMPARE(best.count('\n'), 11);
    const QStringList bestLines = LoadLines(QStringLiteral("QQ1XYZ20.zrt"));
    QCOMPARE(bestLines.value(0), call);
    QCOMPARE(StoredBestScore(bestLines), score.toInt());
    QCOMPARE(folder->Read(QStringLiteral("QQ1XYZ1.log")),
             Form1->ListBox1->Items().join(QStringLiteral("\r\n")).toLatin1() + "\r\n");

    Form1->N20QSOs1->trigger();
    QVERIFY(dialogs.Errors.isEmpty());
    QVERIFY(Form3->isVisible());
    QCOMPARE(Form3->ListBox1->count(), 1);
}

// Qt reads a name beginning with ":" as one of its resources: such a call's files must still be the plain
// files of the folder, found again by the next run.
void EndOfRunTest::callSignStartingWithAColonNamesPlainFiles()
{
    TForm1* f = Form1;
    f->Edit2->setText(QStringLiteral(":QQ1ABC"));
    dialogs.Clear();
    PlayTrial20Run();
    if (QTest::currentTestFailed())
        return;
    const QString best = Form5->Label2->text();
    QVERIFY(Form5->Label1->isVisibleTo(Form5));
    // (The folder's helper reads a name beginning with ":" only behind "./".)
    const QByteArray bestFile = folder->Read(QStringLiteral("./:QQ1ABC20.zrt"));
    const QByteArray firstLog = folder->Read(QStringLiteral("./:QQ1ABC1.log"));

    // A poorer second run: every answer left empty.
    QTest::keyClick(f->Edit1, Qt::Key_Return);
    for (int call = 1; call <= 20; ++call)
        QTest::keyClick(f->Edit1, Qt::Key_Return);
    QVERIFY(dialogs.Errors.isEmpty());
    QVERIFY(Form5->Label2->text().toInt() < best.toInt());
    QVERIFY(!Form5->Label1->isVisibleTo(Form5));

    QCOMPARE(folder->Read(QStringLiteral("./:QQ1ABC20.zrt")), bestFile);
    QCOMPARE(StoredBestScore(LoadLines(QStringLiteral(":QQ1ABC20.zrt"))), best.toInt());
    QCOMPARE(folder->Read(QStringLiteral("./:QQ1ABC1.log")), firstLog);
    QCOMPARE(folder->Read(QStringLiteral("./:QQ1ABC2.log")),
             f->ListBox1->Items().join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    QCOMPARE(FilesHere(),
             (QStringList{"20.txt", ":QQ1ABC1.log", ":QQ1ABC2.log", ":QQ1ABC20.zrt", "MASTER.spc", "cw_velmo.ini"}));
    QCOMPARE(LoadLines(QStringLiteral("20.txt")).size(), 2);
}

void EndOfRunTest::fullDiskLosesNoRecord_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("error");
    QTest::newRow("write: no space") << int(SaveStep::Write) << ENOSPC;
    QTest::newRow("sync: input/output error") << int(SaveStep::Sync) << EIO;
}

// A disk that refuses the writes: the best score and the ranking are reported as not written, and the
// files keep the records they held.
void EndOfRunTest::fullDiskLosesNoRecord()
{
    QFETCH(int, step);
    QFETCH(int, error);
    const QByteArray ranking = "90000,2011/03/01,QQ1ABC/P,50,Official,\r\n";
    folder->Write(QStringLiteral("20.txt"), ranking);
    Form1->SaveLogsOn = true;
    PrepareFinishedRun(2);
    FailSaveStepForTesting(SaveStep(step), error);
    EndTheRun();
    FailSaveStepForTesting(SaveStep(step), 0);

    QCOMPARE(dialogs.Errors.size(), 2); // the sheet's show, then the end of the run
    QVERIFY(dialogs.Errors.at(0).contains(QStringLiteral("QQ1ABC20.zrt")));
    QVERIFY(dialogs.Errors.at(1).contains(QStringLiteral("20.txt")));
    QVERIFY(Form5->isVisible());
    QVERIFY(!Form5->Label1->isVisibleTo(Form5));
    QCOMPARE(folder->Read(QStringLiteral("20.txt")), ranking);
    QCOMPARE(FilesHere(), (QStringList{"20.txt", "MASTER.spc", "cw_velmo.ini"}));
}

void EndOfRunTest::failedEndEndsTheRunAtTheNextAnswer_data()
{
    QTest::addColumn<bool>("fullDisk"); // else only the run log fails: the ranking line is written
    QTest::addColumn<bool>("perfect");  // a perfect run past its limit, ended by call 23
    QTest::addColumn<bool>("enter");    // the next command: Enter in the answer box, else GO
    QTest::newRow("full disk, then Enter") << true << false << true;
    QTest::newRow("full disk, then GO") << true << false << false;
    QTest::newRow("run log, then Enter") << false << false << true;
    QTest::newRow("perfect run past its limit, full disk, then Enter") << true << true << true;
}

// A run whose end failed at a save keeps its figures (it is not reset) until the user acts again: the next
// Enter or GO, with the disk freed meanwhile, ends it with the score sheet and every record, keys no call of
// its own and adds no answer; the GO after that starts a new run at 25 WPM.
void EndOfRunTest::failedEndEndsTheRunAtTheNextAnswer()
{
    QFETCH(bool, fullDisk);
    QFETCH(bool, perfect);
    QFETCH(bool, enter);
    TForm1* f = Form1;
    const QString log = fullDisk ? QStringLiteral("QQ1ABC1.log") : QStringLiteral("QQ1ABC1000.log");
    if (fullDisk) {
        FailSaveStepForTesting(SaveStep::Write, ENOSPC);
    } else {
        for (int n = 1; n <= 999; ++n)
            folder->Write(QStringLiteral("QQ1ABC%1.log").arg(n), "old\r\n");
        QVERIFY(QDir().mkdir(log));
    }
    dialogs.Clear();
    if (perfect)
        PlayPerfectTrial20RunPastItsLimit();
    else
        PlayTrial20Run();
    FailSaveStepForTesting(SaveStep::Write, 0);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!dialogs.Errors.isEmpty());
    const int calls = perfect ? 23 : 20;
    QCOMPARE(f->Run.QsoIndex, calls);
    const QString score = QString::number(f->Run.RunScore);
    const QByteArray line =
        (score + ",2011/03/15,QQ1ABC/P," + QString::number(f->Run.MaxSpeed) + ",Official,\r\n").toLatin1();
    QCOMPARE(folder->Read(QStringLiteral("20.txt")), fullDisk ? QByteArray() : line);
    const QStringList rows = f->ListBox1->Items();
    const int greats = f->Run.GreatCount;
    // The space comes back.
    if (!fullDisk)
        QVERIFY(QDir().rmdir(log));

    FakeKeytoneReset();
    dialogs.Clear();
    if (enter) {
        QTest::keyClicks(f->Edit1, QStringLiteral("QQ1"));
        QTest::keyClick(f->Edit1, Qt::Key_Return);
    } else {
        f->Button1->click();
    }

    QCOMPARE(dialogs.Errors, QStringList());
    const std::vector<KeytoneCall> starts = FakeKeytoneCallsOf("StartCW");
    QCOMPARE(starts.size(), size_t(1));
    QCOMPARE(starts[0].Text, std::string("[AR] "));
    QCOMPARE(f->ListBox1->Items(), rows);
    QVERIFY(Form5->isVisible());
    QCOMPARE(Form5->Label2->text(), score);
    QCOMPARE(Form5->Label4->text(), QString::number(greats));
    QCOMPARE(folder->Read(QStringLiteral("20.txt")), line);
    QCOMPARE(StoredBestScore(LoadLines(QStringLiteral("QQ1ABC20.zrt"))), score.toInt());
    QCOMPARE(folder->Read(log), rows.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    QCOMPARE(f->Run.QsoIndex, 0);
    QVERIFY(f->UpDown2->isEnabledTo(f));

    f->Edit1->clear();
    FakeKeytoneReset();
    f->Button1->click();
    QCOMPARE(f->Run.QsoIndex, 1);
    QCOMPARE(f->ListBox1->count(), 0);
    const std::vector<KeytoneCall> firstCall = FakeKeytoneCallsOf("StartCW");
    QCOMPARE(firstCall.size(), size_t(1));
    QCOMPARE(firstCall[0].Arguments.at(2), 125);
}

// The mode selector is enabled again before the saves: choosing another mode after a failed end empties the
// board as it always does, and the next GO starts a run of that mode at 25 WPM from call 1.
void EndOfRunTest::modeChangeAfterAFailedEndStartsAFreshRun()
{
    TForm1* f = Form1;
    FailSaveStepForTesting(SaveStep::Write, ENOSPC);
    PlayTrial20Run();
    FailSaveStepForTesting(SaveStep::Write, 0);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(f->Run.QsoIndex, 20);
    QVERIFY(f->RadioGroup1->isEnabledTo(f));

    f->RadioGroup1->SetItemIndex(3);
    FakeKeytoneReset();
    f->Button1->click();

    QCOMPARE(f->Run.QsoIndex, 1);
    QCOMPARE(f->Run.QsoLimit, 50);
    QCOMPARE(f->ListBox1->count(), 0);
    const std::vector<KeytoneCall> starts = FakeKeytoneCallsOf("StartCW");
    QCOMPARE(starts.size(), size_t(1));
    QCOMPARE(starts[0].Arguments.at(2), 125);
}

QTEST_MAIN(EndOfRunTest)
#include "end_of_run_test.moc"
