/*
 * A Qt Test of the send-score window, Form7, reached through the main window, Form1. Each test
 * gets a fresh folder, a fixed clock, a local TestScoreServer and a dialog recorder. The tests
 * write best-score files, open the window through its menu action and press its buttons. They then
 * check the labels, the banner colours, which buttons are enabled, and the exact bytes the server
 * received. init must run before each test because it creates the windows and types the user's
 * call. cleanup fails any test that left an error dialog it did not clear.
 */
#include "best_score_file.h"
#include "client_socket.h"
#include "clock.h"
#include "day_number.h"
#include "fake_keytone.h"
#include "main_window.h"
#include "network_ranking_20_window.h"
#include "score_server.h"
#include "score_upload.h"
#include "send_score_window.h"
#include "test_score_server.h"
#include "text_lines.h"
#include "trial_modes.h"
#include "ui/buttons.h"
#include "ui/dialog_recorder.h"
#include "ui/label.h"
#include "ui/look.h"
#include "ui/upper_case_edit.h"
#include "wait_for_request.h"
#include "window_test_folder.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

namespace {
// The file names are built from this call, suffix included, while uploads and the window title use
// the base call QQ1ABC.
const QString OwnCall = QStringLiteral("QQ1ABC/P");
const QDate Today(2011, 3, 15);
// The leading and trailing blanks are part of the banner text that the window sets.
const QString Improved = QStringLiteral(" Improved on your own record! ");
const QString NotExceeded = QStringLiteral(" NOT exceeded your own record. ");

QString FileOf(int mode)
{
    // Any index that is not monthly is treated as a trial mode.
    return mode == MonthlyModeIndex ? MonthlyBestScoreFileName(OwnCall) : TrialBestScoreFileName(OwnCall, mode);
}

// A best-score file as the score sheet writes it, with the call sign as typed then.
void WriteRecord(int mode, const QString& call, int score, int maxWpm)
{
    const QString scoreText = QString::number(score);
    const QString maxWpmText = QString::number(maxWpm);
    // A monthly record is stamped with Today, which init also sets as the clock's time, so the
    // window sees it as this month's record.
    SaveLines(FileOf(mode), mode == MonthlyModeIndex
                                ? MonthlyBestScoreLines(call, scoreText, maxWpmText, DayNumberOfDate(Today), Today)
                                : TrialBestScoreLines(call, scoreText, maxWpmText));
}

QList<QByteArray> StoredLines(int mode)
{
    QFile file(FileOf(mode));
    // The lines are split on LF only, so each keeps its CR; a file that cannot be opened gives an
    // empty list.
    return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
}

QByteArray Line(const QList<QByteArray>& lines, int number)
{
    // Numbered from 1, like the file lines in the other tests.
    return lines.at(number - 1).chopped(1); // without its CR
}

QByteArray Post(const QByteArray& path, const QByteArray& body)
{
    // The request form the tests expect: an absolute URL, LF line ends, a Content-Length header
    // and then the body with no line end.
    return "POST http://127.0.0.1" + path + " HTTP/1.0\nContent-Length: " + QByteArray::number(body.size()) + "\n\n" +
           body;
}

// What the server must receive for a record: its stored lines byte for byte, the base call sign and, for a
// trial record, its ranking.
QByteArray ExpectedUpload(int mode)
{
    // Built from the file's bytes after the window has sent it, so the comparison proves the
    // record went out unchanged.
    const QList<QByteArray> lines = StoredLines(mode);
    if (mode == MonthlyModeIndex)
        return Post("/cgi-bin/zrt/cw_velmo_mon.cgi", Line(lines, 1) + "=" + Line(lines, 2) + "=" + Line(lines, 3) +
                                                         "=2011=3=" + Line(lines, 6) + "=" + Line(lines, 7) +
                                                         "=QQ1ABC");
    QByteArray body;
    for (int number = 1; number <= 8; ++number)
        body += Line(lines, number) + "=";
    return Post("/cgi-bin/zrt/cw_velmo3.cgi",
                body + "QQ1ABC=ranking" + (mode == Trial20ModeIndex ? "20" : "50") + ".csv");
}

// The score label, speed label, verdict banner and Send button of one of the window's three record
// blocks.
struct BlockControls
{
    Label* Score;
    Label* MaxWpm;
    Label* Banner;
    BitBtn* Send;
};

BlockControls Block(int mode)
{
    switch (mode) {
    case Trial20ModeIndex:
        return {Form7->Label2, Form7->Label3, Form7->Label10, Form7->BitBtn1};
    case Trial50ModeIndex:
        return {Form7->Label6, Form7->Label7, Form7->Label11, Form7->BitBtn2};
    default:
        // The monthly block.
        return {Form7->Label13, Form7->Label14, Form7->Label17, Form7->BitBtn3};
    }
}

QColor Background(Label* banner)
{
    return banner->palette().color(QPalette::Window);
}

bool Cleared(Label* banner)
{
    // A banner counts as cleared only when it has no text and its background is back to the
    // application's button colour; the text alone is not enough.
    return banner->text().isEmpty() && Background(banner) == QApplication::palette().color(QPalette::Button);
}

// Resident memory of this process in kilobytes.
long ResidentKb()
{
    // Read from Linux /proc; -1 when the file or its VmRSS line is missing.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLong();
    return -1;
}
} // namespace

class SendScoreWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each step starts the test from a known state: no key tone, no recorded dialogs, a new
        // folder, and a clock at 10:00 on Today.
        FakeKeytoneReset();
        dialogs.Clear();
        folder = std::make_unique<WindowTestFolder>();
        SetNow(QDateTime(Today, QTime(10, 0)));
        server = std::make_unique<TestScoreServer>();
        // A server that failed to listen would turn every later failure into a misleading one, so
        // the test stops here.
        QVERIFY(server->IsListening());
        CreateWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        // Records are checked against this call, so it must be in place before the window opens.
        Form1->Edit2->setText(OwnCall);
    }

    void cleanup()
    {
        // The folder and server go before the clock is reset, so nothing from this test is left
        // running into the next one.
        folder.reset();
        server.reset();
        SetNow(QDateTime());
        // Tests that expect an error dialog clear the recorder themselves; any other dialog fails
        // the test here.
        QCOMPARE(dialogs.Errors, QStringList());
    }

    // One block for each result: a record written under a prefix is shown, another user's file
    // shows "xxxxx", and a missing file shows "-----". In the last two cases Send is off. The
    // title uses the base call.
    void sendScoreShowsTheCheckedRecords()
    {
        WriteRecord(Trial20ModeIndex, QStringLiteral("QQ9/QQ1ABC"), 12345, 47);
        WriteRecord(Trial50ModeIndex, QStringLiteral("QQ1XYZ"), 500, 30);
        QVERIFY(OpenWindow());

        QCOMPARE(Form7->Label1->text(), QStringLiteral("QQ1ABC's High Scores"));
        QCOMPARE(Form7->Label2->text(), QStringLiteral("12345"));
        QCOMPARE(Form7->Label3->text(), QStringLiteral("47"));
        QVERIFY(Form7->BitBtn1->isEnabled());
        QCOMPARE(Form7->Label6->text(), QStringLiteral("xxxxx"));
        QCOMPARE(Form7->Label7->text(), QStringLiteral("xxxxx"));
        QVERIFY(!Form7->BitBtn2->isEnabled());
        QCOMPARE(Form7->Label13->text(), QStringLiteral("-----"));
        QCOMPARE(Form7->Label14->text(), QStringLiteral("-----"));
        QVERIFY(!Form7->BitBtn3->isEnabled());
        QCOMPARE(QApplication::focusWidget(), Form7->Button1);
    }

    void uploadSendsTheStoredRecordAndShowsTheVerdict_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QColor>("background");
        // A verdict of no improvement gets the palette's highlight colour, and an improvement gets
        // red.
        const QColor activeCaption = QApplication::palette().color(QPalette::Highlight);
        QTest::newRow("20 QSOs improved") << Trial20ModeIndex << "1" << Improved << Colors::Red;
        QTest::newRow("50 QSOs not exceeded") << Trial50ModeIndex << "0" << NotExceeded << activeCaption;
        QTest::newRow("monthly improved") << MonthlyModeIndex << "1" << Improved << Colors::Red;
        QTest::newRow("a one with a blank is no improvement")
            << Trial20ModeIndex << "1 " << NotExceeded << activeCaption;
        // Judged from the first piece's bytes: the line is read as its first 4096 bytes, and the "1" behind it
        // comes in a later piece.
        QTest::newRow("a 10 MB line") << Trial20ModeIndex << QString(10 << 20, QLatin1Char('x')) + "\r\n1"
                                      << NotExceeded << activeCaption;
    }

    // All three records are written so that the other blocks start with Send on; the test then
    // proves that only the chosen block changed.
    void uploadSendsTheStoredRecordAndShowsTheVerdict()
    {
        QFETCH(int, mode);
        QFETCH(QString, verdict);
        QFETCH(QString, banner);
        QFETCH(QColor, background);
        for (int kind : {Trial20ModeIndex, Trial50ModeIndex, MonthlyModeIndex})
            WriteRecord(kind, OwnCall, 9876, 52);
        QVERIFY(OpenWindow());
        server->SetReply(TestScoreServer::Reply({verdict}));

        const BlockControls block = Block(mode);
        block.Send->click();
        // Waits until the socket has closed, which ends the upload.
        QTRY_VERIFY(!Form7->ClientSocket1->Active());
        QCOMPARE(block.Banner->text(), banner);
        // Exactly one request, byte for byte the stored record.
        QCOMPARE(server->Requests(), QList<QByteArray>{ExpectedUpload(mode)});
        QCOMPARE(Background(block.Banner), background);
        QCOMPARE(block.Banner->Color(), QColor(Qt::white));
        QVERIFY(!block.Send->isEnabled());
        QCOMPARE(Form7->Label12->text(), QString());
        QVERIFY(Form7->Memo1->toPlainText().isEmpty());
        for (int other : {Trial20ModeIndex, Trial50ModeIndex, MonthlyModeIndex})
            if (other != mode)
                QVERIFY(Cleared(Block(other).Banner) && Block(other).Send->isEnabled());

        // The same record is not offered again; a new best is.
        QVERIFY(Reactivate());
        QCOMPARE(block.Banner->text(), banner);
        QVERIFY(!block.Send->isEnabled());
        WriteRecord(mode, OwnCall, 9877, 52);
        QVERIFY(Reactivate());
        QCOMPARE(block.Score->text(), QStringLiteral("9877"));
        QVERIFY(Cleared(block.Banner));
        QVERIFY(block.Send->isEnabled());
    }

    // A refused port fails the connection. The banner stays cleared, so the record can be sent
    // again, and Close removes the status text.
    void aConnectionThatFailsShowsConnectionFailed()
    {
        WriteRecord(Trial20ModeIndex, OwnCall, 9876, 52);
        QVERIFY(OpenWindow());
        SetScoreServerAddress({QStringLiteral("127.0.0.1"), TestScoreServer::RefusingPort()});
        Form7->BitBtn1->click();
        QTRY_VERIFY(!Form7->ClientSocket1->Active());
        QCOMPARE(Form7->Label12->text(), QStringLiteral("Connection Failed."));
        QVERIFY(Cleared(Form7->Label10));
        QVERIFY(Form7->BitBtn1->isEnabled());

        Form7->Button1->click();
        QVERIFY(!Form7->isVisible());
        QCOMPARE(Form7->Label12->text(), QString());
    }

    void onlyTheFirstPieceOfTheReplyIsJudged()
    {
        WriteRecord(Trial20ModeIndex, OwnCall, 9876, 52);
        QVERIFY(OpenWindow());
        // With manual pieces the test decides when each piece of the reply goes out.
        server->SetManualPieces(true);
        server->SetReplyPieces({TestScoreServer::Reply({"0"}), "\r\n1\r\n"});
        QStringList connecting;
        // Records the status text at the moment the socket signals Connecting.
        connect(Form7->ClientSocket1, &TClientSocket::Connecting, this,
                [&connecting] { connecting << Form7->Label12->text(); });
        Form7->BitBtn1->click();
        QVERIFY(WaitForRequest(*server, Form7->ClientSocket1));
        QCOMPARE(connecting, QStringList{QStringLiteral("Connecting..")});
        // Once the request is sent the status is cleared, even before any reply.
        QCOMPARE(Form7->Label12->text(), QString());
        QVERIFY(server->SendNextPiece());
        // The first piece already holds the whole verdict "0", so the banner is set before the
        // close.
        QTRY_COMPARE(Form7->Label10->text(), NotExceeded);
        QVERIFY(server->SendNextPiece());
        QTRY_VERIFY(!Form7->ClientSocket1->Active());
        // The second piece carries a "1", but the banner does not change.
        QCOMPARE(Form7->Label10->text(), NotExceeded);
        QCOMPARE(Form7->Label12->text(), QString());
    }

    // What each reply to the 20QSOs record shows, with or without an earlier upload of the 50QSOs record that
    // improved it. Only a successful reply that reached its verdict's line is a verdict; any other ends the
    // upload as failed, leaves the record free to be sent again and shows no earlier verdict.
    void onlyAReplyThatReachedItsVerdictIsOne_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces"); // sent 20 ms apart, then the server closes
        QTest::addColumn<bool>("earlierImproved");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("banner"); // empty: cleared
        const QByteArray notFoundPage =
            "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n<html>\r\n<head><title>404 Not "
            "Found</title></head>\r\n<body>\r\n<h1>Not Found</h1>\r\n</body>\r\n</html>\r\n1\r\n";
        const QByteArray headOnly = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
        const QString failed = QStringLiteral("Connection Failed.");
        QTest::newRow("improved") << QList<QByteArray>{TestScoreServer::Reply({"1"})} << false << "" << Improved;
        QTest::newRow("not exceeded after an improved record")
            << QList<QByteArray>{TestScoreServer::Reply({"0"})} << true << "" << NotExceeded;
        QTest::newRow("status line first, the verdict later")
            << QList<QByteArray>{"HTTP/1.0 200 OK\r\n", TestScoreServer::Reply({"0"}).mid(17)} << false << ""
            << NotExceeded;
        QTest::newRow("a bare server error, first in the session")
            << QList<QByteArray>{"HTTP/1.0 500 Internal Server Error"} << false << failed << "";
        QTest::newRow("a bare server error after an improved record")
            << QList<QByteArray>{"HTTP/1.0 500 Internal Server Error"} << true << failed << "";
        QTest::newRow("a 404 page whose last line is 1") << QList<QByteArray>{notFoundPage} << false << failed << "";
        // An empty list: the server takes the upload and closes without sending anything.
        QTest::newRow("the upload taken, then a close without a reply") << QList<QByteArray>{} << false << failed << "";
        QTest::newRow("fewer lines after an improved record") << QList<QByteArray>{headOnly} << true << failed << "";
        QTest::newRow("a 1 on line 7 after an improved record")
            << QList<QByteArray>{"HTTP/1.0 200 OK\r\n\r\n\r\n\r\n\r\n\r\n\r\n1\r\n"} << true << failed << "";
    }

    void onlyAReplyThatReachedItsVerdictIsOne()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(bool, earlierImproved);
        QFETCH(QString, status);
        QFETCH(QString, banner);
        WriteRecord(Trial20ModeIndex, OwnCall, 9876, 52);
        WriteRecord(Trial50ModeIndex, OwnCall, 9876, 52);
        QVERIFY(OpenWindow());
        // Uploads the 50QSOs record first, so the cases can show that its verdict survives a later
        // failure.
        if (earlierImproved) {
            server->SetReply(TestScoreServer::Reply({"1"}));
            Form7->BitBtn2->click();
            QTRY_COMPARE(Form7->Label11->text(), Improved);
            QTRY_VERIFY(!Form7->ClientSocket1->Active());
        }

        server->SetReplyPieces(pieces);
        server->SetPacing(20);
        Form7->BitBtn1->click();
        // When an earlier upload ran, its connection is the first of two, so the test waits for
        // the second connection to close.
        QTRY_VERIFY(server->Connections() == (earlierImproved ? 2 : 1) && !Form7->ClientSocket1->Active());
        QCOMPARE(Form7->Label12->text(), status);
        QCOMPARE(Form7->Label10->text(), banner);
        if (banner.isEmpty())
            QVERIFY(Cleared(Form7->Label10));
        // Send comes back on exactly when the upload failed.
        QCOMPARE(Form7->BitBtn1->isEnabled(), banner.isEmpty());
        QCOMPARE(Form7->Label11->text(), earlierImproved ? Improved : QString());
        if (!banner.isEmpty())
            return;

        // The record is sent again at once, and this time gets its verdict.
        server->SetReplyPieces({TestScoreServer::Reply({"0"})});
        Form7->BitBtn1->click();
        QTRY_COMPARE(Form7->Label10->text(), NotExceeded);
        QCOMPARE(Form7->Label12->text(), QString());
        QVERIFY(!Form7->BitBtn1->isEnabled());
    }

    // Send on another block while an upload runs sends nothing. The verdict lands only on the
    // block that started the upload, and the other block keeps its Send on.
    void sendDuringAnUploadKeepsItsVerdictOnItsOwnRecord()
    {
        WriteRecord(Trial20ModeIndex, OwnCall, 9876, 52);
        WriteRecord(Trial50ModeIndex, OwnCall, 9876, 52);
        QVERIFY(OpenWindow());
        server->SetManualPieces(true);
        server->SetReply(TestScoreServer::Reply({"1"}));
        Form7->BitBtn1->click();
        QVERIFY(WaitForRequest(*server, Form7->ClientSocket1));
        Form7->BitBtn2->click();
        QVERIFY(server->SendNextPiece());
        QTRY_VERIFY(!Form7->ClientSocket1->Active());
        QCOMPARE(Form7->Label10->text(), Improved);
        QVERIFY(Cleared(Form7->Label11));
        QVERIFY(Form7->BitBtn2->isEnabled());
        QCOMPARE(server->Requests(), QList<QByteArray>{ExpectedUpload(Trial20ModeIndex)});
    }

    // The file is removed after the window opened. The click still connects, so the status is not
    // "Connection Failed.", but no request goes out and the banner stays cleared.
    void aRecordGoneBeforeTheConnectionSendsNothingAndHangsUp()
    {
        WriteRecord(Trial20ModeIndex, OwnCall, 9876, 52);
        QVERIFY(OpenWindow());
        QVERIFY(QFile::remove(FileOf(Trial20ModeIndex)));
        server->SetReply(TestScoreServer::Reply({"1"}));
        Form7->BitBtn1->click();
        QTRY_VERIFY(!Form7->ClientSocket1->Active());
        QCOMPARE(Form7->Label12->text(), QString()); // connected, not failed: the server sees the connection
        QTRY_COMPARE(server->Connections(), 1);
        QCOMPARE(server->Requests(), QList<QByteArray>());
        QVERIFY(Cleared(Form7->Label10));
    }

    void aMonthlyRecordWhoseDayIsNoNumberIsReportedAndNotSent()
    {
        WriteRecord(MonthlyModeIndex, OwnCall, 9876, 52);
        QVERIFY(OpenWindow());
        QStringList lines = LoadLines(FileOf(MonthlyModeIndex));
        lines[3] = QStringLiteral("x");
        SaveLines(FileOf(MonthlyModeIndex), lines);
        Form7->BitBtn3->click();
        QTRY_VERIFY(!Form7->ClientSocket1->Active());
        // The error is reported in a dialog, and the recorder is cleared so that cleanup does not
        // fail on it.
        QCOMPARE(dialogs.Errors, QStringList{QStringLiteral("'x' is not a valid integer value.")});
        dialogs.Clear();
        QCOMPARE(server->Requests(), QList<QByteArray>());
        QVERIFY(Cleared(Form7->Label17));
    }

    // The button numbers give Button2, Button3 and Button4.
    void rankingButtonsRunTheirMenuItems_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("20 QSOs") << 2 << QByteArray("/cgi-bin/zrt/cw_velmo3.cgi?ranking20.csv");
        QTest::newRow("50 QSOs") << 3 << QByteArray("/cgi-bin/zrt/cw_velmo3.cgi?ranking50.csv");
        QTest::newRow("monthly") << 4 << QByteArray("/cgi-bin/zrt/cw_velmo_mon.cgi");
    }

    void rankingButtonsRunTheirMenuItems()
    {
        QFETCH(int, button);
        QFETCH(QByteArray, path);
        QVERIFY(OpenWindow());
        QPushButton* ranking = button == 2 ? Form7->Button2 : (button == 3 ? Form7->Button3 : Form7->Button4);
        server->SetManualPieces(true);
        ranking->click();
        // Ranking requests go out through the main window's socket, not Form7's.
        QVERIFY(WaitForRequest(*server, Form1->ClientSocket1));
        QCOMPARE(server->Requests(), QList<QByteArray>{"GET http://127.0.0.1" + path + " HTTP/1.0\n\n"});
        // While its ranking is asked for, the button is off with its menu item; the others stay on.
        QVERIFY(!ranking->isEnabled());
        for (QPushButton* other : {Form7->Button2, Form7->Button3, Form7->Button4})
            if (other != ranking)
                QVERIFY(other->isEnabled());
        // Closing the connection ends the request, which turns the button back on.
        server->CloseConnection();
        QTRY_VERIFY(!Form1->ClientSocket1->Active());
        QVERIFY(ranking->isEnabled());
    }

    void anUploadWithoutVerdictFailsAndLeavesSendFree_data()
    {
        // Names a server misbehaviour that TestScoreServer::Misbehave acts out with the
        // unanswering port.
        QTest::addColumn<QString>("misbehaviour");
        QTest::addColumn<QString>("status");
        QTest::newRow("never answers the attempt") << "unanswering"
                                                   << "Connection Failed.";
        QTest::newRow("never answers the upload") << "silent"
                                                  << "Connection Failed.";
        QTest::newRow("hangs up at once") << "hang-up"
                                          << "Connection Failed.";
    }

    void anUploadWithoutVerdictFailsAndLeavesSendFree()
    {
        QFETCH(QString, misbehaviour);
        QFETCH(QString, status);
        WriteRecord(Trial20ModeIndex, OwnCall, 9876, 52);
        WriteRecord(Trial50ModeIndex, OwnCall, 9876, 52);
        OpenWindow();
        UnansweringPort unanswering;
        server->Misbehave(misbehaviour, unanswering);
        // A short timeout, so the attempts that are never answered fail within the test's wait.
        Form7->ClientSocket1->SetTimeout(1000);
        Form7->BitBtn1->click();
        QTRY_VERIFY(!Form7->ClientSocket1->Active());
        QTRY_COMPARE(Form7->Label12->text(), status);
        QVERIFY(Cleared(Form7->Label10));
        QVERIFY(Form7->BitBtn1->isEnabled());

        // The next Send goes out and gets its verdict.
        server->BehaveAgain();
        server->SetReply(TestScoreServer::Reply({"1"}));
        Form7->BitBtn2->click();
        QTRY_COMPARE(Form7->Label11->text(), Improved);
        QVERIFY(server->Requests().contains(ExpectedUpload(Trial50ModeIndex)));
        QVERIFY(Cleared(Form7->Label10));
    }

    // The verdict comes first, then the server sends without end: the connection is cut off at the reply's
    // ceiling, memory stays put, and the window can send again.
    void aFloodAfterTheVerdictIsCutOffAtTheCeiling()
    {
        WriteRecord(Trial20ModeIndex, OwnCall, 9876, 52);
        WriteRecord(Trial50ModeIndex, OwnCall, 9876, 52);
        OpenWindow();
        // In flood mode the server sends the reply and then keeps repeating the flood unit, which
        // holds a "0" line; the banner must still show the first piece's "1".
        server->SetBehaviour(TestScoreServer::Behaviour::Flood);
        server->SetReply(TestScoreServer::Reply({"1"}));
        server->SetFloodUnit("\r\n0\r\n");
        const long residentBefore = ResidentKb();
        Form7->BitBtn1->click();
        QTRY_COMPARE(Form7->Label10->text(), Improved);
        QTRY_VERIFY(!Form7->ClientSocket1->Active());
        QTRY_COMPARE(server->FloodedConnections(), 0);
        // Past the ceiling only what the kernel's buffers took before the close.
        QVERIFY2(server->BytesFlooded() < UploadReplyCeiling + 32 * 1024 * 1024,
                 qPrintable(QString::number(server->BytesFlooded())));
        // The limit is in kilobytes, so resident memory may grow by less than 100 MiB.
        QVERIFY2(ResidentKb() - residentBefore < 100 * 1024,
                 qPrintable(QString::number(ResidentKb() - residentBefore)));
        QCOMPARE(Form7->Label12->text(), QString());

        // After the cut-off the window sends again and gets its verdict.
        server->SetBehaviour(TestScoreServer::Behaviour::Answer);
        Form7->BitBtn2->click();
        QTRY_COMPARE(Form7->Label11->text(), Improved);
    }

    // Each block's banner holds either verdict whole, in its own font, inside its frame and clear of the
    // "pts." beside it.
    void bannersShowEitherVerdictWhole()
    {
        OpenWindow();
        for (Label* banner : {Form7->Label10, Form7->Label11, Form7->Label17}) {
            const QFontMetrics metrics(banner->font());
            for (const QString& verdict : {ImprovedText, NotExceededText}) {
                // Either verdict must fit the banner's width and height in the banner's own font.
                QVERIFY2(metrics.horizontalAdvance(verdict) <= banner->width(), qPrintable(verdict));
                QVERIFY(metrics.height() <= banner->height());
            }
            QWidget* frame = banner->parentWidget();
            // Keeps a 2-pixel margin for the frame's border line.
            QVERIFY(banner->geometry().right() < frame->width() - 2); // inside the frame's line
            for (const Label* other : frame->findChildren<Label*>())
                if (other != banner && other->isVisible())
                    QVERIFY2(!other->geometry().intersects(banner->geometry()), qPrintable(other->text()));
        }
    }

private:
    // Checked at the call, so that a window that never comes stops the test there.
    bool OpenWindow()
    {
        // The window is opened through the main window's menu action, as a user would.
        Form1->SendScore1->trigger();
        return QTest::qWaitForWindowActive(Form7);
    }

    // The user goes to the main window and comes back.
    bool Reactivate()
    {
        // Moving focus away and back makes the window check its records again.
        Form1->activateWindow();
        if (!QTest::qWaitForWindowActive(Form1))
            return false;
        Form7->activateWindow();
        return QTest::qWaitForWindowActive(Form7);
    }

    std::unique_ptr<WindowTestFolder> folder;
    std::unique_ptr<TestScoreServer> server;
    // Records every dialog the windows raise; init clears it and cleanup checks that no errors
    // remain.
    DialogRecorder dialogs;
};

// Creates the QApplication that the windows need and runs every private slot as a test, with init
// and cleanup around each one.
QTEST_MAIN(SendScoreWindowTest)
#include "send_score_window_test.moc"
