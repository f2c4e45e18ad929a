#ifndef COMMON_UI_BUSY_CURSOR_H
#define COMMON_UI_BUSY_CURSOR_H

#include <QGuiApplication>

// The busy cursor over every window of the program while an object of this class lives: work that holds
// the GUI thread for a moment shows it, and it goes again however the work ends.
class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

#endif
