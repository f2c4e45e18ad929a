#ifndef COMMON_UI_WINDOW_SYSTEM_H
#define COMMON_UI_WINDOW_SYSTEM_H

#include <QMargins>

class QWidget;

// What the window manager is told about a window beyond what Qt tells it by itself. Each call does nothing
// on a platform that has no such thing (offscreen; on Wayland all but MakeTransientFor).

// Marks the window, before it is mapped, as modal for its transient parent (_NET_WM_STATE_MODAL on X11):
// the window manager keeps it above that window and gives it the focus that window would get. The program
// disables the windows of each lock itself; Qt's own modality would block windows the lock leaves usable.
void MarkModalForWindowManager(QWidget* window, bool modal);

// Makes the window transient for the owner, called as the window is being shown, before it is mapped. The
// window manager then keeps it above the owner and minimises it with it.
// On X11 the window's WM_TRANSIENT_FOR is written once Qt has mapped it (Qt names its client leader there for
// a dialog-type window without a transient parent).
// On Wayland a toplevel's parent can only be given through Qt, which sends its transient parent when it makes
// the window's toplevel. Qt's transient parent is kept to Wayland, where the compositor's activation comes by
// itself: on the offscreen platform a window shown with one while its owner is active counts as active at once,
// and the focus it takes is lost at its activation.
void MakeTransientFor(QWidget* window, QWidget* owner);

// The frame the window manager will put round the window, asked of it before the window is first mapped
// (_NET_REQUEST_FRAME_EXTENTS on X11). Null when the window system cannot say.
QMargins ExpectedFrameMargins(QWidget* window);

#endif
