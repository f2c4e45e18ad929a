// How long the main window is held by one event while a ranking reply arrives from a score server in a
// process of its own, for the worst replies up to the byte ceiling. Prints, per reply, the longest gap of a
// 1 ms timer on the GUI thread (what the user feels as a frozen window), the reads and the rows shown.
//
//     network_ranking_latency [R...]     runs the replies named, or every reply
//     network_ranking_latency --serve R  is the server for reply R (started by the above; prints its port)
#include "client_socket.h"
#include "main_window.h"
#include "network_ranking_20_window.h"
#include "program.h"
#include "test_score_server.h"
#include "ui/dialog_recorder.h"
#include "ui/row_list_box.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <cstdio>

namespace {
const QByteArray Head = TestScoreServer::Reply({});
const QByteArray Row = "1234,45,Q1AA,2011/01/31,Q1AB\r\n"; // 30 bytes

void Serve(TestScoreServer& server, const QString& reply)
{
    const qsizetype rows = 4 * 1024 * 1024 / Row.size();
    if (reply == QStringLiteral("flood")) {
        server.SetReplyPieces({Head});
        server.SetFloodUnit(Row);
        server.SetBehaviour(TestScoreServer::Behaviour::Flood);
    } else if (reply == QStringLiteral("warm-up")) {
        server.SetReply(Head + Row); // the windows' first show, apart from the figures
    } else if (reply == QStringLiteral("one-read")) {
        server.SetReply(Head + Row.repeated(rows - 1));
    } else if (reply == QStringLiteral("tiny-rows")) {
        server.SetReply(Head + QByteArray("a\r\n").repeated(999999)); // the most rows, of one byte each
    } else if (reply == QStringLiteral("rule-c")) {
        server.SetReply(Head + Row + QByteArray("AA\r\n").repeated(1000000) + Row);
    } else if (reply == QStringLiteral("line-10mb")) {
        server.SetReply(Head + QByteArray(10 << 20, 'K') + "\r\n" + Row);
    } else if (reply == QStringLiteral("row-per-read")) {
        server.SetReplyPieces(QList<QByteArray>{Head} + QList<QByteArray>(20000, Row));
        server.SetPacing(1);
    } else if (reply == QStringLiteral("byte-per-read")) {
        server.SetReplyPieces(TestScoreServer::Slices(Head + Row.repeated(200), 1));
        server.SetPacing(1);
    }
}

void Measure(const QString& program, const QString& reply)
{
    QProcess server;
    server.start(program, {QStringLiteral("--serve"), reply});
    server.waitForReadyRead(10000);
    const quint16 port = static_cast<quint16>(server.readLine().trimmed().toUInt());
    SetScoreServerAddress({QStringLiteral("127.0.0.1"), port});

    int reads = 0;
    qint64 longestRead = 0; // from the last tick to the end of a read: the read's handler and what came before
    QElapsedTimer clock;
    const QMetaObject::Connection counter = QObject::connect(Form1->ClientSocket1, &TClientSocket::Read, [&] {
        ++reads;
        longestRead = std::max(longestRead, clock.elapsed());
    });
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, clock.restart()); });
    QElapsedTimer total;
    total.start();
    clock.start();
    tick.start(1);
    Form1->NetWork20QSOs1->trigger();
    while (!Form1->NetWork20QSOs1->isEnabled() || Form1->ClientSocket1->Active())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    tick.stop();
    QObject::disconnect(counter);
    std::printf("%-14s longest event %5lld ms (read %5lld ms)  reads %7d  rows %7d  total %6lld ms\n",
                qPrintable(reply), static_cast<long long>(longest), static_cast<long long>(longestRead), reads,
                Form10->ListBox1->count(), static_cast<long long>(total.elapsed()));
    std::fflush(stdout);
    server.kill();
    server.waitForFinished();
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--serve") {
        TestScoreServer server;
        Serve(server, QString::fromLocal8Bit(argv[2]));
        std::printf("%u\n", server.Port());
        std::fflush(stdout);
        return QCoreApplication::exec();
    }
    DialogRecorder dialogs; // no box blocks the measurement
    CreateWindows();
    Form1->show();
    QStringList replies = QCoreApplication::arguments().mid(1);
    if (replies.isEmpty())
        replies = {"warm-up", "one-read", "flood", "tiny-rows", "rule-c", "line-10mb", "row-per-read", "byte-per-read"};
    for (const QString& reply : std::as_const(replies))
        Measure(QCoreApplication::applicationFilePath(), reply);
    return 0;
}
