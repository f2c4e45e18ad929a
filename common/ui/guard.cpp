/*
 * Runs a handler and shows any CwError or std::exception in the error box; other exceptions pass
 * through.
 */
#include "guard.h"

#include "dialogs.h"
#include "errors.h"

void RunGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const CwError& error) {
        ShowErrorBox(error.Message());
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromLocal8Bit(error.what()));
    }
}
