// Starts a message on the default device and exits while it sounds: the exit must not wait for a device
// that never takes the samples. Exit status 0 once started, 1 when the start was refused.
#include "keytone.h"

#include <chrono>
#include <thread>

int main()
{
    if (StartCW(650, 100, 125, "PARIS PARIS PARIS PARIS PARIS", 100) < 0) {
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return 0;
}
