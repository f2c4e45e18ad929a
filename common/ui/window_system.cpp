#include "window_system.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {
xcb_connection_t* X11Connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply)
        atom = reply->atom;
    std::free(reply);
    return atom;
}

// A property's 32-bit values are asked for this many at a time, up to the bound: a window manager lists some
// hundred hints in _NET_SUPPORTED (openbox 85), and a list of any length costs a few round trips at most.
constexpr uint32_t PropertyPiece = 256;
constexpr uint32_t PropertyValuesRead = 16 * PropertyPiece;

// The property's values when it holds 32-bit values of that type (the first PropertyValuesRead of them),
// else none.
std::vector<uint32_t> CardinalsOrAtoms(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                       xcb_atom_t type)
{
    std::vector<uint32_t> values;
    while (values.size() < PropertyValuesRead) {
        const auto offset = static_cast<uint32_t>(values.size());
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, offset, PropertyPiece), nullptr);
        if (!reply || reply->format != 32 || reply->type != type) {
            // Absent, of another kind, or replaced by one between two pieces.
            std::free(reply);
            return {};
        }
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        values.insert(values.end(), data, data + count);
        const bool more = reply->bytes_after > 0 && count > 0;
        std::free(reply);
        if (!more)
            break;
    }
    return values;
}

xcb_window_t Root(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Whether the running window manager says it knows the hint.
bool Supported(xcb_connection_t* connection, xcb_atom_t hint)
{
    const std::vector<uint32_t> supported =
        CardinalsOrAtoms(connection, Root(connection), Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return hint != XCB_ATOM_NONE && std::find(supported.begin(), supported.end(), hint) != supported.end();
}
} // namespace

void MarkModalForWindowManager(QWidget* window, bool modal)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t modalState = Atom(connection, "_NET_WM_STATE_MODAL");
    if (state == XCB_ATOM_NONE || modalState == XCB_ATOM_NONE)
        return;
    // Before mapping, the state is the window's own property; Qt adds its states to what it finds there.
    std::vector<uint32_t> states = CardinalsOrAtoms(connection, id, state, XCB_ATOM_ATOM);
    std::erase(states, modalState);
    if (modal)
        states.push_back(modalState);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    xcb_flush(connection);
}

void MakeTransientFor(QWidget* window, QWidget* owner)
{
    if (!window || !owner)
        return;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        window->winId(); // both have their QWindow from here on
        owner->winId();
        window->windowHandle()->setTransientParent(owner->windowHandle());
        return;
    }
    if (!X11Connection())
        return;
    // Qt writes the window's own hints as it maps it, after this: the owner is named at the next pass of the
    // event loop, while both are still there and the window still shown.
    QTimer::singleShot(0, window, [window, owner = QPointer<QWidget>(owner)] {
        xcb_connection_t* connection = X11Connection();
        if (!connection || !owner || !window->isVisible())
            return;
        const auto ownerId = static_cast<xcb_window_t>(owner->winId());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                            XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
        xcb_flush(connection);
    });
}

QMargins ExpectedFrameMargins(QWidget* window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window)
        return {};
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE || !Supported(connection, request))
        return {};
    const xcb_window_t root = Root(connection);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    // The window manager answers within a round trip or two; one that fails to still costs no more than a
    // small part of one event's time.
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() + milliseconds(40);
    do {
        const std::vector<uint32_t> frame = CardinalsOrAtoms(connection, id, extents, XCB_ATOM_CARDINAL);
        if (frame.size() == 4) // left, right, top, bottom
            return QMargins(static_cast<int>(frame[0]), static_cast<int>(frame[2]), static_cast<int>(frame[1]),
                            static_cast<int>(frame[3]));
        std::this_thread::sleep_for(milliseconds(2));
    } while (steady_clock::now() < giveUp);
    return {};
}
