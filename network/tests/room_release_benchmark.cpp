// Not a test: opens and closes the communication room again and again against a score server on loopback
// and prints how long the browser engine's helper processes outlive the room, with their count and resident
// memory while it is open, and the program's own CPU use while idle before the first opening and after the
// last closing. Usage: room_release_benchmark [ROUNDS] (on any Qt platform; run it under Xvfb for the real
// drawing path).

#include "communication_room.h"
#include "fake_keytone.h"
#include "helper_processes.h"
#include "main_window.h"
#include "test_score_server.h"
#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/upper_case_edit.h"
#include "web_browser.h"
#include "window_test_folder.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {
constexpr int PatienceMs = 20000;

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Permille of one CPU the program takes while nothing happens for a few seconds.
double IdleCpuPermille()
{
    const double before = CpuSeconds();
    // An event loop of its own: QTest::qWait polls.
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    return (CpuSeconds() - before) / 3.0 * 1000.0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    SetBrowserModuleFile(QStringLiteral(CW_BROWSER_MODULE));
    FakeKeytoneReset();
    WindowTestFolder folder;
    TestScoreServer server;
    server.SetReply(TestScoreServer::Reply({QByteArrayLiteral("QQ1ABC,HELLO,")}));
    CreateWindows();
    Form1->show();
    Form1->Edit2->setText(QStringLiteral("QQ1ABC"));
    const double idleBefore = IdleCpuPermille();

    std::vector<double> goneMs;
    std::vector<double> openHelpers;
    std::vector<double> openMb;
    for (int round = 0; round < rounds; ++round) {
        QSignalSpy loads(Form12->WebBrowser1, &WebBrowser::LoadFinished);
        Form1->Communication1->trigger();
        if (!loads.wait(PatienceMs)) {
            std::fprintf(stderr, "the board did not load: %s\n", qPrintable(Form12->Label2->text()));
            return 1;
        }
        QTest::qWait(500);
        const HelperProcessCount open = HelperProcesses();
        openHelpers.push_back(open.Count);
        openMb.push_back(double(open.ResidentKb) / 1024.0);
        Form12->Button1->click();
        QElapsedTimer closed;
        closed.start();
        while (HelperProcesses().Count > 0 && closed.elapsed() < PatienceMs)
            QTest::qWait(10);
        goneMs.push_back(HelperProcesses().Count > 0 ? -1.0 : double(closed.elapsed()));
    }
    const double idleAfter = IdleCpuPermille();
    std::printf("room open: %.0f helper processes, %.1f MB resident (medians of %d rounds)\n", Median(openHelpers),
                Median(openMb), rounds);
    std::printf("helpers gone after the room closed: median %.0f ms, worst %.0f ms%s\n", Median(goneMs),
                *std::max_element(goneMs.begin(), goneMs.end()),
                *std::min_element(goneMs.begin(), goneMs.end()) < 0 ? " (some never ended: -1)" : "");
    std::printf("idle CPU: %.2f permille before the first opening, %.2f after the last closing (%d helpers left)\n",
                idleBefore, idleAfter, HelperProcesses().Count);
    return 0;
}
