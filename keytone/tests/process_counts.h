#ifndef KEYTONE_TESTS_PROCESS_COUNTS_H
#define KEYTONE_TESTS_PROCESS_COUNTS_H

// What a process holds, for the tests of devices that keep the keyer's threads: its threads and its open
// descriptors.

#include <cstddef>
#include <filesystem>
#include <iterator>

namespace keytone {

inline std::size_t EntriesOf(const char* folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

struct ProcessCounts
{
    std::size_t threads;
    std::size_t descriptors;
};

inline ProcessCounts CountsNow()
{
    // The directory iterator's own descriptor is counted in every count alike.
    return {EntriesOf("/proc/self/task"), EntriesOf("/proc/self/fd")};
}

} // namespace keytone

#endif
