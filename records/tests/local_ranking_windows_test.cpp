/*
 * Drives the main window's ranking menu commands through Qt Test and checks the three local
 * ranking windows they open. It covers the sorted rows and their layout, titles, focus and the
 * files' bytes afterwards, and errors reaching the error box. It also covers the All Clear
 * question, with its locking of windows, confirmation, cancellation and failed writes. Before each
 * test, init resets the fake key tone and the recorded dialogs, makes a new WindowTestFolder,
 * calls CreateWindows and waits for the main window to be exposed. SetNow fixes the date wherever
 * a title or the monthly file depends on it.
 */
#include "about_box.h"
#include "clock.h"
#include "fake_keytone.h"
#include "local_monthly_ranking_window.h"
#include "local_ranking_20_window.h"
#include "local_ranking_50_window.h"
#include "main_window.h"
#include "options_window.h"
#include "ranking_clear_window.h"
#include "score_sheet.h"
#include "send_score_window.h"
#include "ui/buttons.h"
#include "ui/dialog_recorder.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/list_grab.h"
#include "window_test_folder.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// Two entries tie at 300: the exchange sort swaps 900 to the top past QQ1AAA, and the 300s then
// compare equal and keep that order, giving BBB, AAA, CCC as ThreeRows shows.
const QByteArray ThreeEntries = "300,2011/03/02,QQ1AAA,30,Official,\r\n"
                                "900,2011/03/09,QQ1BBB,40,MASTER.SPC,\r\n"
                                "300,2011/03/14,QQ1CCC,35,Official,\r\n";
const QStringList ThreeRows = {
    "1    QQ1BBB    900      40    2011/03/09   MASTER.SPC" + QString(46, QLatin1Char(' ')),
    "2    QQ1AAA    300      30    2011/03/02   Official" + QString(46, QLatin1Char(' ')),
    "3    QQ1CCC    300      35    2011/03/14   Official" + QString(46, QLatin1Char(' ')),
};

QDateTime At(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0));
}

// Enabled or not, as one text ("1" each), the windows the ranking clear question locks: the main window,
// the about box, the local rankings 20 and 50, the score sheet and the options window.
QString LockedWindowStates()
{
    QString text;
    for (const QWidget* window : QList<QWidget*>{Form1, Form2, Form3, Form4, Form5, Form8})
        text += window->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}
} // namespace

class LocalRankingWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FakeKeytoneReset();
        dialogs.Clear();
        folder = std::make_unique<WindowTestFolder>();
        CreateWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }
    void cleanup()
    {
        folder.reset();
        SetNow(QDateTime());
    }

    void rowsSortedAndLaidOut_data();
    void rowsSortedAndLaidOut();
    void missingFileIsCreatedEmpty_data();
    void missingFileIsCreatedEmpty();
    void keyThatIsNoNumberEndsInTheErrorBox();
    void commandAgainRefillsAnOpenWindow();
    void closeEmptiesTheWindow();
    void monthlyShowsOnlyTheCurrentMonth_data();
    void monthlyShowsOnlyTheCurrentMonth();
    void allClearConfirmedEmptiesFileAndList_data();
    void allClearConfirmedEmptiesFileAndList();
    void allClearCancelledLeavesEverything_data();
    void allClearCancelledLeavesEverything();
    void confirmationKeepsToTheRankingAsked();
    void clearThatCannotBeWrittenKeepsTheQuestionOpen();
    void failedClearShowsWhatTheFileHolds_data();
    void failedClearShowsWhatTheFileHolds();
    void columnsStandUnderTheirHeaders_data();
    void columnsStandUnderTheirHeaders();

