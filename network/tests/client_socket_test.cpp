#include "client_socket.h"
#include "server_request.h"
#include "test_score_server.h"
#include "ui/dialog_recorder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {
int OpenDescriptors()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

const QByteArray Request = GetRequest(RequestTarget(QStringLiteral("127.0.0.1"), RankingRequestPath(20)));

QString ErrorName(SocketErrorEvent event)
{
    switch (event) {
    case SocketErrorEvent::Lookup:
        return QStringLiteral("error lookup");
    case SocketErrorEvent::Connect:
        return QStringLiteral("error connect");
    case SocketErrorEvent::General:
        return QStringLiteral("error general");
    }
    return QString();
}

// Records the socket's events in order; the hooks run inside the events, as a window's handlers would.
struct EventLog
{
    QStringList Events;
    QByteArray Text; // all that Read handed over
    bool HandleErrors = true;
    std::function<void()> OnConnect;
    std::function<void()> OnWrite;
    std::function<void()> OnRead;

    explicit EventLog(TClientSocket& socket)
    {
        QObject::connect(&socket, &TClientSocket::Connecting, [this] { Events << QStringLiteral("connecting"); });
        QObject::connect(&socket, &TClientSocket::Connect, [this] {
            Events << QStringLiteral("connect");
            if (OnConnect)
                OnConnect();
        });
        QObject::connect(&socket, &TClientSocket::Write, [this] {
            Events << QStringLiteral("write");
            if (OnWrite)
                OnWrite();
        });
        QObject::connect(&socket, &TClientSocket::Read, [this](const QByteArray& text) {
            Events << QStringLiteral("read");
            Text += text;
            if (OnRead)
                OnRead();
        });
        QObject::connect(&socket, &TClientSocket::Disconnect, [this] { Events << QStringLiteral("disconnect"); });
        QObject::connect(&socket, &TClientSocket::Error, [this](SocketErrorEvent event, int& code) {
            Events << ErrorName(event);
            if (HandleErrors)
                code = 0;
        });
    }
};
} // namespace

class ClientSocketTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        server_ = std::make_unique<TestScoreServer>();
        QVERIFY(server_->IsListening());
        socket_ = std::make_unique<TClientSocket>();
    }

    void cleanup()
    {
        socket_.reset();
        server_.reset();
    }

    void exchangeRaisesTheEventsInOrderAndHandsOverTheWholeReply()
    {
        const QByteArray reply = TestScoreServer::Reply({QStringLiteral("1234,45,Q1AA,2011/01/31,Q1AA")});
        server_->SetReply(reply);
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };

        socket_->Open();
        QVERIFY(socket_->Active());
        QVERIFY(log.Events.isEmpty()); // nothing runs inside Open

        QTRY_COMPARE(log.Events.value(log.Events.size() - 1), QStringLiteral("disconnect"));
        QCOMPARE(server_->Requests(), QList<QByteArray>{Request});
        QCOMPARE(log.Text, reply);
        QCOMPARE(log.Events.mid(0, 3), (QStringList{"connecting", "connect", "write"}));
        QCOMPARE(log.Events.count(QStringLiteral("write")), 1);
        QVERIFY(!socket_->Active());
    }

    void eachPieceThatArrivesIsOneRead()
    {
        server_->SetManualPieces(true);
        server_->SetReplyPieces({"HTTP/1.0 200 OK\r\n\r\n12", "34,45,Q1AA", QByteArray("\x82\xa0", 2)});
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        socket_->Open();
        QTRY_VERIFY(server_->Waiting());

        QVERIFY(server_->SendNextPiece());
        QTRY_COMPARE(log.Text, QByteArray("HTTP/1.0 200 OK\r\n\r\n12"));
        QVERIFY(server_->SendNextPiece());
        QTRY_COMPARE(log.Text, QByteArray("HTTP/1.0 200 OK\r\n\r\n1234,45,Q1AA"));
        QVERIFY(server_->SendNextPiece()); // the last piece, then the server closes
        QTRY_VERIFY(!socket_->Active());
        // Bytes as they came: the CP932 "あ" is decoded where it is shown.
        QCOMPARE(log.Text, QByteArray("HTTP/1.0 200 OK\r\n\r\n1234,45,Q1AA\x82\xa0"));
        QCOMPARE(log.Events, (QStringList{"connecting", "connect", "write", "read", "read", "read", "disconnect"}));
    }

    void openWhileConnectedDoesNothing()
    {
        server_->SetManualPieces(true);
        EventLog log(*socket_);
        log.OnConnect = [this] { socket_->Open(); };
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        socket_->Open();
        socket_->Open(); // while the attempt is under way: nothing either
        QTRY_VERIFY(server_->Waiting());
        socket_->Open();
        server_->CloseConnection();
        QTRY_COMPARE(log.Events, (QStringList{"connecting", "connect", "write", "disconnect"}));
        QCOMPARE(server_->Connections(), 1);
    }

    void closeOfAConnectionRaisesDisconnectAtOnceAndSendsWhatWasWritten()
    {
        EventLog log(*socket_);
        bool disconnectedInsideClose = false;
        log.OnConnect = [&] {
            socket_->SendBuf(Request);
            socket_->Close();
            disconnectedInsideClose = log.Events.endsWith(QStringLiteral("disconnect"));
        };
        socket_->Open();
        QTRY_COMPARE(server_->Requests(), QList<QByteArray>{Request});
        QVERIFY(disconnectedInsideClose);
        QCOMPARE(log.Events, (QStringList{"connecting", "connect", "disconnect"})); // no Write after a close
    }

    void failures_data()
    {
        QTest::addColumn<bool>("lookup");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("failed look-up: error, then disconnect") << true << QStringList{"error lookup", "disconnect"};
        QTest::newRow("refused connection: error alone") << false << QStringList{"connecting", "error connect"};
    }

    void failures()
    {
        QFETCH(bool, lookup);
        QFETCH(QStringList, events);
        DialogRecorder dialogs;
        SetScoreServerAddress(lookup ? ServerAddress{TestScoreServer::UnresolvableHost, 80}
                                     : ServerAddress{QStringLiteral("127.0.0.1"), TestScoreServer::RefusingPort()});
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        socket_->Open();
        QTRY_VERIFY(!socket_->Active());
        QCOMPARE(log.Events, events);
        QCOMPARE(dialogs.Errors, QStringList()); // handled: nothing raised

        // The next open starts a new attempt, here at the test server.
        log.Events.clear();
        SetScoreServerAddress({QStringLiteral("127.0.0.1"), server_->Port()});
        server_->SetReply(TestScoreServer::Reply({}));
        socket_->Open();
        QTRY_VERIFY(!log.Events.isEmpty() && log.Events.last() == QStringLiteral("disconnect"));
        QCOMPARE(log.Events.mid(0, 3), (QStringList{"connecting", "connect", "write"}));
        QCOMPARE(server_->Requests(), QList<QByteArray>{Request});
    }

    void errorLeftUnhandledShowsTheErrorBox()
    {
        DialogRecorder dialogs;
        SetScoreServerAddress({QStringLiteral("127.0.0.1"), TestScoreServer::RefusingPort()});
        EventLog log(*socket_);
        log.HandleErrors = false;
        socket_->Open();
        QTRY_COMPARE(dialogs.Errors.size(), 1);
        QVERIFY2(dialogs.Errors.first().startsWith(QStringLiteral("Socket error: ")),
                 qPrintable(dialogs.Errors.first()));
    }

    // The stage at which the server stops making progress.
    void aConnectionWithoutProgressIsGivenUpAsFailed_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("the attempt is never answered") << "connect" << QStringList{"connecting", "error connect"};
        QTest::newRow("connected, no reply")
            << "reply" << QStringList{"connecting", "connect", "write", "error general", "disconnect"};
        QTest::newRow("the reply stops halfway")
            << "rest" << QStringList{"connecting", "connect", "write", "read", "error general", "disconnect"};
    }

    void aConnectionWithoutProgressIsGivenUpAsFailed()
    {
        QFETCH(QString, stage);
        QFETCH(QStringList, events);
        DialogRecorder dialogs;
        UnansweringPort unanswering;
        QVERIFY(unanswering.Port() != 0);
        if (stage == QStringLiteral("connect"))
            SetScoreServerAddress({QStringLiteral("127.0.0.1"), unanswering.Port()});
        server_->SetManualPieces(true);
        server_->SetReplyPieces({"HTTP/1.0 200 OK\r\n", "\r\n"});
        socket_->SetTimeout(1000);
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        socket_->Open();
        if (stage == QStringLiteral("rest")) {
            QTRY_VERIFY(server_->Waiting());
            QVERIFY(server_->SendNextPiece());
        }
        QTRY_VERIFY(!socket_->Active());
        QCOMPARE(log.Events, events);
        QCOMPARE(dialogs.Errors, QStringList()); // handled like any failure
        QTRY_COMPARE(server_->OpenConnections(), 0);
    }

    // The clock starts again with every byte: a slow server that keeps sending is not cut off.
    void aConnectionThatKeepsMakingProgressOutlivesTheTimeOut()
    {
        server_->SetManualPieces(true);
        server_->SetReplyPieces({"a", "b", "c", "d", "e"});
        socket_->SetTimeout(2000);
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        socket_->Open();
        QTRY_VERIFY(server_->Waiting());
        QElapsedTimer clock;
        clock.start();
        for (const char* sent : {"a", "ab", "abc", "abcd"}) {
            QTest::qWait(500);
            QVERIFY(server_->SendNextPiece());
            QTRY_COMPARE(log.Text, sent);
        }
        QVERIFY(clock.elapsed() > socket_->Timeout());
        QVERIFY(server_->SendNextPiece()); // the last piece, then the server closes
        QTRY_VERIFY(!socket_->Active());
        QCOMPARE(log.Text, QByteArray("abcde"));
        QCOMPARE(log.Events.count(QStringLiteral("error general")), 0);
    }

    void aConnectionPastItsByteCeilingIsClosed()
    {
        server_->SetBehaviour(TestScoreServer::Behaviour::Flood);
        socket_->SetByteCeiling(100000);
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        socket_->Open();
        QTRY_VERIFY(!socket_->Active());
        QCOMPARE(log.Text.size(), 100000);
        QVERIFY(log.Text.startsWith("0\r\n0\r\n"));
        QCOMPARE(log.Events.mid(0, 4), (QStringList{"connecting", "connect", "write", "read"}));
        QCOMPARE(log.Events.last(), QStringLiteral("disconnect"));
        QCOMPARE(log.Events.count(QStringLiteral("disconnect")), 1);
        QTRY_COMPARE(server_->OpenConnections(), 0);
    }

    // A box opened by a Read handler runs an event loop until the user closes it; the reads and the close that
    // arrive meanwhile wait for it, so no second box opens inside the first.
    void eventsThatArriveWhileAHandlersBoxIsOpenFollowItInOrder()
    {
        DialogRecorder dialogs;
        server_->SetManualPieces(true);
        server_->SetReplyPieces({"1", "2", "3"});
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        log.OnRead = [&log] {
            log.Events << QStringLiteral("box");
            ShowErrorBox(QStringLiteral("Bad row"));
            log.Events << QStringLiteral("box closed");
        };
        // The first box stays open until the rest of the reply and the close have reached the program.
        dialogs.WhileOpen = [this] {
            while (server_->SendNextPiece()) {
            }
            QVERIFY(QTest::qWaitFor([this] { return server_->OpenConnections() == 0; }));
            QTest::qWait(100);
        };
        socket_->Open();
        QTRY_VERIFY(server_->Waiting());
        QVERIFY(server_->SendNextPiece());
        QTRY_VERIFY(!socket_->Active());
        QCOMPARE(dialogs.MostOpen, 1);
        QCOMPARE(log.Text, QByteArray("123"));
        const QStringList box{"read", "box", "box closed"};
        QCOMPARE(log.Events.mid(0, 6), (QStringList{"connecting", "connect", "write"} + box));
        QCOMPARE(log.Events.last(), QStringLiteral("disconnect"));
        QVERIFY(log.Events.size() == 10 || log.Events.size() == 13); // "2" and "3" in one read or in two
    }

    // The same for a box of another window: the socket's events wait until it has closed.
    void eventsWaitForABoxOpenedElsewhere()
    {
        DialogRecorder dialogs;
        server_->SetManualPieces(true);
        server_->SetReplyPieces({"1", "2"});
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        socket_->Open();
        QTRY_VERIFY(server_->Waiting());
        QStringList whileOpen;
        dialogs.WhileOpen = [&] {
            while (server_->SendNextPiece()) {
            }
            QVERIFY(QTest::qWaitFor([this] { return server_->OpenConnections() == 0; }));
            QTest::qWait(100);
            whileOpen = log.Events;
        };
        ShowMessage(QStringLiteral("Notice"));
        QCOMPARE(whileOpen, (QStringList{"connecting", "connect", "write"}));
        QTRY_VERIFY(!socket_->Active());
        QCOMPARE(log.Text, QByteArray("12"));
        QCOMPARE(log.Events.last(), QStringLiteral("disconnect"));
    }

    // A handler that shows a box holds the socket's events, and the time-out clock with them: it is the user, not
    // the server, who is slow. Once the box has closed, the server has the whole time-out again.
    void theTimeOutClockStandsStillWhileAHandlersBoxIsOpen_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("box in Connect") << "connect" << QStringList{"connecting", "connect", "box",       "box closed",
                                                                    "write",      "read",    "disconnect"};
        QTest::newRow("box in Read") << "read" << QStringList{"connecting", "connect",    "write", "read",
                                                              "box",        "box closed", "read",  "disconnect"};
    }

    void theTimeOutClockStandsStillWhileAHandlersBoxIsOpen()
    {
        QFETCH(QString, handler);
        QFETCH(QStringList, events);
        DialogRecorder dialogs;
        socket_->SetTimeout(300);
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        const auto box = [&log] {
            if (log.Events.contains(QStringLiteral("box")))
                return;
            log.Events << QStringLiteral("box");
            ShowErrorBox(QStringLiteral("Bad row"));
            log.Events << QStringLiteral("box closed");
        };
        if (handler == QStringLiteral("connect")) {
            // The reply comes as soon as the request is written, once the box has closed.
            server_->SetReply("1\r\n2\r\n");
            log.OnConnect = box;
            dialogs.WhileOpen = [] { QTest::qWait(700); };
        } else {
            // The rest of the reply and the close come at the end of the box's 700 ms.
            server_->SetManualPieces(true);
            server_->SetReplyPieces({"1\r\n", "2\r\n"});
            log.OnRead = box;
            dialogs.WhileOpen = [this] {
                QTest::qWait(700);
                QVERIFY(server_->SendNextPiece());
                QVERIFY(QTest::qWaitFor([this] { return server_->OpenConnections() == 0; }));
            };
        }
        socket_->Open();
        if (handler == QStringLiteral("read")) {
            QTRY_VERIFY(server_->Waiting());
            QVERIFY(server_->SendNextPiece());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!socket_->Active(), 10000);
        QCOMPARE(log.Events, events);
        QCOMPARE(log.Text, QByteArray("1\r\n2\r\n"));
        QCOMPARE(dialogs.Errors, QStringList{QStringLiteral("Bad row.")});
    }

    // While events wait for a box, the socket takes no more than its read buffer: the flood stays at the server.
    void aFloodWhileABoxIsOpenIsHeldAtTheServer()
    {
        DialogRecorder dialogs;
        server_->SetBehaviour(TestScoreServer::Behaviour::Flood);
        socket_->SetByteCeiling(8 * 1024 * 1024);
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        socket_->Open();
        QTRY_VERIFY(!log.Text.isEmpty());
        qint64 flooded = 0;
        dialogs.WhileOpen = [&] {
            QTest::qWait(1000);
            flooded = server_->BytesFlooded();
        };
        const qint64 before = server_->BytesFlooded();
        ShowMessage(QStringLiteral("Notice"));
        // Kernel buffers on both sides, and the socket's own; unchecked, a loopback flood moves ~100 MB a second.
        QVERIFY2(flooded - before < 24 * 1024 * 1024, qPrintable(QString::number(flooded - before)));
        QTRY_VERIFY(!socket_->Active());
        QCOMPARE(log.Text.size(), 8 * 1024 * 1024);
    }

    // A host given by name is looked up by QHostInfo; an IPv6 literal is connected to as it stands.
    void theServerIsReachedByNameAndOverIpv6_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("host name") << QStringLiteral("localhost");
        QTest::newRow("IPv6 literal") << QStringLiteral("::1");
    }

    void theServerIsReachedByNameAndOverIpv6()
    {
        QFETCH(QString, host);
        QTcpServer ipv6;
        quint16 port = server_->Port();
        const QByteArray reply = TestScoreServer::Reply({QStringLiteral("1234,45,Q1AA,2011/01/31,Q1AA")});
        if (host == QStringLiteral("::1")) {
            if (!ipv6.listen(QHostAddress::LocalHostIPv6, 0))
                QSKIP("no IPv6 loopback here");
            port = ipv6.serverPort();
            connect(&ipv6, &QTcpServer::newConnection, &ipv6, [&ipv6, reply] {
                QTcpSocket* accepted = ipv6.nextPendingConnection();
                accepted->write(reply);
                accepted->disconnectFromHost();
            });
        } else {
            server_->SetReply(reply);
        }
        SetScoreServerAddress({host, port});
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        socket_->Open();
        QVERIFY(log.Events.isEmpty());
        QTRY_VERIFY(!socket_->Active());
        QCOMPARE(log.Text, reply);
        QCOMPARE(log.Events.mid(0, 3), (QStringList{"connecting", "connect", "write"}));
        QCOMPARE(log.Events.last(), QStringLiteral("disconnect"));
    }

    // An attempt given up while its host is being looked up or its connection made leaves no trace: the socket
    // may go, or start over at once; the look-up's late answer is dropped.
    void anAttemptGivenUpLeavesNoTrace_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<bool>("destroy");
        QTest::newRow("closed during the look-up") << "lookup" << false;
        QTest::newRow("destroyed during the look-up") << "lookup" << true;
        QTest::newRow("closed while connecting") << "connecting" << false;
        QTest::newRow("destroyed while connecting") << "connecting" << true;
    }

    void anAttemptGivenUpLeavesNoTrace()
    {
        QFETCH(QString, stage);
        QFETCH(bool, destroy);
        DialogRecorder dialogs;
        UnansweringPort unanswering;
        QVERIFY(unanswering.Port() != 0);
        SetScoreServerAddress(stage == QStringLiteral("lookup")
                                  ? ServerAddress{QStringLiteral("localhost"), TestScoreServer::RefusingPort()}
                                  : ServerAddress{QStringLiteral("127.0.0.1"), unanswering.Port()});
        auto log = std::make_unique<EventLog>(*socket_);
        socket_->Open();
        if (stage == QStringLiteral("connecting"))
            QTRY_COMPARE(log->Events, QStringList{"connecting"});
        if (destroy) {
            socket_ = std::make_unique<TClientSocket>();
            log = std::make_unique<EventLog>(*socket_);
        } else {
            socket_->Close();
            QVERIFY(!socket_->Active());
            log->Events.clear();
        }

        // The next attempt, by name, hears only of itself.
        SetScoreServerAddress({QStringLiteral("localhost"), server_->Port()});
        server_->SetReply(TestScoreServer::Reply({}));
        log->OnWrite = [this] { socket_->SendBuf(Request); };
        socket_->Open();
        QTRY_VERIFY(!socket_->Active());
        QCOMPARE(log->Events.mid(0, 3), (QStringList{"connecting", "connect", "write"}));
        QCOMPARE(log->Events.last(), QStringLiteral("disconnect"));
        QCOMPARE(log->Events.filter(QStringLiteral("error")), QStringList());
        QCOMPARE(dialogs.Errors, QStringList());
        QCOMPARE(server_->Requests(), QList<QByteArray>{Request});
    }

    // A request many times what the system buffers takes goes out whole, in as many sends as it needs, also when
    // the socket is closed right after it was written.
    void aLongRequestGoesOutWhole_data()
    {
        QTest::addColumn<bool>("closeAfterwards");
        QTest::newRow("then the reply") << false;
        QTest::newRow("closed at once") << true;
    }

    void aLongRequestGoesOutWhole()
    {
        QFETCH(bool, closeAfterwards);
        const QByteArray body(16 * 1024 * 1024, 'x');
        const QByteArray request =
            "POST /x HTTP/1.0\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        server_->SetReply(TestScoreServer::Reply({}));
        EventLog log(*socket_);
        qint64 taken = 0;
        log.OnWrite = [&] {
            taken = socket_->SendBuf(request);
            if (closeAfterwards)
                socket_->Close();
        };
        socket_->Open();
        QTRY_COMPARE_WITH_TIMEOUT(server_->Requests().size(), 1, 30000);
        QCOMPARE(taken, request.size());
        QVERIFY(server_->Requests().first() == request);
        QTRY_VERIFY(!socket_->Active());
        QCOMPARE(log.Events.last(), QStringLiteral("disconnect"));
        if (closeAfterwards)
            QCOMPARE(log.Events, (QStringList{"connecting", "connect", "write", "disconnect"}));
    }

    // A server that hangs up while a long request is still going out: an orderly close ends the connection as
    // complete, a reset as failed; the writes that find the connection gone raise no signal that would end the
    // program.
    void aHangUpDuringALongRequestEndsTheConnection_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("orderly close") << int(TestScoreServer::Behaviour::CloseAtOnce)
                                       << QStringList{"connecting", "connect", "write", "disconnect"};
        QTest::newRow("reset") << int(TestScoreServer::Behaviour::ResetAtOnce)
                               << QStringList{"connecting", "connect", "write", "error general", "disconnect"};
    }

    void aHangUpDuringALongRequestEndsTheConnection()
    {
        QFETCH(int, behaviour);
        QFETCH(QStringList, events);
        DialogRecorder dialogs;
        server_->SetBehaviour(TestScoreServer::Behaviour(behaviour));
        EventLog log(*socket_);
        log.OnWrite = [this] {
            for (int i = 0; i < 16; ++i)
                socket_->SendBuf(QByteArray(1024 * 1024, 'x'));
        };
        socket_->Open();
        QTRY_VERIFY_WITH_TIMEOUT(!socket_->Active(), 10000);
        QCOMPARE(log.Events, events);
        QCOMPARE(dialogs.Errors, QStringList());
    }

    // A reset in the middle of a reply is a failure, not the end of a complete reply: what came before it is
    // handed over, then Error. A reply closed in order is complete.
    void aResetMidReplyFailsTheConnection_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("reset") << int(TestScoreServer::Behaviour::Reset)
                               << QStringList{"connecting", "connect", "write", "read", "error general", "disconnect"};
        QTest::newRow("orderly close") << int(TestScoreServer::Behaviour::Answer)
                                       << QStringList{"connecting", "connect", "write", "read", "disconnect"};
    }

    void aResetMidReplyFailsTheConnection()
    {
        QFETCH(int, behaviour);
        QFETCH(QStringList, events);
        DialogRecorder dialogs;
        const QByteArray half =
            TestScoreServer::Reply({QStringLiteral("1234,45,Q1AA,2011/01/31,Q1AA"), QStringLiteral("1200,44,Q1")});
        server_->SetBehaviour(TestScoreServer::Behaviour(behaviour));
        server_->SetReply(half);
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        socket_->Open();
        QTRY_VERIFY(!socket_->Active());
        QCOMPARE(log.Text, half);
        QCOMPARE(log.Events, events);
        QCOMPARE(dialogs.Errors, QStringList());
    }

    // A name with a dead IPv6 address first and a live IPv4 address: the IPv4 address gets its turn after the
    // attempt delay, long before the time-out.
    void aDeadAddressDoesNotSinkTheAttempt()
    {
        UnansweringPort deadIpv6(server_->Port());
        if (deadIpv6.Port() == 0)
            QSKIP("no IPv6 loopback here");
        TClientSocket::SetResolver([](const QString& host) {
            return host == QStringLiteral("dual.test")
                       ? QList<QHostAddress>{QHostAddress::LocalHostIPv6, QHostAddress::LocalHost}
                       : QList<QHostAddress>{};
        });
        SetScoreServerAddress({QStringLiteral("dual.test"), server_->Port()});
        const QByteArray reply = TestScoreServer::Reply({QStringLiteral("1234,45,Q1AA,2011/01/31,Q1AA")});
        server_->SetReply(reply);
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        QElapsedTimer clock;
        clock.start();
        socket_->Open();
        QTRY_VERIFY(!socket_->Active());
        const qint64 elapsed = clock.elapsed();
        TClientSocket::SetResolver(nullptr);
        QCOMPARE(log.Text, reply);
        QCOMPARE(log.Events, (QStringList{"connecting", "connect", "write", "read", "disconnect"}));
        QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
        QCOMPARE(server_->Connections(), 1);
    }

    // An address that fails while a later one is still connecting is no failure of the attempt. The first (IPv6)
    // address here is refused when its SYN goes out again, a second after it began; the second (IPv4) one,
    // started by then, connects when its own SYN goes out again, a little later.
    void anAddressThatFailsWhileALaterOneIsStillConnectingIsNoFailure()
    {
        UnansweringPort ipv4;
        UnansweringPort ipv6(ipv4.Port());
        if (ipv6.Port() == 0)
            QSKIP("no IPv6 loopback here");
        TClientSocket::SetResolver([](const QString&) {
            return QList<QHostAddress>{QHostAddress::LocalHostIPv6, QHostAddress::LocalHost};
        });
        SetScoreServerAddress({QStringLiteral("dual.test"), ipv4.Port()});
        socket_->SetAttemptDelay(300);
        EventLog log(*socket_);
        socket_->Open();
        QTRY_COMPARE(log.Events, QStringList{"connecting"});
        QTest::qWait(500); // both attempts are under way
        ipv6.Refuse();
        ipv4.Admit();
        QTRY_VERIFY_WITH_TIMEOUT(log.Events.size() > 1, 10000);
        QTest::qWait(100);
        TClientSocket::SetResolver(nullptr);
        QCOMPARE(log.Events, (QStringList{"connecting", "connect", "write"}));
    }

    // Every address dead: the attempt fails at the time-out, as one with one address does.
    void allAddressesDeadFailAtTheTimeOut()
    {
        UnansweringPort deadIpv4;
        UnansweringPort deadIpv6(deadIpv4.Port());
        if (deadIpv6.Port() == 0)
            QSKIP("no IPv6 loopback here");
        TClientSocket::SetResolver([](const QString&) {
            return QList<QHostAddress>{QHostAddress::LocalHostIPv6, QHostAddress::LocalHost};
        });
        SetScoreServerAddress({QStringLiteral("dual.test"), deadIpv4.Port()});
        socket_->SetTimeout(800);
        socket_->SetAttemptDelay(100);
        EventLog log(*socket_);
        socket_->Open();
        QTRY_VERIFY(!socket_->Active());
        TClientSocket::SetResolver(nullptr);
        QCOMPARE(log.Events, (QStringList{"connecting", "error connect"}));
    }

    // A server that keeps the connection open after its reply: a reply whose head gives its length ends the
    // connection as complete once it is in; without a length only the time-out ends it, as failed.
    void aReplyThatCameWholeIsCompleteThoughTheServerKeepsTheConnection_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("events");
        const QByteArray body = "\r\n\r\n\r\n\r\n\r\n1234,45,Q1AA,2011/01/31,Q1AA\r\n";
        QTest::newRow("with Content-Length")
            << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body)
            << QStringList{"connecting", "connect", "write", "read", "disconnect"};
        QTest::newRow("without") << QByteArray("HTTP/1.0 200 OK\r\n\r\n" + body)
                                 << QStringList{"connecting", "connect",       "write",
                                                "read",       "error general", "disconnect"};
    }

    void aReplyThatCameWholeIsCompleteThoughTheServerKeepsTheConnection()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, events);
        DialogRecorder dialogs;
        server_->SetBehaviour(TestScoreServer::Behaviour::KeepOpen);
        server_->SetReply(reply);
        socket_->SetTimeout(500);
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        socket_->Open();
        QTRY_VERIFY(!socket_->Active());
        QCOMPARE(log.Text, reply);
        QCOMPARE(log.Events, events);
        QCOMPARE(dialogs.Errors, QStringList());
    }

    // A head whose length cannot be right fails the reply: no length can tell where it ends, so none of it is
    // handed over, and a socket with a byte ceiling never waits for more than the ceiling lets in.
    void aReplyWhoseLengthCannotBeRightFails_data()
    {
        QTest::addColumn<QByteArray>("length");
        QTest::addColumn<QStringList>("events");
        const QStringList failed{"connecting", "connect", "write", "error general", "disconnect"};
        QTest::newRow("the largest 64-bit number") << QByteArray("9223372036854775807") << failed;
        QTest::newRow("past the byte ceiling") << QByteArray("100000") << failed;
        QTest::newRow("not a plain number") << QByteArray("0x5") << failed;
        QTest::newRow("two lengths") << QByteArray("5\r\nContent-Length: 6") << failed;
        QTest::newRow("a length within the ceiling")
            << QByteArray("5") << QStringList{"connecting", "connect", "write", "read", "disconnect"};
    }

    void aReplyWhoseLengthCannotBeRightFails()
    {
        QFETCH(QByteArray, length);
        QFETCH(QStringList, events);
        DialogRecorder dialogs;
        const QByteArray reply = "HTTP/1.0 200 OK\r\nContent-Length: " + length + "\r\n\r\n12345";
        server_->SetBehaviour(TestScoreServer::Behaviour::KeepOpen);
        server_->SetReply(reply);
        socket_->SetByteCeiling(100000);
        socket_->SetTimeout(1000);
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        socket_->Open();
        QTRY_VERIFY(!socket_->Active());
        QCOMPARE(log.Events, events);
        QCOMPARE(log.Text, events.contains(QStringLiteral("read")) ? reply : QByteArray());
        QCOMPARE(dialogs.Errors, QStringList());
    }

    // With whole lines, a reply that comes in pieces smaller than a line reaches the handler line by line:
    // every Read but the last ends at a line end, and the last brings what the end of the reply leaves, be it
    // the server's close, a reset or the reply's length.
    void wholeLinesComeUncut_data()
    {
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QString>("end");
        const int answer = int(TestScoreServer::Behaviour::Answer);
        QTest::newRow("1-byte pieces") << 1 << QByteArray() << answer << "disconnect";
        QTest::newRow("8-byte pieces") << 8 << QByteArray() << answer << "disconnect";
        QTest::newRow("32-byte pieces") << 32 << QByteArray() << answer << "disconnect";
        QTest::newRow("no line end at the end, then the close")
            << 8 << QByteArray("98000,43,Q1AC") << answer << "disconnect";
        QTest::newRow("no line end at the end, then a reset")
            << 0 << QByteArray("98000,43,Q1AC") << int(TestScoreServer::Behaviour::Reset) << "error general";
        QTest::newRow("no line end at the end of a reply of known length, the connection kept")
            << 0 << QByteArray("98000,43,Q1AC") << int(TestScoreServer::Behaviour::KeepOpen) << "disconnect";
    }

    void wholeLinesComeUncut()
    {
        QFETCH(int, pieceSize);
        QFETCH(QByteArray, tail);
        QFETCH(int, behaviour);
        QFETCH(QString, end);
        DialogRecorder dialogs;
        const QByteArray rows =
            "\r\n\r\n\r\n\r\n\r\n100000,45,Q1AA,2011/01/31,Q1AA\r\n99800,44,Q1AB,2011/01/30,Q1AB\r\n" + tail;
        // Only the reply kept open says its length; the others end with the connection.
        const QByteArray head =
            behaviour == int(TestScoreServer::Behaviour::KeepOpen)
                ? "HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(rows.size()) + "\r\n\r\n"
                : QByteArray("HTTP/1.0 200 OK\r\n\r\n");
        const QByteArray reply = head + rows;
        server_->SetBehaviour(TestScoreServer::Behaviour(behaviour));
        if (pieceSize > 0) {
            server_->SetReplyPieces(TestScoreServer::Slices(reply, pieceSize));
            server_->SetPacing(2 * TClientSocket::ReadIntervalMs); // a Read for each piece
        } else {
            server_->SetReply(reply);
        }
        socket_->SetWholeLines(true);
        socket_->SetTimeout(2000);
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        QList<QByteArray> reads;
        connect(socket_.get(), &TClientSocket::Read, this, [&reads](const QByteArray& read) { reads << read; });
        socket_->Open();
        QTRY_VERIFY_WITH_TIMEOUT(!socket_->Active(), 20000);
        QCOMPARE(log.Text, reply);
        for (qsizetype read = 0; read + 1 < reads.size(); ++read)
            QVERIFY2(reads.at(read).endsWith("\r\n"), reads.at(read).constData());
        if (pieceSize > 0)
            QVERIFY2(reads.size() > 2, qPrintable(QString::number(reads.size()))); // not the reply in one piece
        QCOMPARE(log.Events.filter(QStringLiteral("error")),
                 end == QStringLiteral("error general") ? QStringList{end} : QStringList());
        QCOMPARE(log.Events.last(), QStringLiteral("disconnect"));
        QCOMPARE(dialogs.Errors, QStringList());
    }

    // A line that never ends is handed over a buffer at a time: the socket holds no more than ReadBufferLimit
    // bytes of it, and the byte ceiling ends it.
    // A window that shows a streaming reply only a few times a second sets a longer read interval: pieces that
    // come within it share one Read, and nothing is lost or held past the close.
    void readsComeNoCloserThanTheReadInterval_data()
    {
        QTest::addColumn<int>("intervalMs");
        QTest::newRow("a frame (the default)") << int(TClientSocket::ReadIntervalMs);
        QTest::newRow("100 ms") << 100;
    }

    void readsComeNoCloserThanTheReadInterval()
    {
        QFETCH(int, intervalMs);
        const QByteArray reply =
            "HTTP/1.0 200 OK\r\n\r\n" + QByteArray("1234,45,Q1AA,2011/01/31,Q1AB\r\n").repeated(40);
        server_->SetReplyPieces(TestScoreServer::Slices(reply, 20));
        server_->SetPacing(5);
        if (intervalMs != TClientSocket::ReadIntervalMs)
            socket_->SetReadInterval(intervalMs);
        QCOMPARE(socket_->ReadInterval(), intervalMs);
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        QElapsedTimer sinceRead;
        QList<qint64> gaps; // between one Read and the next
        connect(socket_.get(), &TClientSocket::Read, this, [&](const QByteArray&) {
            if (sinceRead.isValid())
                gaps << sinceRead.elapsed();
            sinceRead.start();
        });
        socket_->Open();
        QTRY_VERIFY_WITH_TIMEOUT(!socket_->Active(), 20000);
        QCOMPARE(log.Text, reply);
        QVERIFY2(gaps.size() > 1, qPrintable(QString::number(gaps.size() + 1)));
        // The last Read may come at once with the close; every other one waited out the interval (a timer may
        // fire a millisecond early by another clock).
        gaps.removeLast();
        for (const qint64 gap : std::as_const(gaps))
            QVERIFY2(gap >= intervalMs - 1, qPrintable(QString::number(gap)));
    }

    void anEndlessLineComesInFullBuffers()
    {
        server_->SetReplyPieces({"HTTP/1.0 200 OK\r\n\r\n"});
        server_->SetFloodUnit(QByteArray(1000, 'x'));
        server_->SetBehaviour(TestScoreServer::Behaviour::Flood);
        socket_->SetWholeLines(true);
        socket_->SetByteCeiling(1024 * 1024);
        EventLog log(*socket_);
        log.OnWrite = [this] { socket_->SendBuf(Request); };
        qsizetype largest = 0;
        connect(socket_.get(), &TClientSocket::Read, this,
                [&largest](const QByteArray& read) { largest = std::max(largest, read.size()); });
        socket_->Open();
        QTRY_VERIFY(!socket_->Active());
        QCOMPARE(log.Text.size(), 1024 * 1024);
        QVERIFY(log.Text.startsWith("HTTP/1.0 200 OK\r\n\r\nxxx"));
        QCOMPARE(largest, TClientSocket::ReadBufferLimit);
        QCOMPARE(log.Events.last(), QStringLiteral("disconnect"));
        QCOMPARE(log.Events.filter(QStringLiteral("error")), QStringList());
    }

    // Closed with bytes still waiting for a server that never reads: the connection is reset after the close
    // deadline, and its descriptor is given back.
    void aCloseToAPeerThatNeverReadsEndsAtTheDeadline()
    {
        server_->SetBehaviour(TestScoreServer::Behaviour::NeverRead);
        socket_->SetCloseDeadline(300);
        EventLog log(*socket_);
        const int descriptorsBefore = OpenDescriptors();
        log.OnWrite = [this] {
            socket_->SendBuf(QByteArray(8 * 1024 * 1024, 'x'));
            socket_->Close();
        };
        socket_->Open();
        QTRY_COMPARE(log.Events, (QStringList{"connecting", "connect", "write", "disconnect"}));
        QTRY_COMPARE_WITH_TIMEOUT(socket_->findChildren<QTcpSocket*>().size(), 0, 3000);
        QTRY_COMPARE(OpenDescriptors(), descriptorsBefore);
    }

    // Bytes going out count as progress: an upload that keeps moving outlives the time-out, even though no byte
    // comes back for longer than that.
    void anUploadThatKeepsMovingOutlivesTheTimeOut()
    {
        DialogRecorder dialogs;
        server_->SetReply(TestScoreServer::Reply({QStringLiteral("1")}));
        socket_->SetTimeout(400);
        EventLog log(*socket_);
        const QByteArray body(64 * 1024, 'x');
        const QByteArray head = "POST /x HTTP/1.0\nContent-Length: " + QByteArray::number(12 * body.size()) + "\n\n";
        log.OnWrite = [&, this] {
            socket_->SendBuf(head);
            // One slice of the body every 150 ms: about 1.8 s in all, and never 400 ms without progress.
            for (int slice = 0; slice < 12; ++slice)
                QTimer::singleShot(150 * (slice + 1), socket_.get(), [this, &body] { socket_->SendBuf(body); });
        };
        socket_->Open();
        QTRY_VERIFY_WITH_TIMEOUT(!socket_->Active(), 10000);
        QCOMPARE(log.Events, (QStringList{"connecting", "connect", "write", "read", "disconnect"}));
        QCOMPARE(server_->Requests().size(), 1);
        QCOMPARE(server_->Requests().first().size(), head.size() + 12 * body.size());
    }

    // The bounds a socket starts with.
    void defaults_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("expected");
        const TClientSocket socket;
        QTest::newRow("time-out: 30 s") << qint64(socket.Timeout()) << qint64(30000);
        QTest::newRow("attempt delay: 250 ms") << qint64(socket.AttemptDelay()) << qint64(250);
        QTest::newRow("close deadline: 10 s") << qint64(socket.CloseDeadline()) << qint64(10000);
        QTest::newRow("no byte ceiling") << socket.ByteCeiling() << qint64(0);
        QTest::newRow("read interval: a frame") << qint64(socket.ReadInterval()) << qint64(16);
    }

    void defaults()
    {
        QFETCH(qint64, value);
        QFETCH(qint64, expected);
        QCOMPARE(value, expected);
    }

private:
    std::unique_ptr<TestScoreServer> server_;
    std::unique_ptr<TClientSocket> socket_;
};

QTEST_MAIN(ClientSocketTest)
#include "client_socket_test.moc"
