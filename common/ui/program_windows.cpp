/*
 * Keeps fourteen guarded pointers by window number, so a destroyed window reads as null; a number
 * outside 0..13 makes at() throw std::out_of_range. MainWindow is null when the main form does not
 * implement MainWindowLink.
 */
#include "program_windows.h"

#include "form.h"

#include <QPointer>

#include <array>

namespace {
std::array<QPointer<QWidget>, 14>& Windows()
{
    static std::array<QPointer<QWidget>, 14> windows;
    return windows;
}
} // namespace

MainWindowLink* MainWindow()
{
    return dynamic_cast<MainWindowLink*>(Form::MainForm());
}

void SetProgramWindow(int number, QWidget* window)
{
    Windows().at(static_cast<std::size_t>(number)) = window;
}

QList<QWidget*> ProgramWindows(const QList<int>& numbers)
{
    QList<QWidget*> windows;
    for (const int number : numbers)
        windows << Windows().at(static_cast<std::size_t>(number)).data();
    return windows;
}
