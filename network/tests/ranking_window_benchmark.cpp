// What the real ranking window costs the program, with the score server in a process of its own: the CPU
// time of the program for one ranking of 30,000 rows that arrives in one piece and in about 1,500 pieces (TCP-
// sized, a millisecond apart, as real servers deliver), and for the most rows a reply can show (999,999 lines
// of real-looking rows) with the resident memory they add; then the resident memory, descriptors and threads
// of the program before and after 300 requests. "reads" counts the socket's Read events: pieces that come
// within a frame of the last Read share the next one.
//
//     network_ranking_window_benchmark [R...]     runs the replies named, or all of it
//     network_ranking_window_benchmark --serve R  is the server for reply R (started by the above; prints its port)
#include "client_socket.h"
#include "main_window.h"
#include "network_ranking_20_window.h"
#include "program.h"
#include "test_score_server.h"
#include "ui/dialog_recorder.h"
#include "ui/label.h"
#include "ui/row_list_box.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {
const QByteArray Head = TestScoreServer::Reply({});
const QByteArray Row = "12345,45,JA1ABC/P,2011/01/31,JA1ABC\r\n"; // real-looking: 37 bytes
constexpr int Rows = 30000;

void Serve(TestScoreServer& server, const QString& reply)
{
    const QByteArray ranking = Head + Row.repeated(Rows);
    if (reply == QStringLiteral("one-read")) {
        server.SetReply(ranking);
    } else if (reply == QStringLiteral("1500-reads")) {
        server.SetReplyPieces(TestScoreServer::Slices(ranking, ranking.size() / 1500 + 1));
        server.SetPacing(1);
    } else if (reply == QStringLiteral("1500-reads-of-300-rows")) {
        // The same number of reads with a hundredth of the rows: what a read costs apart from the rows before it.
        const QByteArray small = Head + Row.repeated(Rows / 100);
        server.SetReplyPieces(TestScoreServer::Slices(small, small.size() / 1500 + 1));
        server.SetPacing(1);
    } else if (reply == QStringLiteral("999999-rows")) {
        server.SetReply(Head + Row.repeated(999999 - 8 + 1));
    } else {
        server.SetReply(Head + Row.repeated(20)); // "small": a ranking of a few rows
    }
}

qint64 CpuMicroseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec +
           usage.ru_stime.tv_usec;
}

qint64 ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

qsizetype Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size();
}

struct Server
{
    QProcess Process;

    Server(const QString& reply)
    {
        Process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), reply});
        Process.waitForReadyRead(10000);
        // By name, so that every request asks the resolver too.
        SetScoreServerAddress(
            {QStringLiteral("localhost"), static_cast<quint16>(Process.readLine().trimmed().toUInt())});
    }

    ~Server()
    {
        Process.kill();
        Process.waitForFinished();
    }
};

// One request through the menu command, until its controls are enabled again; the reads it took.
int Request()
{
    int reads = 0;
    const QMetaObject::Connection counter =
        QObject::connect(Form1->ClientSocket1, &TClientSocket::Read, [&reads] { ++reads; });
    Form1->NetWork20QSOs1->trigger();
    // Blocks until something happens (with a time limit, processEvents would not wait: the CPU time would be
    // its own spinning).
    while (!Form1->NetWork20QSOs1->isEnabled() || Form1->ClientSocket1->Active())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(); // the last paint
    QObject::disconnect(counter);
    return reads;
}

void MeasureReply(const QString& reply)
{
    Server server(reply);
    const qint64 residentBefore = ResidentKilobytes();
    const qint64 cpuBefore = CpuMicroseconds();
    QElapsedTimer wall;
    wall.start();
    const int reads = Request();
    std::printf("%-12s reads %6d  rows %7d  CPU %7.3f s  wall %7.3f s  resident +%lld MB  (%s)\n", qPrintable(reply),
                reads, Form10->ListBox1->count(), (CpuMicroseconds() - cpuBefore) / 1e6, wall.elapsed() / 1e3,
                (ResidentKilobytes() - residentBefore) / 1024, qPrintable(Form10->Label7->text()));
    std::fflush(stdout);
}

void MeasureRequests(int count)
{
    Server server(QStringLiteral("small"));
    Request(); // the first one sets up what stays
    const qint64 resident = ResidentKilobytes();
    const qsizetype descriptors = Entries(QStringLiteral("/proc/self/fd"));
    const qsizetype threads = Entries(QStringLiteral("/proc/self/task"));
    for (int i = 0; i < count; ++i)
        Request();
    std::printf("%d requests: resident %lld -> %lld kB, descriptors %lld -> %lld, threads %lld -> %lld\n", count,
                resident, ResidentKilobytes(), static_cast<long long>(descriptors),
                static_cast<long long>(Entries(QStringLiteral("/proc/self/fd"))), static_cast<long long>(threads),
                static_cast<long long>(Entries(QStringLiteral("/proc/self/task"))));
    std::fflush(stdout);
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
    QTemporaryDir folder;   // for the settings file the main window writes
    QDir::setCurrent(folder.path());
    CreateWindows();
    Form1->show();
    QStringList replies = QCoreApplication::arguments().mid(1);
    if (replies.isEmpty()) {
        MeasureRequests(300);
        replies = {"one-read",   "1500-reads", "1500-reads-of-300-rows",
                   "one-read",   "1500-reads", "1500-reads-of-300-rows",
                   "999999-rows"};
    }
    for (const QString& reply : std::as_const(replies))
        MeasureReply(reply);
    return 0;
}
