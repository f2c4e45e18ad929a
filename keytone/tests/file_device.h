#ifndef KEYTONE_TESTS_FILE_DEVICE_H
#define KEYTONE_TESTS_FILE_DEVICE_H

// The ALSA "default" device of the tests that need no sound server: the file plugin writing every played
// byte to a file, or to a FIFO whose reader the test controls.

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace keytone {

// Writes folder/asound.conf with the default PCM writing to file and names it for alsa-lib, which reads it
// at the process's first open of a device. truncate: each open starts the file anew (a FIFO ignores it).
inline void UseFileDevice(const std::filesystem::path& folder, const std::filesystem::path& file, bool truncate)
{
    const std::filesystem::path config = folder / "asound.conf";
    std::ofstream(config) << "pcm.!default {\n"
                             "    type file\n"
                             "    slave { pcm { type null } }\n"
                             "    file \""
                          << file.string() << "\"\n"
                          << "    format \"raw\"\n"
                          << (truncate ? "    truncate true\n" : "") << "}\n";
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
}

} // namespace keytone

#endif
