// The windows under a Wayland compositor (weston's headless backend, started by the test itself): what the
// program asks of the compositor for each window that locks the main window, read from the protocol requests
// the client library logs (WAYLAND_DEBUG), since the compositor answers no questions about its windows.
// Skipped (exit code 77) where weston or Qt's Wayland plugin is missing, or weston does not start.
#include "communication_room.h"
#include "display_server_session.h"
#include "local_ranking_20_window.h"
#include "main_window.h"
#include "options_window.h"
#include "program.h"
#include "ranking_clear_window.h"
#include "ui/buttons.h"
#include "ui/upper_case_edit.h"
#include "window_test_folder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
// The client library's log of this process's requests, which it writes to standard error.
QString& ProtocolLogPath()
{
    static QString path;
    return path;
}

// Reads the requests logged since `from`: the parent each toplevel made there was given, by title (empty for
// none). Object ids are reused once a window is hidden, so each is followed from its creation.
struct Toplevels
{
    QHash<QString, QString> parentOf;
    qint64 end = 0;
};

Toplevels ReadToplevels(qint64 from)
{
    static const QRegularExpression created(
        QStringLiteral(R"re(-> xdg_surface@\d+\.get_toplevel\(new id xdg_toplevel@(\d+)\))re"));
    static const QRegularExpression titled(QStringLiteral(R"re(-> xdg_toplevel@(\d+)\.set_title\("(.*)"\))re"));
    static const QRegularExpression parented(
        QStringLiteral(R"re(-> xdg_toplevel@(\d+)\.set_parent\((?:xdg_toplevel@(\d+)|nil)\))re"));
    struct Toplevel
    {
        QString title;
        QString parent;
        bool counted = false;
    };
    Toplevels result;
    QHash<QString, Toplevel> live; // by object id
    const auto count = [&](const QString& id) {
        const Toplevel made = live.value(id);
        if (made.counted && !made.title.isEmpty())
            result.parentOf.insert(made.title, made.parent);
    };
    QFile log(ProtocolLogPath());
    if (!log.open(QIODevice::ReadOnly))
        return result;
    while (!log.atEnd()) {
        const bool counted = log.pos() >= from;
        const QString line = QString::fromUtf8(log.readLine());
        if (const auto m = created.match(line); m.hasMatch()) {
            count(m.captured(1));
            live.insert(m.captured(1), {{}, {}, counted});
        } else if (const auto t = titled.match(line); t.hasMatch()) {
            live[t.captured(1)].title = t.captured(2);
        } else if (const auto p = parented.match(line); p.hasMatch()) {
            live[p.captured(1)].parent = live.value(p.captured(2)).title;
        }
    }
    for (auto it = live.cbegin(); it != live.cend(); ++it)
        count(it.key());
    result.end = log.pos();
    return result;
}
} // namespace

class WaylandTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        folder = std::make_unique<WindowTestFolder>();
        CreateWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }
    void cleanup() { folder.reset(); }

    void lockingWindowHasTheMainWindowAsParent_data();
    void lockingWindowHasTheMainWindowAsParent();

private:
    std::unique_ptr<WindowTestFolder> folder;
};

void WaylandTest::lockingWindowHasTheMainWindowAsParent_data()
{
    QTest::addColumn<int>("lock");
    QTest::newRow("Options") << 8;
    QTest::newRow("Ranking Clear") << 6;
    QTest::newRow("Communication Room") << 12;
}

void WaylandTest::lockingWindowHasTheMainWindowAsParent()
{
    QFETCH(int, lock);
    const qint64 from = ReadToplevels(0).end;
    Form* holder = OpenLockingWindow(lock, [](QWidget* window) { return QTest::qWaitForWindowExposed(window); });
    QVERIFY(holder);
    QVERIFY(QTest::qWaitForWindowExposed(holder));
    QVERIFY(!Form1->isEnabled());
    const Toplevels made = ReadToplevels(from);
    QVERIFY2(made.parentOf.contains(holder->windowTitle()), qPrintable(holder->windowTitle()));
    QCOMPARE(made.parentOf.value(holder->windowTitle()), Form1->windowTitle());
    holder->close();
    QVERIFY(Form1->isEnabled());
}

namespace {
// weston on a socket of its own in a runtime folder of its own; true once the socket is there.
bool StartWeston(const QString& program, const QString& runtime, pid_t& pid)
{
    setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData(), 1);
    pid = Spawn({program.toStdString(), "--backend=headless-backend.so", "--socket=wayland-test", "--width=1280",
                 "--height=900", "--idle-time=0"});
    const QString socket = QDir(runtime).filePath(QStringLiteral("wayland-test"));
    for (int i = 0; i < 200 && pid > 0; ++i) {
        if (QFile::exists(socket) && waitpid(pid, nullptr, WNOHANG) == 0)
            return true;
        usleep(25000);
    }
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    const QString plugin = QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath))
                               .filePath(QStringLiteral("platforms/libqwayland-generic.so"));
    if (weston.isEmpty() || !QFile::exists(plugin)) {
        std::printf("SKIP: needs weston and Qt's Wayland plugin, qt6-wayland (scripts/setup.sh installs them)\n");
        return 77;
    }
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    pid_t compositor = -1;
    if (!runtime.isValid() || !StartWeston(weston, runtime.path(), compositor)) {
        Stop(compositor);
        std::printf("SKIP: weston did not start\n");
        return 77;
    }
    setenv("WAYLAND_DISPLAY", "wayland-test", 1);
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    setenv("WAYLAND_DEBUG", "client", 1);
    unsetenv("DISPLAY");
    // The log takes standard error; what else is written there is passed on when the test ends.
    ProtocolLogPath() = QDir(runtime.path()).filePath(QStringLiteral("protocol.log"));
    const int standardError = dup(STDERR_FILENO);
    const int log = open(QFile::encodeName(ProtocolLogPath()).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(log, STDERR_FILENO);
    close(log);
    int result = 1;
    {
        QApplication application(argc, argv);
        WaylandTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    dup2(standardError, STDERR_FILENO);
    close(standardError);
    QFile written(ProtocolLogPath());
    if (written.open(QIODevice::ReadOnly)) {
        while (!written.atEnd()) {
            const QByteArray line = written.readLine();
            if (!line.startsWith('['))
                std::fputs(line.constData(), stderr);
        }
    }
    Stop(compositor);
    return result;
}

#include "wayland_test.moc"