private:
    // Triggers the menu command of a kind and returns its window; any kind other than 20 and 50
    // opens the monthly ranking, which the tests ask for as 25, the value RankingKind takes for
    // it.
    LocalRankingForm* Open(int kind)
    {
        if (kind == 20) {
            Form1->N20QSOs1->trigger();
            return Form3;
        }
        if (kind == 50) {
            Form1->N50QSOs1->trigger();
            return Form4;
        }
        Form1->Monthly1->trigger();
        return Form13;
    }

    std::unique_ptr<WindowTestFolder> folder;
    DialogRecorder dialogs;
};

// The 20 and 50 titles end in a blank; the monthly title gets the month of the date set in the
// test, March 2011.
void LocalRankingWindowsTest::rowsSortedAndLaidOut_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("20") << 20 << "20.txt"
                        << "Local Ranking (20QSOs) ";
    QTest::newRow("50") << 50 << "50.txt"
                        << "Local Ranking (50QSOs) ";
    QTest::newRow("monthly") << 25 << "monthly.txt"
                             << "Local Monthly Ranking (MAR,2011)";
}

void LocalRankingWindowsTest::rowsSortedAndLaidOut()
{
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(QString, title);
    SetNow(At(2011, 3, 15));
    folder->Write(file, ThreeEntries);

    LocalRankingForm* window = Open(kind);

    // Opening records the kind in RankingKind, focuses Button1 and leaves the file's bytes as they
    // were.
    QCOMPARE(Form1->RankingKind, kind);
    QVERIFY(window->isVisible());
    QCOMPARE(window->Label6->text(), title);
    QCOMPARE(window->ListBox1->Items(), ThreeRows);
    QCOMPARE(window->focusWidget(), window->Button1);
    QCOMPARE(folder->Read(file), ThreeEntries);
    QVERIFY(dialogs.Errors.isEmpty());
}

void LocalRankingWindowsTest::missingFileIsCreatedEmpty_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::newRow("20") << 20 << "20.txt";
    QTest::newRow("50") << 50 << "50.txt";
    QTest::newRow("monthly") << 25 << "monthly.txt";
}

void LocalRankingWindowsTest::missingFileIsCreatedEmpty()
{
    QFETCH(int, kind);
    QFETCH(QString, file);

    // With no file yet the window opens empty, the file is created with no bytes, and the monthly
    // title has no month.
    LocalRankingForm* window = Open(kind);

    QVERIFY(window->isVisible());
    QCOMPARE(window->ListBox1->count(), 0);
    QVERIFY(QFile::exists(folder->Path(file)));
    QCOMPARE(QFileInfo(folder->Path(file)).size(), 0);
    if (kind == 25)
        QCOMPARE(window->Label6->text(), MonthlyRankingTitle);
    QVERIFY(dialogs.Errors.isEmpty());
}

void LocalRankingWindowsTest::keyThatIsNoNumberEndsInTheErrorBox()
{
    // The second line's points are letters: the conversion error reaches the error box,
    // RankingKind is already set, and the window stays hidden and empty with the file unchanged.
    const QByteArray edited = "300,2011/03/02,QQ1AAA,30,Official,\r\nabc,2011/03/09,QQ1BBB,40,Official,\r\n";
    folder->Write("20.txt", edited);

    Open(20);

    QCOMPARE(dialogs.Errors, QStringList{"'abc' is not a valid integer value."});
    QCOMPARE(Form1->RankingKind, 20);
    QVERIFY(!Form3->isVisible());
    QCOMPARE(Form3->ListBox1->count(), 0);
    QCOMPARE(folder->Read("20.txt"), edited);
}

void LocalRankingWindowsTest::commandAgainRefillsAnOpenWindow()
{
    folder->Write("50.txt", "100,2011/03/02,QQ1AAA,30,Official,\r\n");
    Open(50);
    // The file changes while the window is open; triggering the command again replaces the one row
    // with the three.
    folder->Write("50.txt", ThreeEntries);

    Open(50);

    QCOMPARE(Form4->ListBox1->Items(), ThreeRows);
}

