#include "program.h"

#include "about_box.h"
#include "communication_room.h"
#include "local_monthly_ranking_window.h"
#include "local_ranking_20_window.h"
#include "local_ranking_50_window.h"
#include "main_window.h"
#include "network_monthly_ranking_window.h"
#include "network_ranking_20_window.h"
#include "network_ranking_50_window.h"
#include "options_window.h"
#include "ranking_clear_window.h"
#include "score_sheet.h"
#include "send_score_window.h"
#include "ui/program_windows.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>

#include <system_error>
#include <thread>

namespace {
// Each window is known by its number too, for the modal locks of the windows below the main window.
template <typename Window> void Create(Window*& window, int number)
{
    window = new Window;
    SetProgramWindow(number, window);
}

template <typename Window> void Destroy(Window*& window)
{
    delete window;
    window = nullptr;
}
} // namespace

void CreateWindows()
{
    Create(Form1, 1);
    Create(Form2, 2);
    Create(Form3, 3);
    Create(Form4, 4);
    Create(Form5, 5);
    Create(Form6, 6);
    Create(Form8, 8);
    Create(Form7, 7);
    Create(Form10, 10);
    Create(Form11, 11);
    Create(Form12, 12);
    Create(Form9, 9);
    Create(Form13, 13);
}

void DestroyWindows()
{
    Destroy(Form13);
    Destroy(Form9);
    Destroy(Form12);
    Destroy(Form11);
    Destroy(Form10);
    Destroy(Form7);
    Destroy(Form8);
    Destroy(Form6);
    Destroy(Form5);
    Destroy(Form4);
    Destroy(Form3);
    Destroy(Form2);
    Destroy(Form1);
}

int ProgramMain()
{
    // The command line is not the program's: Qt gets only the program's name.
    static char name[] = "cw_velmo";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    // fontconfig's reading of its configuration and font caches is the largest single cost before the main
    // window can measure any text, and it needs nothing of Qt: begun here, it runs while the application
    // object connects to the display. fontconfig loads its configuration once for the process, whichever
    // thread asks first, so Qt's own request then finds it ready (or waits for nothing worse than before).
    // Where no thread can be had, Qt loads it itself as before.
    std::jthread fontConfig;
    try {
        fontConfig = std::jthread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
    QApplication application(argc, argv);
    CreateWindows();
    Form1->show();
    const int result = QApplication::exec();
    DestroyWindows();
    return result;
}
