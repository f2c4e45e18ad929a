#pragma once
// What the tests on a real display server share: their servers started as child processes, and the three
// windows that lock the main window, opened as a user opens them.
#include "communication_room.h"
#include "local_ranking_20_window.h"
#include "main_window.h"
#include "options_window.h"
#include "ranking_clear_window.h"
#include "ui/buttons.h"
#include "ui/upper_case_edit.h"

#include <QAction>

#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

extern char** environ;

// A server started with its output thrown away; -1 when it could not be started.
inline pid_t Spawn(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

inline void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Xvfb on a display number it picks itself, written to a pipe when it is ready; DISPLAY then names it.
inline pid_t StartXvfb(const std::string& program)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t pid =
        Spawn({program, "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x900x24", "-nolisten", "tcp"});
    close(ready[1]);
    char number[16] = {};
    ssize_t got = pid > 0 ? read(ready[0], number, sizeof number - 1) : -1;
    close(ready[0]);
    if (got <= 0) {
        Stop(pid);
        return -1;
    }
    setenv("DISPLAY", (":" + std::string(number, std::strcspn(number, "\n"))).c_str(), 1);
    return pid;
}

// Opens the locking window of that number (6 Ranking Clear, 8 Options, 12 the room) through the main
// window's commands; the ranking window before Ranking Clear must first pass `shown`. The window that holds
// the lock, or nullptr.
inline Form* OpenLockingWindow(int lock, const std::function<bool(QWidget*)>& shown)
{
    switch (lock) {
    case 8:
        Form1->Options1->trigger();
        return Form8;
    case 6:
        Form1->N20QSOs1->trigger();
        if (!shown(Form3))
            return nullptr;
        Form3->BitBtn1->click();
        return Form6;
    case 12:
        Form1->Edit2->setText(QStringLiteral("JA1ABC"));
        Form1->Communication1->trigger();
        return Form12;
    }
    return nullptr;
}