void LocalRankingWindowsTest::closeEmptiesTheWindow()
{
    SetNow(At(2011, 3, 15));
    folder->Write("20.txt", ThreeEntries);
    folder->Write("monthly.txt", ThreeEntries);
    Open(20);
    Open(25);

    // Button1 hides each window and empties its list; the monthly title falls back to
    // MonthlyRankingTitle, and the file is only read.
    Form3->Button1->click();
    Form13->Button1->click();

    for (LocalRankingForm* window : QList<LocalRankingForm*>{Form3, Form13}) {
        QVERIFY(!window->isVisible());
        QCOMPARE(window->ListBox1->count(), 0);
    }
    QCOMPARE(Form13->Label6->text(), MonthlyRankingTitle);
    QCOMPARE(folder->Read("20.txt"), ThreeEntries);
}

void LocalRankingWindowsTest::monthlyShowsOnlyTheCurrentMonth_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::addColumn<QStringList>("errors");

    const QByteArray oneEntry = "400,2011/3/5,QQ1AAA,30,Official,\r\n";
    // "2011/3/5" without zeros still is March 2011 on the 31st. On 1 April, or in March 2012, the
    // file is emptied and the title has no month. A month of "Mar" raises an error, keeps the file
    // and leaves the window hidden.
    QTest::newRow("this month") << At(2011, 3, 31) << oneEntry << "Local Monthly Ranking (MAR,2011)" << 1 << oneEntry
                                << QStringList();
    QTest::newRow("month over: emptied") << At(2011, 4, 1) << ThreeEntries << "Local Monthly Ranking" << 0
                                         << QByteArray() << QStringList();
    QTest::newRow("same month of another year")
        << At(2012, 3, 2) << oneEntry << "Local Monthly Ranking" << 0 << QByteArray() << QStringList();
    const QByteArray badMonth = "400,2011/Mar/05,QQ1AAA,30,Official,\r\n";
    QTest::newRow("month no number: file kept") << At(2011, 3, 15) << badMonth << "Local Monthly Ranking" << 0
                                                << badMonth << QStringList{"'Mar' is not a valid integer value."};
}

void LocalRankingWindowsTest::monthlyShowsOnlyTheCurrentMonth()
{
    QFETCH(QDateTime, now);
    QFETCH(QByteArray, file);
    QFETCH(QString, title);
    QFETCH(int, rows);
    QFETCH(QByteArray, fileAfter);
    QFETCH(QStringList, errors);
    SetNow(now);
    folder->Write("monthly.txt", file);

    Open(25);

    QCOMPARE(Form1->RankingKind, 25);
    QCOMPARE(Form13->Label6->text(), title);
    QCOMPARE(Form13->ListBox1->count(), rows);
    QCOMPARE(folder->Read("monthly.txt"), fileAfter);
    QCOMPARE(dialogs.Errors, errors);
    // The window is shown exactly when no error was raised.
    QCOMPARE(Form13->isVisible(), errors.isEmpty());
}

void LocalRankingWindowsTest::allClearConfirmedEmptiesFileAndList_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cleared");
    QTest::addColumn<QString>("kept");
    QTest::newRow("20") << 20 << "20.txt"
                        << "50.txt";
    QTest::newRow("50") << 50 << "50.txt"
                        << "20.txt";
}

