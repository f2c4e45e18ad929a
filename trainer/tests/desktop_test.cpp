// The windows on a real X server under a real window manager (Xvfb and openbox, started by the test itself):
// what the window manager is told of each window, and what a user's click on a locked main window and into an edit
// box does. Skipped (exit code 77) where Xvfb or openbox is missing.
#include "about_box.h"
#include "communication_room.h"
#include "display_server_session.h"
#include "local_monthly_ranking_window.h"
#include "local_ranking_20_window.h"
#include "local_ranking_50_window.h"
#include "main_window.h"
#include "network_monthly_ranking_window.h"
#include "network_ranking_20_window.h"
#include "network_ranking_50_window.h"
#include "options_window.h"
#include "program.h"
#include "ranking_clear_window.h"
#include "score_sheet.h"
#include "send_score_window.h"
#include "ui/buttons.h"
#include "ui/upper_case_edit.h"
#include "window_test_folder.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
// A connection of the test's own, to read what the window manager sees and to click as a user does.
class XClient
{
public:
    XClient() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~XClient() { xcb_disconnect(connection_); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool Ok() const { return !xcb_connection_has_error(connection_); }
    xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root; }

    xcb_atom_t Atom(const char* name) const
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QList<uint32_t> Values(xcb_window_t window, const char* property) const
    {
        QList<uint32_t> values;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, window, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                nullptr),
            &std::free);
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
            for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
                values << data[i];
        }
        return values;
    }

    bool Has(xcb_window_t window, const char* property, const char* atom) const
    {
        return Values(window, property).contains(Atom(atom));
    }

    // Position in the window manager's stacking order, bottom first; -1 when not listed.
    int StackingIndex(xcb_window_t window) const
    {
        return static_cast<int>(Values(Root(), "_NET_CLIENT_LIST_STACKING").indexOf(window));
    }

    xcb_window_t ActiveWindow() const
    {
        const QList<uint32_t> active = Values(Root(), "_NET_ACTIVE_WINDOW");
        return active.isEmpty() ? xcb_window_t(XCB_NONE) : active.first();
    }

    // Replaces the property with atoms, and waits until the server has done so: the program asks it on a
    // connection of its own.
    bool SetAtoms(xcb_window_t window, const char* property, const QList<uint32_t>& atoms)
    {
        xcb_generic_error_t* error = xcb_request_check(
            connection_,
            xcb_change_property_checked(connection_, XCB_PROP_MODE_REPLACE, window, Atom(property), XCB_ATOM_ATOM, 32,
                                        static_cast<uint32_t>(atoms.size()), atoms.constData()));
        std::free(error);
        return error == nullptr;
    }

    // Button 1 is the left button, 3 the right one.
    void Click(QPoint at, uint8_t button = 1)
    {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, Root(), static_cast<int16_t>(at.x()),
                            static_cast<int16_t>(at.y()), 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_);
    }

private:
    xcb_connection_t* connection_;
};

xcb_window_t Id(QWidget* window)
{
    return static_cast<xcb_window_t>(window->winId());
}

// Gives the window manager and the program time to act on what was sent: a click goes from the X server to
// openbox and back to the program.
void Settle(int ms = 300)
{
    QTest::qWait(ms);
}
} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        folder = std::make_unique<WindowTestFolder>();
        CreateWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }
    void cleanup() { folder.reset(); }

    void everyOtherWindowIsADialogTransientForTheMainWindow();
    void clickOnTheLockedMainWindowLeavesTheLockOnTop_data();
    void clickOnTheLockedMainWindowLeavesTheLockOnTop();
    void windowOpensWhereItOpensLater_data();
    void windowOpensWhereItOpensLater();
    void clickIntoAnEditBoxPlacesTheCursorWithoutSelecting_data();
    void clickIntoAnEditBoxPlacesTheCursorWithoutSelecting();

private:
    std::unique_ptr<WindowTestFolder> folder;
    XClient x;
};

