// What the real ranking window costs the program, with the score server in a process of its own: the CPU
// time of the program for one ranking of 30,000 rows that arrives in one piece and in about 1,500 pieces (TCP-
// sized, a millisecond apart, as real servers deliver, and 4 ms apart, as a slower server streams them for
// some six seconds), and for the most rows a reply can show (999,999 lines of real-looking rows) with the
// resident memory they add; then the resident memory, descriptors and threads of the program before and after
// 300 requests. "reads" counts the socket's Read events: pieces that come within a frame of the last Read
// share the next one. A reply run more than once ends with its median, and the trickled ones with their
// median as a multiple of one read's.
//
// Offscreen, what is painted goes nowhere; on a real X server every painted change also goes to the server,
// which is what a user's window costs. --xvfb runs the windows on an Xvfb of their own.
//
//     network_ranking_window_benchmark [--xvfb] [R...]  runs the replies named, or all of it
//     network_ranking_window_benchmark --serve R        is the server for reply R (started by the above;
//                                                       prints its port)
#include "client_socket.h"
#include "display_server_session.h"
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
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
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
    } else if (reply == QStringLiteral("1500-reads-4ms")) {
        // A slower server: the reply streams for some six seconds, one piece every 4 ms.
        server.SetReplyPieces(TestScoreServer::Slices(ranking, ranking.size() / 1500 + 1));
        server.SetPacing(4);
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

// The CPU seconds of the request.
double MeasureReply(const QString& reply)
{
    Server server(reply);
    const qint64 residentBefore = ResidentKilobytes();
    const qint64 cpuBefore = CpuMicroseconds();
    QElapsedTimer wall;
    wall.start();
    const int reads = Request();
    const double cpu = (CpuMicroseconds() - cpuBefore) / 1e6;
    std::printf("%-14s reads %6d  rows %7d  CPU %7.3f s  wall %7.3f s  resident +%lld MB  (%s)\n", qPrintable(reply),
                reads, Form10->ListBox1->count(), cpu, wall.elapsed() / 1e3,
                (ResidentKilobytes() - residentBefore) / 1024, qPrintable(Form10->Label7->text()));
    std::fflush(stdout);
    return cpu;
}

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 == 1 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

// The median of each reply run more than once; the trickled ones also as a multiple of one read's. The first
// request of the program is left out: it also pays for the first showing of the window.
void PrintMedians(const QList<std::pair<QString, double>>& runs)
{
    QMap<QString, QList<double>> cpu;
    for (qsizetype i = 1; i < runs.size(); ++i)
        cpu[runs.at(i).first] << runs.at(i).second;
    const double oneRead = cpu.contains(QStringLiteral("one-read")) ? Median(cpu.value(QStringLiteral("one-read"))) : 0;
    for (auto it = cpu.cbegin(); it != cpu.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        const double median = Median(it.value());
        std::printf("median %-14s CPU %7.3f s over %lld runs", qPrintable(it.key()), median,
                    static_cast<long long>(it.value().size()));
        if (oneRead > 0 && it.key().startsWith(QStringLiteral("1500-reads")))
            std::printf("  (%.1fx one read)", median / oneRead);
        std::printf("\n");
    }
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
    if (argc == 3 && QByteArray(argv[1]) == "--serve") {
        QCoreApplication app(argc, argv);
        TestScoreServer server;
        Serve(server, QString::fromLocal8Bit(argv[2]));
        std::printf("%u\n", server.Port());
        std::fflush(stdout);
        return QCoreApplication::exec();
    }
    pid_t xvfb = 0;
    if (argc > 1 && QByteArray(argv[1]) == "--xvfb") {
        xvfb = StartXvfb(QStandardPaths::findExecutable(QStringLiteral("Xvfb")).toStdString());
        if (xvfb <= 0) {
            std::printf("Xvfb did not start\n");
            return 1;
        }
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    {
        QApplication app(argc, argv);
        DialogRecorder dialogs; // no box blocks the measurement
        QTemporaryDir folder;   // for the settings file the main window writes
        QDir::setCurrent(folder.path());
        CreateWindows();
        Form1->show();
        QStringList replies = QCoreApplication::arguments().mid(xvfb > 0 ? 2 : 1);
        if (replies.isEmpty()) {
            MeasureRequests(300);
            replies = {"one-read",   "1500-reads", "1500-reads-4ms", "1500-reads-of-300-rows",
                       "one-read",   "1500-reads", "1500-reads-4ms", "1500-reads-of-300-rows",
                       "one-read",   "1500-reads", "1500-reads-4ms", "1500-reads-of-300-rows",
                       "999999-rows"};
        }
        QList<std::pair<QString, double>> runs;
        for (const QString& reply : std::as_const(replies))
            runs << std::pair{reply, MeasureReply(reply)};
        PrintMedians(runs);
    } // the program's connection to the X server ends before the server
    Stop(xvfb);
    return 0;
}