void LocalRankingWindowsTest::allClearConfirmedEmptiesFileAndList()
{
    QFETCH(int, kind);
    QFETCH(QString, cleared);
    QFETCH(QString, kept);
    folder->Write("20.txt", ThreeEntries);
    folder->Write("50.txt", ThreeEntries);
    // Form7 is shown so the test can check that the question leaves it enabled, along with Form13.
    Form7->show();
    LocalRankingForm* window = Open(kind);
    // RankingKind is put to 0 so the check after Esc shows that All Clear sets it from its own
    // window.
    Form1->RankingKind = 0;
    QVERIFY(QTest::qWaitForWindowActive(window));

    // Esc in the ranking window presses its "All Clear".
    QTest::keyClick(window->ListBox1, Qt::Key_Escape);

    QCOMPARE(Form1->RankingKind, kind);
    QVERIFY(Form6->isVisible());
    QCOMPARE(Form6->Label1->text(), QStringLiteral("Do you really want to clear Ranking %1 ?").arg(kind));
    // The question opens with BitBtn2, its cancel button, focused, and disables the six windows
    // while Form7 and Form13 stay enabled.
    QCOMPARE(Form6->focusWidget(), Form6->BitBtn2);
    QCOMPARE(LockedWindowStates(), QStringLiteral("000000"));
    QVERIFY(Form7->isEnabled());
    QVERIFY(Form13->isEnabled());

    // Confirming empties only the asked file, which still exists, and empties the list while the
    // window stays open. It also beeps twice, reports the clear and enables the six windows again.
    Form6->BitBtn1->click();

    QCOMPARE(folder->Read(cleared), QByteArray());
    QVERIFY(QFile::exists(folder->Path(cleared)));
    QCOMPARE(folder->Read(kept), ThreeEntries);
    QCOMPARE(window->ListBox1->count(), 0);
    QVERIFY(window->isVisible());
    QVERIFY(!Form6->isVisible());
    QCOMPARE(dialogs.Events,
             (QStringList{"beep", "beep", QStringLiteral("message The Ranking %1 was Cleared.").arg(kind)}));
    QCOMPARE(LockedWindowStates(), QStringLiteral("111111"));
    QCOMPARE(Form1->RankingKind, kind);
}

void LocalRankingWindowsTest::allClearCancelledLeavesEverything_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("title bar") << "close";
}

void LocalRankingWindowsTest::allClearCancelledLeavesEverything()
{
    QFETCH(QString, how);
    folder->Write("20.txt", ThreeEntries);
    Open(20);
    Form3->BitBtn1->click();
    QCOMPARE(LockedWindowStates(), QStringLiteral("000000"));

    // Any of the three ways of leaving leaves file and rows as they were and enables the windows
    // with no message: the cancel button, Esc (which needs the question active to receive the key)
    // or the title bar.
    if (how == "button")
        Form6->BitBtn2->click();
    else if (how == "escape") {
        QVERIFY(QTest::qWaitForWindowActive(Form6));
        QTest::keyClick(Form6->BitBtn2, Qt::Key_Escape);
    } else
        Form6->close();

    QVERIFY(!Form6->isVisible());
    QCOMPARE(folder->Read("20.txt"), ThreeEntries);
    QCOMPARE(Form3->ListBox1->Items(), ThreeRows);
    QCOMPARE(LockedWindowStates(), QStringLiteral("111111"));
    QVERIFY(dialogs.Messages.isEmpty());
}

void LocalRankingWindowsTest::confirmationKeepsToTheRankingAsked()
{
    folder->Write("20.txt", ThreeEntries);
    folder->Write("50.txt", ThreeEntries);
    Open(20);
    Form3->BitBtn1->click();
    // A network ranking command, still reachable from the windows left enabled, changes the kind meanwhile.
    Form1->RankingKind = 25;

    // The clear uses the kind held when the question was asked: 20.txt is emptied and no 25.txt
    // appears.
    Form6->BitBtn1->click();

    QCOMPARE(folder->Read("20.txt"), QByteArray());
    QCOMPARE(folder->Read("50.txt"), ThreeEntries);
    QVERIFY(!QFile::exists(folder->Path("25.txt")));
    QCOMPARE(dialogs.Messages, QStringList{"The Ranking 20 was Cleared."});
}

