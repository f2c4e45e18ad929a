#include "client_socket.h"
#include "errors.h"
#include "fake_keytone.h"
#include "main_window.h"
#include "network_monthly_ranking_window.h"
#include "network_ranking_20_window.h"
#include "network_ranking_50_window.h"
#include "network_ranking_reply.h"
#include "send_score_window.h"
#include "test_score_server.h"
#include "ui/buttons.h"
#include "ui/dialog_recorder.h"
#include "ui/label.h"
#include "ui/list_grab.h"
#include "ui/look.h"
#include "ui/row_list_box.h"
#include "ui/upper_case_edit.h"
#include "wait_for_request.h"
#include "window_test_folder.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {
NetworkRankingForm* Window(int kind)
{
    return kind == 20 ? static_cast<NetworkRankingForm*>(Form10)
                      : (kind == 50 ? static_cast<NetworkRankingForm*>(Form11) : Form9);
}

QAction* Item(int kind)
{
    return kind == 20 ? Form1->NetWork20QSOs1 : (kind == 50 ? Form1->NetWork50QSOs1 : Form1->MonthlyRanking1);
}

// The request controls of a kind: the menu item, the reload button and the send-score window's "Ranking".
bool ControlsEnabled(int kind)
{
    QPushButton* ranking = kind == 20 ? Form7->Button2 : (kind == 50 ? Form7->Button3 : Form7->Button4);
    return Item(kind)->isEnabled() && Window(kind)->SpeedButton1->isEnabled() && ranking->isEnabled();
}

QByteArray RequestFor(const QString& path)
{
    return "GET http://127.0.0.1" + path.toLatin1() + " HTTP/1.0\n\n";
}

const QString Path20 = QStringLiteral("/cgi-bin/zrt/cw_velmo3.cgi?ranking20.csv");
const QString Path50 = QStringLiteral("/cgi-bin/zrt/cw_velmo3.cgi?ranking50.csv");
const QString PathMonthly = QStringLiteral("/cgi-bin/zrt/cw_velmo_mon.cgi");

// What the window must show after the reads the socket handed over (no more than its byte ceiling): the
// whole reply read afresh after each read; a read that cannot be read keeps what the read before showed, and
// is reported once.
struct Expected
{
    NetworkRankingView View;
    QStringList Errors;
};

Expected AfterReads(const QList<QByteArray>& reads, int kind, const QString& ownCall)
{
    Expected expected;
    expected.View.EntryCount = QString();
    QByteArray collected;
    for (const QByteArray& read : reads) {
        collected += read + "\r\n";
        try {
            const std::optional<QString> title = expected.View.Title;
            expected.View = ReadNetworkRanking(collected, kind, ownCall);
            if (!expected.View.Title)
                expected.View.Title = title;
        } catch (const ConvertError& error) {
            if (expected.Errors.isEmpty())
                expected.Errors << error.Message() + QLatin1Char('.');
        }
    }
    return expected;
}

// Resident memory of this process.
qint64 ResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

QList<QByteArray> Lines(const QList<QByteArray>& rows)
{
    QList<QByteArray> lines;
    for (const QByteArray& row : rows)
        lines << row + "\r\n";
    return lines;
}
} // namespace

class NetworkRankingWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FakeKeytoneReset();
        dialogs.Clear();
        folder = std::make_unique<WindowTestFolder>();
        server = std::make_unique<TestScoreServer>();
        QVERIFY(server->IsListening());
        CreateWindows();
        Form1->show();
    }

    void cleanup()
    {
        folder.reset();
        server.reset();
        QCOMPARE(dialogs.Errors, QStringList());
    }

    void eachCommandRequestsItsRanking_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("reload");
        QTest::addColumn<QString>("path");
        QTest::newRow("20 QSOs from the menu") << 20 << false << Path20;
        QTest::newRow("50 QSOs from the reload button") << 50 << true << Path50;
        QTest::newRow("monthly from the menu") << 25 << false << PathMonthly;
    }

    void eachCommandRequestsItsRanking()
    {
        QFETCH(int, kind);
        QFETCH(bool, reload);
        QFETCH(QString, path);
        server->SetReply(TestScoreServer::Reply({}));
        Window(kind)->Label7->setText(QStringLiteral("9 Entries "));
        Window(kind)->ListBox1->ShowLine(QStringLiteral("old row"));
        if (reload)
            Window(kind)->SpeedButton1->click();
        else
            Item(kind)->trigger();

        QCOMPARE(Form1->RankingKind, kind);
        QVERIFY(Window(kind)->isVisible());
        QCOMPARE(Window(kind)->Label7->text(), QString());
        QVERIFY(!Window(kind)->ListBox1->Items().contains(QStringLiteral("old row")));
        if (kind == 25)
            QCOMPARE(Form9->Label6->text(), QStringLiteral("Monthly Ranking"));
        QTRY_VERIFY(!Form1->ClientSocket1->Active());
        QCOMPARE(server->Requests(), QList<QByteArray>{RequestFor(path)});
        QVERIFY(Form1->RankingConnected);
        QVERIFY(ControlsEnabled(kind));
    }

    void controlsAreDisabledWhileTheRequestIsUnderWay()
    {
        server->SetManualPieces(true);
        Item(20)->trigger();
        QVERIFY(WaitForRequest(*server, Form1->ClientSocket1));
        QVERIFY(!ControlsEnabled(20));
        QVERIFY(ControlsEnabled(50) && ControlsEnabled(25));
        QCOMPARE(Form10->ListBox1->Items(), QStringList{QStringLiteral("Connecting..")});
        QCOMPARE(Form10->ListColor(), Colors::Blue);

        // Closing the window does not stop the request; the disabled commands do nothing.
        Form10->Button1->click();
        QVERIFY(!Form10->isVisible());
        Item(20)->trigger();
        QVERIFY(!Form10->isVisible());

        // A close without a reply ends the request as failed.
        server->CloseConnection();
        QTRY_VERIFY(!Form1->ClientSocket1->Active());
        QVERIFY(ControlsEnabled(20));
        QCOMPARE(server->Connections(), 1);
        QCOMPARE(Form10->ListBox1->Items(), QStringList{QStringLiteral("Connection Failed.")});
    }

    void failuresShowConnectionFailedAndLeaveTheControlsEnabled_data()
    {
        QTest::addColumn<bool>("lookup");
        QTest::newRow("failed look-up") << true;
        QTest::newRow("refused connection") << false;
    }

    void failuresShowConnectionFailedAndLeaveTheControlsEnabled()
    {
        QFETCH(bool, lookup);
        const quint16 port = server->Port();
        SetScoreServerAddress(lookup ? ServerAddress{TestScoreServer::UnresolvableHost, 80}
                                     : ServerAddress{QStringLiteral("127.0.0.1"), TestScoreServer::RefusingPort()});
        Item(50)->trigger();
        QTRY_VERIFY(!Form1->ClientSocket1->Active());
        QCOMPARE(Form11->ListBox1->Items(), QStringList{QStringLiteral("Connection Failed.")});
        QCOMPARE(Form11->ListColor(), Colors::Blue);
        QVERIFY(ControlsEnabled(50));
        QVERIFY(!Form1->RankingConnected);

        // The reload button starts a new attempt at once.
        SetScoreServerAddress({QStringLiteral("127.0.0.1"), port});
        server->SetReply(TestScoreServer::Reply({}));
        Form11->SpeedButton1->click();
        QTRY_VERIFY(!Form1->ClientSocket1->Active());
        QCOMPARE(server->Requests(), QList<QByteArray>{RequestFor(Path50)});
        QVERIFY(ControlsEnabled(50));
    }

    void aRankingOfAnotherKindFollowsTheRequestUnderWay()
    {
        server->SetManualPieces(true);
        Item(20)->trigger();
        QVERIFY(WaitForRequest(*server, Form1->ClientSocket1));
        Item(50)->trigger();
        QCOMPARE(Form1->RankingKind, 50);
        QVERIFY(Form11->isVisible());
        QCOMPARE(Form11->ListBox1->count(), 0);

        // The first request's events still act on its own kind, so its controls come back.
        server->CloseConnection();
        QTRY_VERIFY(ControlsEnabled(20));
        QTRY_VERIFY(Form1->PendingRankingKinds.isEmpty()); // the second request is under way
        QVERIFY(WaitForRequest(*server, Form1->ClientSocket1));
        QCOMPARE(server->Requests(), (QList<QByteArray>{RequestFor(Path20), RequestFor(Path50)}));
        QVERIFY(!ControlsEnabled(50));
        QCOMPARE(Form11->ListBox1->Items(), QStringList{QStringLiteral("Connecting..")});
        QCOMPARE(Form10->ListBox1->Items(), QStringList{QStringLiteral("Connection Failed.")});
        server->CloseConnection();
        QTRY_VERIFY(!Form1->ClientSocket1->Active());
        QVERIFY(ControlsEnabled(50));
        QCOMPARE(server->Connections(), 2);
    }

    void eachReadRedrawsTheWindowFromAllTextSoFar()
    {
        Form1->Edit2->setText(QStringLiteral("Q1AA/P"));
        server->SetManualPieces(true);
        const QByteArray header = TestScoreServer::Reply({});
        server->SetReplyPieces(
            {header + "1,2,A,2011/01/01,A\r\n1234,45", ",Q1AA,2011/01/31,Q1AA\r\n9,9,Z,2011/01/09,Z\r\n"});
        Item(20)->trigger();
        QVERIFY(WaitForRequest(*server, Form1->ClientSocket1));

        // The row that the first piece cuts waits for the rest of its line.
        QVERIFY(server->SendNextPiece());
        QTRY_COMPARE(Form10->Label7->text(), QStringLiteral("1 Entry "));
        QCOMPARE(Form10->ListColor(), Colors::Black);
        QCOMPARE(Form10->ListBox1->currentRow(), -1);

        // A closed window still gets the rest of its reply.
        Form10->Button1->click();
        QVERIFY(server->SendNextPiece());
        QTRY_COMPARE(Form10->Label7->text(), QStringLiteral("3 Entries "));
        QVERIFY(!Form10->isVisible());
        const QStringList items = Form10->ListBox1->Items();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(1),
                 QStringLiteral("2     Q1AA       1234     45    2011/01/31") + QString(44, QLatin1Char(' ')));
        QCOMPARE(Form10->ListBox1->currentRow(), 1);
        QVERIFY(Form10->ListBox1->selectionModel()->isRowSelected(1, {}));

        // The connection closes: the rows stay, and the next request starts from an empty text.
        QTRY_VERIFY(!Form1->ClientSocket1->Active());
        QVERIFY(ControlsEnabled(20));
        QCOMPARE(Form10->ListBox1->Items(), items);
        QVERIFY(Form1->RankingReader == nullptr);
    }

    void monthlyTitleCarriesMonthAndYearOnceOverThreeReads()
    {
        server->SetManualPieces(true);
        server->SetReplyPieces({TestScoreServer::Reply({"987,38,Q1AB/P,1,2011,1,Q1AB"}), "50,30,Q1CD,0,2011,1,Q1CD\r\n",
                                "10,20,Q1EF,0,2011,1,Q1EF\r\n"});
        Item(25)->trigger();
        QVERIFY(WaitForRequest(*server, Form1->ClientSocket1));
        for (int read = 1; read <= 3; ++read) {
            QVERIFY(server->SendNextPiece());
            QTRY_COMPARE(Form9->Label7->text(),
                         read == 1 ? QStringLiteral("1 Entry ") : QStringLiteral("%1 Entries ").arg(read));
        }
        QCOMPARE(Form9->Label6->text(), QStringLiteral("Monthly Ranking (JAN,2011) "));
        QVERIFY(Form9->ListBox1->Items().first().startsWith(QStringLiteral("1     Q1AB/P     987      38    NEW")));
    }

    void aRowThatCannotBeReadKeepsWhatTheLastReadShowed()
    {
        server->SetManualPieces(true);
        server->SetReplyPieces({TestScoreServer::Reply({"987,38,Q1AB,1,2011,1,Q1AB"}), "5,5,Q1CD,x,2011,1,Q1CD\r\n"});
        Item(25)->trigger();
        QVERIFY(WaitForRequest(*server, Form1->ClientSocket1));
        QVERIFY(server->SendNextPiece());
        QTRY_COMPARE(Form9->Label7->text(), QStringLiteral("1 Entry "));
        QVERIFY(server->SendNextPiece());
        QTRY_VERIFY(!dialogs.Errors.isEmpty());
        QCOMPARE(dialogs.Errors, QStringList{QStringLiteral("'x' is not a valid integer value.")});
        dialogs.Clear();
        QCOMPARE(Form9->Label7->text(), QStringLiteral("1 Entry "));
        QCOMPARE(Form9->ListBox1->count(), 1);
        QTRY_VERIFY(!Form1->ClientSocket1->Active());
        QVERIFY(ControlsEnabled(25));
    }

    // How the server misbehaves (or the reply it sends, and the error box that reply brings), and what the
    // list shows once the request has ended: every request that shows no ranking ends as a failed one.
    void aServerThatHangsOrHangsUpLeavesTheControlsEnabled_data()
    {
        QTest::addColumn<QString>("misbehaviour");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("never answers the attempt") << "unanswering" << QByteArray() << QString();
        QTest::newRow("never answers the request") << "silent" << QByteArray() << QString();
        // The connection was made, but no reply came: "Connecting.." must not stay.
        QTest::newRow("hangs up at once") << "hang-up" << QByteArray() << QString();
        QTest::newRow("closes after the request without a reply") << "no reply" << QByteArray() << QString();
        QTest::newRow("a first read that cannot be read") << "" << TestScoreServer::Reply({"987,38,Q1AB,x,2011,1,Q1AB"})
                                                          << QStringLiteral("'x' is not a valid integer value.");
        // A reset after some rows is a failure, not a complete ranking.
        QTest::newRow("resets mid-reply") << "reset" << QByteArray() << QString();
    }

    void aServerThatHangsOrHangsUpLeavesTheControlsEnabled()
    {
        QFETCH(QString, misbehaviour);
        QFETCH(QByteArray, reply);
        QFETCH(QString, error);
        UnansweringPort unanswering;
        if (reply.isEmpty())
            server->Misbehave(misbehaviour, unanswering);
        else
            server->SetReply(reply);
        Form1->ClientSocket1->SetTimeout(1000);
        Item(25)->trigger();
        QTRY_VERIFY(!Form1->ClientSocket1->Active());
        QTRY_COMPARE(Form9->ListBox1->Items(), QStringList{QStringLiteral("Connection Failed.")});
        QCOMPARE(Form9->ListColor(), Colors::Blue);
        QVERIFY(ControlsEnabled(25));
        QVERIFY(Form1->RankingReader == nullptr);
        QCOMPARE(dialogs.Errors, error.isEmpty() ? QStringList() : QStringList{error});
        dialogs.Clear();

        // The next request goes out at once.
        server->BehaveAgain();
        server->SetReply(TestScoreServer::Reply({"987,38,Q1AB,1,2011,1,Q1AB"}));
        Form9->SpeedButton1->click();
        QTRY_COMPARE(Form9->Label7->text(), QStringLiteral("1 Entry "));
        QTRY_VERIFY(ControlsEnabled(25));
    }

    // A reply that streams in changes the window a few times a second, not at every read, and the window shows
    // the whole ranking as soon as the connection has closed, not at the end of its pace.
    void aStreamingReplyChangesTheWindowAFewTimesASecondAndEndsAtOnce()
    {
        QStringList rows;
        for (int i = 0; i < 300; ++i)
            rows << QStringLiteral("%1,45,Q%1AA,2011/01/31,Q%1AA").arg(1000 - i);
        server->SetReplyPieces(TestScoreServer::Slices(TestScoreServer::Reply(rows), 40));
        server->SetPacing(2);
        int reads = 0;
        int changes = 0;
        connect(Form1->ClientSocket1, &TClientSocket::Read, this, [&reads] { ++reads; });
        QAbstractItemModel* model = Form10->ListBox1->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, [&changes] { ++changes; });
        connect(model, &QAbstractItemModel::modelReset, this, [&changes] { ++changes; });
        // After the window's own handler of the close.
        int rowsAtClose = -1;
        QString countAtClose;
        connect(Form1->ClientSocket1, &TClientSocket::Disconnect, this, [&] {
            rowsAtClose = Form10->ListBox1->count();
            countAtClose = Form10->Label7->text();
        });
        QElapsedTimer streaming;
        streaming.start();
        Item(20)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(ControlsEnabled(20) && !Form1->ClientSocket1->Active(), 30000);
        const qint64 elapsed = streaming.elapsed();

        QCOMPARE(rowsAtClose, 300);
        QCOMPARE(countAtClose, QStringLiteral("300 Entries "));
        // The clearing and "Connecting.." are two changes; then the first read, and one for each spell after it.
        QVERIFY2(changes <= 3 + elapsed / NetworkRankingForm::StreamingShowMs + 1,
                 qPrintable(QStringLiteral("%1 changes for %2 reads in %3 ms").arg(changes).arg(reads).arg(elapsed)));
        QVERIFY2(reads > changes, qPrintable(QStringLiteral("%1 reads, %2 changes").arg(reads).arg(changes)));
    }

    // Every read brings a row that cannot be read. While its error box is open the rest of the reply and the
    // close arrive; they wait for the box, so boxes come one after another, and the close still ends the
    // request.
    void boxesOfOneReplyNeverStack()
    {
        server->SetManualPieces(true);
        QList<QByteArray> pieces{TestScoreServer::Reply({"987,38,Q1AB,x,2011,1,Q1AB"})};
        for (int read = 0; read < 5; ++read)
            pieces << "5,5,Q1CD,x,2011,1,Q1CD\r\n";
        server->SetReplyPieces(pieces);
        dialogs.WhileOpen = [this] {
            while (server->SendNextPiece()) {
            }
            QVERIFY(QTest::qWaitFor([this] { return server->OpenConnections() == 0; }));
            QTest::qWait(50);
        };
        Item(25)->trigger();
        QTRY_VERIFY(server->Waiting());
        QVERIFY(server->SendNextPiece());
        QTRY_VERIFY(ControlsEnabled(25));
        QCOMPARE(dialogs.MostOpen, 1);
        // The row stays in every later read: the connection reports it once.
        QCOMPARE(dialogs.Errors, QStringList{QStringLiteral("'x' is not a valid integer value.")});
        QVERIFY(Form1->RankingReader == nullptr);
        dialogs.Clear();
    }

    void columnsStandUnderTheirHeaders_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("20") << 20 << QByteArray("1234,45,Q1AA,2011/01/31,Q1AA");
        QTest::newRow("50") << 50 << QByteArray("1234,45,Q1AA,2011/01/31,Q1AA");
        QTest::newRow("monthly") << 25 << QByteArray("987,38,Q1AB/P,1,2011,1,Q1AB");
    }

    // A picture of the list: each word of the row begins within a few pixels of its column's header (the
    // speed's header stands centred over its two digits), with no horizontal scroll bar.
    void columnsStandUnderTheirHeaders()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, row);
        server->SetReply(TestScoreServer::Reply({row}));
        Item(kind)->trigger();
        NetworkRankingForm* window = Window(kind);
        QTRY_COMPARE(window->Label7->text(), QStringLiteral("1 Entry "));
        QVERIFY(QTest::qWaitForWindowExposed(window));

        const QList<int> words = RowWordStarts(window->ListBox1, 0);
        QCOMPARE(words.size(), 5);
        const QList<Label*> headers = {window->Label1, window->Label2, window->Label3, nullptr, window->Label5};
        for (int i = 0; i < headers.size(); ++i) {
            if (!headers[i])
                continue;
            const int header = headers[i]->mapTo(window, QPoint(0, 0)).x();
            QVERIFY2(
                qAbs(words[i] - header) <= 6,
                qPrintable(
                    QStringLiteral("%1 at %2, its column at %3").arg(headers[i]->text()).arg(header).arg(words[i])));
        }
        const int speedHeaderMiddle = window->Label4->mapTo(window, QPoint(window->Label4->width() / 2, 0)).x();
        QVERIFY(qAbs(words[3] + 9 - speedHeaderMiddle) <= 6);
        QVERIFY(!window->ListBox1->horizontalScrollBar()->isVisible());
    }

    void theLongestEntryCountFitsAtTheTopRight_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("20") << 20;
        QTest::newRow("50") << 50;
        QTest::newRow("monthly") << 25;
    }

    // The count's box keeps its place whatever the count: its right edge 10 pixels from the window's, and
    // room for the most rows a reply can show, cut.
    void theLongestEntryCountFitsAtTheTopRight()
    {
        QFETCH(int, kind);
        NetworkRankingForm* window = Window(kind);
        Label* count = window->Label7;
        count->setText(QStringLiteral("999999 Entries (cut) "));
        const QFontMetrics metrics(count->font());
        QVERIFY(std::max(metrics.horizontalAdvance(count->text()), metrics.boundingRect(count->text()).width()) <=
                count->width());
        QVERIFY(metrics.height() <= count->height());
        QCOMPARE(count->geometry().right() + 1, window->Client()->width() - 10);
        QVERIFY(count->alignment() & Qt::AlignRight);
    }

    // The monthly window first shows at its designed place, later where the user left it; the 20 window
    // is centred on the main window.
    void monthlyWindowAtItsDesignedPlace()
    {
        server->SetReply(TestScoreServer::Reply({}));
        Item(25)->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(Form9));
        QCOMPARE(Form9->frameGeometry().topLeft(),
                 Form9->screen()->availableGeometry().topLeft() + MonthlyRankingPlace);
        QTRY_VERIFY(ControlsEnabled(25));

        Form9->move(Form9->pos() + QPoint(40, 30));
        const QPoint left = Form9->pos();
        Form9->Button1->click();
        Item(25)->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(Form9));
        QCOMPARE(Form9->pos(), left);
        QTRY_VERIFY(ControlsEnabled(25));

        Item(20)->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(Form10));
        QCOMPARE(Form10->frameGeometry().center(), Form1->frameGeometry().center());
        QTRY_VERIFY(ControlsEnabled(20));
    }

    // Misbehaving servers, each against the real windows: whatever the reads, the window shows what reading
    // them all afresh shows, with one error box at most, and the controls come back.
    void misbehavingRepliesShowWhatTheirReadsShow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<QByteArray>>("pieces");
        const QByteArray head = TestScoreServer::Reply({});
        const QByteArray rows20 = "1,2,A,2011/01/01,A\r\n1234,45,Q1\x82\xa0,2011/01/31,Q1AA\r\n9,9,Z,2011/01/09,Z\r\n";
        QTest::newRow("one byte a read") << 20 << TestScoreServer::Slices(head + rows20, 1);
        QList<QByteArray> oneRowARead = Lines({"1,2,A,2011/01/01,A"});
        for (int i = 0; i < 300; ++i)
            oneRowARead << QByteArray::number(i) + ",5,Q" + QByteArray::number(i) + ",2011/01/31,Q1AA\r\n";
        QTest::newRow("one row a read") << 50 << QList<QByteArray>{head} + oneRowARead;
        QTest::newRow("a 10 MB line") << 20
                                      << QList<QByteArray>{head + "1,2,A,2011/01/01," + QByteArray(10 << 20, 'K') +
                                                           "\r\n" + rows20};
        // Enough rows to span several reads, cut anywhere in a row; what a long chain costs a read is the
        // benchmarks' (ranking_reader_benchmark, network_ranking_latency).
        QTest::newRow("all rows need rule c")
            << 20
            << TestScoreServer::Slices(head + "1,2,A,2011/01/01,Q1" + QByteArray("AA\r\n").repeated(2000) + rows20,
                                       997);
        QList<QByteArray> badFlags = {head + "987,38,Q1AB,1,2011,1,Q1AB\r\n"};
        for (int i = 0; i < 200; ++i)
            badFlags << "5,5,Q1CD,x" + QByteArray::number(i) + ",2011,1,Q1CD\r\n";
        QTest::newRow("a bad monthly flag in every read") << 25 << badFlags;
    }

    void misbehavingRepliesShowWhatTheirReadsShow()
    {
        QFETCH(int, kind);
        QFETCH(QList<QByteArray>, pieces);
        Form1->Edit2->setText(QStringLiteral("Q1AA"));
        server->SetReplyPieces(pieces);
        server->SetPacing(1);
        QList<QByteArray> reads;
        connect(Form1->ClientSocket1, &TClientSocket::Read, this, [&reads](const QByteArray& read) { reads << read; });
        Item(kind)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(ControlsEnabled(kind) && !Form1->ClientSocket1->Active(), 60000);

        const Expected expected = AfterReads(reads, kind, Form1->Edit2->text());
        QCOMPARE(Window(kind)->ListBox1->Items(), expected.View.Lines);
        QCOMPARE(Window(kind)->Label7->text(), expected.View.EntryCount);
        QCOMPARE(Window(kind)->ListBox1->currentRow(), expected.View.Selected);
        if (kind == 25)
            QCOMPARE(Form9->Label6->text(), expected.View.Title.value_or(QStringLiteral("Monthly Ranking")));
        QCOMPARE(dialogs.Errors, expected.Errors);
        dialogs.Clear();
    }

    // A ranking trickled in pieces smaller than a row shows its rows as the whole reply read at once shows
    // them: the ranking socket hands the reply over in whole lines, so that no row reaches the reader cut.
    void aTrickledRankingShowsItsRows_data()
    {
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<int>("pacingMs");
        QTest::newRow("1-byte pieces, 20 ms apart") << 1 << 20;
        QTest::newRow("8-byte pieces, 50 ms apart") << 8 << 50;
        QTest::newRow("32-byte pieces, 100 ms apart") << 32 << 100;
    }

    void aTrickledRankingShowsItsRows()
    {
        QFETCH(int, pieceSize);
        QFETCH(int, pacingMs);
        Form1->Edit2->setText(QStringLiteral("Q1AE"));
        QStringList rows;
        for (int row = 0; row < 10; ++row) {
            const QString call = QStringLiteral("Q1A") + QChar(u'A' + row);
            rows << QStringLiteral("%1,%2,%3,2011/01/%4,%3")
                        .arg(100000 - 200 * row)
                        .arg(45 - row)
                        .arg(call)
                        .arg(31 - row);
        }
        const QByteArray reply = TestScoreServer::Reply(rows);
        server->SetReplyPieces(TestScoreServer::Slices(reply, pieceSize));
        server->SetPacing(pacingMs);
        Item(20)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(ControlsEnabled(20) && !Form1->ClientSocket1->Active(), 30000);
        const NetworkRankingView whole = ReadNetworkRanking(reply + "\r\n", 20, Form1->Edit2->text());
        QCOMPARE(whole.Lines.size(), 10);
        QCOMPARE(Form10->Label7->text(), QStringLiteral("10 Entries "));
        QCOMPARE(Form10->ListBox1->Items(), whole.Lines);
        QCOMPARE(Form10->ListBox1->currentRow(), 4);
    }

    // A reply without end is read up to line 999,999 or up to the byte ceiling (64 MiB), whichever comes first;
    // then the connection is closed, the rows read stay, the entry count says that the list is cut, and memory
    // stays bounded.
    void anEndlessReplyStopsAtTheLastLineOrTheByteCeiling_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<int>("rows");
        QTest::newRow("real-looking rows: the last line") << QByteArray("1234,45,Q1AA,2011/01/31,Q1AB\r\n") << 999992;
        const QByteArray longRow = "1234,45,Q1AA,2011/01/31," + QByteArray(94, 'K') + "\r\n";
        QTest::newRow("long rows: the byte ceiling") << longRow << int((67108864 - 53) / longRow.size());
    }

    void anEndlessReplyStopsAtTheLastLineOrTheByteCeiling()
    {
        QFETCH(QByteArray, row);
        QFETCH(int, rows);
        QCOMPARE(Form1->ClientSocket1->ByteCeiling(), qint64(67108864));
        [[maybe_unused]] const qint64 residentBefore = ResidentBytes();
        server->SetReplyPieces({TestScoreServer::Reply({})});
        server->SetFloodUnit(row);
        server->SetBehaviour(TestScoreServer::Behaviour::Flood);
        Item(20)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(ControlsEnabled(20) && !Form1->ClientSocket1->Active(), 120000);
        // Each read adds a line end, so the last line comes a few rows early; the last row may be cut short by
        // the ceiling: it is a row all the same.
        const int shown = Form10->ListBox1->count();
        QVERIFY2(shown <= rows + 1 && shown >= rows - rows / 100, qPrintable(QString::number(shown)));
        QCOMPARE(Form10->Label7->text(),
                 QString::number(Form10->ListBox1->count()) + QStringLiteral(" Entries (cut) "));
#ifndef __SANITIZE_ADDRESS__ // the sanitizer's own red zones and quarantine make resident memory no measure
        QVERIFY2(ResidentBytes() - residentBefore < 100 * 1024 * 1024,
                 qPrintable(QString::number((ResidentBytes() - residentBefore) >> 20) + " MB more"));
#endif
    }

    // The most rows a reply can show, each of one byte: the list keeps no text per row, so memory stays
    // bounded by the reply's bytes, and every row is there to scroll to.
    void aMillionTinyRowsStayWithinMemory()
    {
        QByteArray reply = TestScoreServer::Reply({});
        for (int row = 0; row < 999999; ++row)
            reply += "a\r\n";
        [[maybe_unused]] const qint64 residentBefore = ResidentBytes();
        server->SetReply(reply);
        Item(20)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(ControlsEnabled(20) && !Form1->ClientSocket1->Active(), 120000);
        const int rows = Form10->ListBox1->count();
        QVERIFY2(rows > 999000, qPrintable(QString::number(rows)));
        // With the reply's head, the rows run past the last line read.
        QCOMPARE(Form10->Label7->text(), QString::number(rows) + QStringLiteral(" Entries (cut) "));
        const QString last = Form10->ListBox1->model()->index(rows - 1, 0).data().toString();
        QVERIFY2(last.startsWith(QString::number(rows) + QLatin1Char(' ')), qPrintable(last));
        Form10->ListBox1->scrollToBottom();
        QVERIFY(QTest::qWaitForWindowExposed(Form10));
        Form10->ListBox1->viewport()->grab();
#ifndef __SANITIZE_ADDRESS__ // the sanitizer's own red zones and quarantine make resident memory no measure
        QVERIFY2(ResidentBytes() - residentBefore < 100 * 1024 * 1024,
                 qPrintable(QString::number((ResidentBytes() - residentBefore) >> 20) + " MB more"));
#endif
        qInfo("%lld MB more resident after %d rows", (ResidentBytes() - residentBefore) >> 20, rows);
    }

private:
    std::unique_ptr<WindowTestFolder> folder;
    std::unique_ptr<TestScoreServer> server;
    DialogRecorder dialogs;
};

QTEST_MAIN(NetworkRankingWindowTest)
#include "network_ranking_window_test.moc"