void DesktopTest::everyOtherWindowIsADialogTransientForTheMainWindow()
{
    QVERIFY(x.Ok());
    const QList<Form*> windows = {Form2, Form3, Form4, Form5, Form6, Form7, Form8, Form9, Form10, Form11, Form13};
    const QList<Form*> lockHolders = {Form6, Form8}; // and the room, whose opening the next test takes
    QVERIFY(x.Has(Id(Form1), "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"));
    QVERIFY(!x.Values(Id(Form1), "_NET_WM_ICON").isEmpty());
    QVERIFY(!x.Has(Id(Form1), "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MAXIMIZE_HORZ"));
    for (Form* window : windows) {
        const QString name = QString::fromLatin1(window->metaObject()->className());
        window->show();
        QVERIFY2(QTest::qWaitForWindowExposed(window), qPrintable(name));
        Settle(100);
        const xcb_window_t id = Id(window);
        QVERIFY2(x.Has(id, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG"), qPrintable(name));
        QVERIFY2(x.Values(id, "WM_TRANSIENT_FOR") == QList<uint32_t>{Id(Form1)}, qPrintable(name));
        QVERIFY2(x.Has(id, "_NET_WM_STATE", "_NET_WM_STATE_MODAL") == lockHolders.contains(window), qPrintable(name));
        QVERIFY2(!x.Has(id, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MAXIMIZE_HORZ"), qPrintable(name));
        QVERIFY2(!x.Values(id, "_NET_WM_ICON").isEmpty(), qPrintable(name));
        QVERIFY2(x.StackingIndex(id) > x.StackingIndex(Id(Form1)), qPrintable(name));
        window->close();
    }
}

void DesktopTest::clickOnTheLockedMainWindowLeavesTheLockOnTop_data()
{
    QTest::addColumn<int>("lock");
    QTest::newRow("Options") << 8;
    QTest::newRow("Ranking Clear") << 6;
    QTest::newRow("Communication Room") << 12;
}

void DesktopTest::clickOnTheLockedMainWindowLeavesTheLockOnTop()
{
    QFETCH(int, lock);
    QVERIFY(x.Ok());
    Form* holder = OpenLockingWindow(lock, [](QWidget* window) { return QTest::qWaitForWindowActive(window); });
    QVERIFY(holder);
    QVERIFY(QTest::qWaitForWindowActive(holder));
    Settle();
    QVERIFY(!Form1->isEnabled());
    QVERIFY(x.Has(Id(holder), "_NET_WM_STATE", "_NET_WM_STATE_MODAL"));
    QCOMPARE(x.Values(Id(holder), "WM_TRANSIENT_FOR"), QList<uint32_t>{Id(Form1)});

    // The main window's title bar, and a point of its client area beside the lock where there is one: the
    // window manager raises and focuses whatever is clicked there.
    QList<QPoint> points = {Form1->frameGeometry().topLeft() + QPoint(40, 5)};
    const QPoint inside = Form1->mapToGlobal(QPoint(4, Form1->height() / 2));
    if (!holder->frameGeometry().contains(inside))
        points << inside;
    for (const QPoint& point : points) {
        x.Click(point);
        Settle();
        QCOMPARE(x.ActiveWindow(), Id(holder));
        QCOMPARE(QApplication::activeWindow(), holder);
        QVERIFY(x.StackingIndex(Id(holder)) > x.StackingIndex(Id(Form1)));
        if (lock == 6)
            QVERIFY(x.StackingIndex(Id(holder)) > x.StackingIndex(Id(Form3)));
    }
    holder->close();
    QVERIFY(Form1->isEnabled());
}

void DesktopTest::windowOpensWhereItOpensLater_data()
{
    // Where the window manager lists _NET_REQUEST_FRAME_EXTENTS among the hints it knows (_NET_SUPPORTED):
    // the frame is asked for before the first opening only when the program finds it there.
    QTest::addColumn<int>("hintAt");     // -1: where openbox lists it (62nd of 85)
    QTest::addColumn<int>("listLength"); // the other hints repeated to fill it
    QTest::newRow("openbox's own hint list") << -1 << 0;
    QTest::newRow("hint 100th of 300") << 99 << 300;
    QTest::newRow("hint last of 3000") << 2999 << 3000;
}

void DesktopTest::windowOpensWhereItOpensLater()
{
    QFETCH(int, hintAt);
    QFETCH(int, listLength);
    const uint32_t hint = x.Atom("_NET_REQUEST_FRAME_EXTENTS");
    const QList<uint32_t> supported = x.Values(x.Root(), "_NET_SUPPORTED");
    QVERIFY(supported.contains(hint));
    const auto restore = qScopeGuard([&] { x.SetAtoms(x.Root(), "_NET_SUPPORTED", supported); });
    if (hintAt >= 0) {
        QList<uint32_t> others = supported;
        others.removeAll(hint);
        QList<uint32_t> hints;
        while (hints.size() < listLength - 1)
            hints << others.at(hints.size() % others.size());
        hints.insert(hintAt, hint);
        QVERIFY(x.SetAtoms(x.Root(), "_NET_SUPPORTED", hints));
    }
    for (Form* window : QList<Form*>{Form8, Form5, Form2}) {
        const QString name = QString::fromLatin1(window->metaObject()->className());
        QList<QRect> frames;
        for (int opening = 0; opening < 2; ++opening) {
            window->show();
            QVERIFY2(QTest::qWaitForWindowExposed(window), qPrintable(name));
            Settle(150);
            frames << window->frameGeometry();
            window->close();
            Settle(100);
        }
        QVERIFY2(frames[0] == frames[1], qPrintable(QStringLiteral("%1: %2,%3 then %4,%5")
                                                        .arg(name)
                                                        .arg(frames[0].x())
                                                        .arg(frames[0].y())
                                                        .arg(frames[1].x())
                                                        .arg(frames[1].y())));
        // Centred over the main window's frame, to the pixel the halves allow.
        const QPoint offset = frames[0].center() - Form1->frameGeometry().center();
        QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1, qPrintable(name));
    }
}

void DesktopTest::clickIntoAnEditBoxPlacesTheCursorWithoutSelecting_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("fromAnotherWindow");
    QTest::newRow("click") << 1 << false;
    QTest::newRow("right click") << 3 << false;
    QTest::newRow("click from another window") << 1 << true;
}

// A click into the own call sign box, with the focus in the answer box or in another window, places the cursor
// where it lands (here after the text) and selects nothing, not even for a moment; a right click opens the
// box's menu and leaves the cursor where it was. The next key adds to the text.
void DesktopTest::clickIntoAnEditBoxPlacesTheCursorWithoutSelecting()
{
    QFETCH(int, button);
    QFETCH(bool, fromAnotherWindow);
    QVERIFY(x.Ok());
    UpperCaseEdit* box = Form1->Edit2;
    box->setText(QStringLiteral("JA1ZZZ"));
    Form1->Edit1->setFocus();
    QVERIFY(Form1->Edit1->hasFocus());
    if (fromAnotherWindow) {
        Form2->show();
        QVERIFY(QTest::qWaitForWindowActive(Form2));
    }
    Settle(100);
    QSignalSpy selections(box, &QLineEdit::selectionChanged);

    x.Click(box->mapToGlobal(QPoint(box->width() - 4, box->height() / 2)), static_cast<uint8_t>(button));
    Settle();
    if (button == 3) {
        QWidget* menu = QApplication::activePopupWidget();
        QVERIFY(menu);
        menu->close();
        Settle(100);
    }
    QCOMPARE(QApplication::activeWindow(), Form1);
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->selectedText(), QString());
    QCOMPARE(selections.count(), 0);
    QTest::keyClicks(box, QStringLiteral("p"));
    QCOMPARE(box->text(), QStringLiteral("JA1ZZZP"));
    Form2->close();
}

namespace {
bool WindowManagerRunning()
{
    XClient x;
    for (int i = 0; i < 200 && x.Ok(); ++i) {
        if (!x.Values(x.Root(), "_NET_SUPPORTING_WM_CHECK").isEmpty())
            return true;
        usleep(50000);
    }
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) {
        std::printf("SKIP: needs Xvfb and openbox (scripts/setup.sh installs them)\n");
        return 77;
    }
    const pid_t server = StartXvfb(xvfb.toStdString());
    if (server <= 0) {
        std::printf("SKIP: Xvfb did not start\n");
        return 77;
    }
    const pid_t manager = Spawn({openbox.toStdString(), "--sm-disable"});
    int result = 77;
    if (manager > 0 && WindowManagerRunning()) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        QApplication application(argc, argv);
        DesktopTest test;
        result = QTest::qExec(&test, argc, argv);
    } else {
        std::printf("SKIP: openbox did not start\n");
    }
    Stop(manager);
    Stop(server);
    return result;
}

#include "desktop_test.moc"