void LocalRankingWindowsTest::clearThatCannotBeWrittenKeepsTheQuestionOpen()
{
    folder->Write("50.txt", ThreeEntries);
    Open(50);
    Form4->BitBtn1->click();
    // A folder in the file's place: the empty file cannot take its name.
    QVERIFY(QFile::remove(folder->Path("50.txt")));
    QVERIFY(QDir(folder->Path(QString())).mkdir("50.txt"));

    // The empty file cannot be saved over the folder: one error, no message, and the question and
    // the lock stay until Cancel.
    Form6->BitBtn1->click();

    QCOMPARE(dialogs.Errors.size(), 1);
    QVERIFY(dialogs.Messages.isEmpty());
    QVERIFY(Form6->isVisible());
    QCOMPARE(LockedWindowStates(), QStringLiteral("000000"));
    // No file holds the ranking: no row is shown.
    QCOMPARE(Form4->ListBox1->count(), 0);

    Form6->BitBtn2->click();

    QCOMPARE(LockedWindowStates(), QStringLiteral("111111"));
}

void LocalRankingWindowsTest::failedClearShowsWhatTheFileHolds_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("folder out of inodes") << "inodes";
    QTest::newRow("file cannot be created") << "create";
    QTest::newRow("disk full when synced") << "sync";
    QTest::newRow("entry added since the window was filled") << "added";
}

// The file keeps every entry when it cannot be emptied, and the list shows them all, as the file holds them
// now; the question stays open.
void LocalRankingWindowsTest::failedClearShowsWhatTheFileHolds()
{
    QFETCH(QString, how);
    // Whatever the test's end: the system willing again, the test's folder current, the small file system gone.
    struct Restore
    {
        QString folder = QDir::currentPath();
        QByteArray mountPoint;
        ~Restore()
        {
            FailSaveStepForTesting(SaveStep::Create, 0);
            FailSaveStepForTesting(SaveStep::Sync, 0);
            QDir::setCurrent(folder);
            // MNT_DETACH detaches the tmpfs even while files in it are still open.
            if (!mountPoint.isEmpty())
                ::umount2(mountPoint.constData(), MNT_DETACH);
        }
    } restore;
    if (how == "inodes") {
        // Mounting needs root; the tmpfs of 16 inodes becomes the current folder, so the ranking
        // file and the fillers live in it.
        if (::geteuid() != 0)
            QSKIP("not root: cannot mount a small tmpfs to run out of inodes");
        const QByteArray point = QFile::encodeName(folder->Path("full"));
        QVERIFY(QDir().mkpath(folder->Path("full")));
        if (::mount("cw_velmo_test", point.constData(), "tmpfs", 0, "size=1m,nr_inodes=16") != 0)
            QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here: ") +
                             QString::fromLocal8Bit(std::strerror(errno))));
        restore.mountPoint = point;
        QVERIFY(QDir::setCurrent(folder->Path("full")));
    }
    QFile ranking("20.txt");
    // The entries are written directly in the current folder, which for the inode case is the
    // tmpfs.
    QVERIFY(ranking.open(QIODevice::WriteOnly));
    QCOMPARE(ranking.write(ThreeEntries), ThreeEntries.size());
    ranking.close();
    if (how == "inodes")
        for (int i = 0; i < 100; ++i) {
            QFile filler(QStringLiteral("filler%1").arg(i));
            if (!filler.open(QIODevice::WriteOnly))
                break;
        }
    Open(20);
    QCOMPARE(Form3->ListBox1->Items(), ThreeRows);
    // The question is asked before any failure is armed, so only the confirmation meets it.
    Form3->BitBtn1->click();
    QByteArray held = ThreeEntries;
    QStringList shown = ThreeRows;
    // An entry appended after the question opened; the failed clear re-reads the file. Sorting
    // 300A, 900B, 300C, 700D swaps 900 to the top, then 700 past 300A into second place, giving
    // BBB, DDD, CCC, AAA.
    if (how == "added") {
        held += "700,2011/03/20,QQ1DDD,45,Official,\r\n";
        QVERIFY(ranking.open(QIODevice::Append));
        ranking.write("700,2011/03/20,QQ1DDD,45,Official,\r\n");
        ranking.close();
        const QString blanks(46, QLatin1Char(' '));
        shown = QStringList{"1    QQ1BBB    900      40    2011/03/09   MASTER.SPC" + blanks,
                            "2    QQ1DDD    700      45    2011/03/20   Official" + blanks,
                            "3    QQ1CCC    300      35    2011/03/14   Official" + blanks,
                            "4    QQ1AAA    300      30    2011/03/02   Official" + blanks};
    }
    // The other ways inject ENOSPC at file creation or at the sync.
    if (how != "inodes")
        FailSaveStepForTesting(how == "sync" ? SaveStep::Sync : SaveStep::Create, ENOSPC);

    Form6->BitBtn1->click();

    QFile after("20.txt");
    QVERIFY(after.open(QIODevice::ReadOnly));
    // The file keeps every entry; the one error names the file and gives the system's text for
    // ENOSPC.
    QCOMPARE(after.readAll(), held);
    QCOMPARE(dialogs.Errors.size(), 1);
    QVERIFY(dialogs.Errors.at(0).contains("20.txt"));
    QVERIFY(dialogs.Errors.at(0).contains(QString::fromLocal8Bit(std::strerror(ENOSPC))));
    QCOMPARE(Form3->ListBox1->Items(), shown);
    QVERIFY(Form3->isVisible());
    QVERIFY(Form6->isVisible());
    QCOMPARE(LockedWindowStates(), QStringLiteral("000000"));
    QVERIFY(dialogs.Messages.isEmpty());
}

