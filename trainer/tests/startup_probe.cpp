// Starts a program on the X display and measures what its start-up costs: the time from exec until its
// first top-level window is mapped, then, with that window focused and left alone, its resident memory,
// the shared libraries it has mapped and the CPU time its threads take while idle.
// Usage: startup_probe SETTLE_MS IDLE_MS PROGRAM [ARGS...]
// Prints one line: "map_ms rss_kb libraries idle_cpu_permille".

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

long ResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Distinct shared objects mapped into the process.
std::size_t Libraries(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> names;
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            names.insert(line.substr(slash));
    }
    return names.size();
}

// CPU time of all threads of the process so far, in nanoseconds (the first field of each schedstat).
unsigned long long CpuNs(pid_t pid)
{
    unsigned long long total = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long ns = 0;
        if (schedstat >> ns)
            total += ns;
    }
    return total;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "usage: startup_probe SETTLE_MS IDLE_MS PROGRAM [ARGS...]\n";
        return 2;
    }
    const auto settle = std::chrono::milliseconds(std::atol(argv[1]));
    const auto idle = std::chrono::milliseconds(std::atol(argv[2]));

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::cerr << "startup_probe: cannot open the display\n";
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Without a window manager every top-level window is a child of the root: its map shows up here.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask));

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    xcb_window_t window = XCB_NONE;
    while (window == XCB_NONE) {
        xcb_generic_event_t* event = xcb_wait_for_event(connection);
        if (event == nullptr) {
            std::cerr << "startup_probe: display connection lost\n";
            kill(pid, SIGKILL);
            return 2;
        }
        if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY)
            window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
        std::free(event);
    }
    const auto mapped = Clock::now();

    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(connection);
    std::this_thread::sleep_for(settle);
    const long rss = ResidentKb(pid);
    const std::size_t libraries = Libraries(pid);
    const unsigned long long cpuBefore = CpuNs(pid);
    const auto idleStart = Clock::now();
    std::this_thread::sleep_for(idle);
    const unsigned long long cpuAfter = CpuNs(pid);
    const double idleNs = std::chrono::duration<double, std::nano>(Clock::now() - idleStart).count();

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    xcb_disconnect(connection);

    const double mapMs = std::chrono::duration<double, std::milli>(mapped - start).count();
    std::printf("%.1f %ld %zu %.2f\n", mapMs, rss, libraries, 1000.0 * double(cpuAfter - cpuBefore) / idleNs);
    return 0;
}
