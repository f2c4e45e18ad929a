// Loads libkeytone.so with dlopen, leaves one of its threads stuck in the device, unloads the library and then
// lets the device go, so that the stuck thread returns into the library's code. Exit status 0 when the process
// lived through it; the test that runs it looks for a crash.
//   keytone_unload_probe LIBRARY write|open
//     write: a device whose writes block (a FIFO read by nobody), the player given up in its write
//     open:  a device whose open blocks (a FIFO with no reader at all), the open given up
#include "file_device.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using StartCwFunction = int (*)(int, int, int, const char*, int);
using GetStateFunction = unsigned char (*)();

int Fail(const char* what)
{
    std::fprintf(stderr, "unload probe: %s\n", what);
    return 2;
}

// Reads the FIFO until its last writer has closed it, or for at most the given time.
void DrainUntilWritersGone(int fd, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char chunk[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0) {
            return;
        }
        if (n < 0) {
            std::this_thread::sleep_for(5ms);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        return Fail("usage: keytone_unload_probe LIBRARY write|open");
    }
    const bool blockWrite = std::strcmp(argv[2], "write") == 0;
    char pattern[] = "/tmp/keytone-unload-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return Fail("no folder");
    }
    const fs::path folder = pattern;
    const fs::path fifo = folder / "fifo";
    if (mkfifo(fifo.c_str(), 0600) != 0) {
        return Fail("no FIFO");
    }
    keytone::UseFileDevice(folder, fifo, false);
    int reader = -1;
    if (blockWrite) {
        reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        fcntl(reader, F_SETPIPE_SZ, 4096);
    }

    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return Fail(dlerror());
    }
    const auto startCw = reinterpret_cast<StartCwFunction>(dlsym(library, "StartCW"));
    const auto getState = reinterpret_cast<GetStateFunction>(dlsym(library, "GetState"));
    if (startCw == nullptr || getState == nullptr) {
        return Fail("the library lacks its functions");
    }
    const int started = startCw(650, 100, 125, "PARIS PARIS PARIS PARIS PARIS", 100);
    if (blockWrite) {
        if (started < 0) {
            return Fail("the start was refused");
        }
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (getState() != 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        if (getState() != 0) {
            return Fail("the player was not given up");
        }
    } else if (started != -5) {
        return Fail("the open that blocks was not given up");
    }
    if (dlclose(library) != 0) {
        return Fail(dlerror());
    }

    if (!blockWrite) {
        reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    }
    // The stuck thread returns into the library and ends.
    DrainUntilWritersGone(reader, 3000ms);
    std::this_thread::sleep_for(300ms);
    close(reader);
    fs::remove_all(folder);
    return 0;
}