void LocalRankingWindowsTest::columnsStandUnderTheirHeaders_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("20") << 20;
    QTest::newRow("50") << 50;
    QTest::newRow("monthly") << 25;
}

// A picture of the list: each word of a row begins within a few pixels of its column's header (the glyph's
// own margin included), the last column as well as the first (a font wider than the 9-pixel pitch drifts
// right, by about 29 pixels at the spc name), and the rows, whose blanks run past the list's edge, bring no
// horizontal scroll bar.
void LocalRankingWindowsTest::columnsStandUnderTheirHeaders()
{
    QFETCH(int, kind);
    SetNow(At(2011, 3, 15));
    folder->Write(kind == 20 ? "20.txt" : kind == 50 ? "50.txt" : "monthly.txt", ThreeEntries);
    LocalRankingForm* window = Open(kind);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // "2    QQ1AAA    300      30    2011/03/02   Official": the speed's header "Max WPM" stands centred
    // over its two digits, the others begin where their words do.
    const QList<int> words = RowWordStarts(window->ListBox1, 1);
    // Row 1 splits into six words: rank, call, points, speed, date and list name.
    QCOMPARE(words.size(), 6);
    const QList<Label*> headers = {window->Label1, window->Label2, window->Label3, window->Label5, window->Label7};
    // The speed, words[3], is left out here and checked against the middle of Label4.
    const QList<int> columns = {words[0], words[1], words[2], words[4], words[5]};
    for (int i = 0; i < headers.size(); ++i) {
        const int header = headers[i]->mapTo(window, QPoint(0, 0)).x();
        QVERIFY2(qAbs(columns[i] - header) <= 6,
                 qPrintable(
                     QStringLiteral("%1 at %2, its column at %3").arg(headers[i]->text()).arg(header).arg(columns[i])));
    }
    const int speedHeaderMiddle = window->Label4->mapTo(window, QPoint(window->Label4->width() / 2, 0)).x();
    // Two digits at the 9-pixel pitch span 18 pixels, so words[3] + 9 is their middle.
    QVERIFY(qAbs(words[3] + 9 - speedHeaderMiddle) <= 6);
    QVERIFY(!window->ListBox1->horizontalScrollBar()->isVisible());
}

QTEST_MAIN(LocalRankingWindowsTest)
#include "local_ranking_windows_test.moc"
