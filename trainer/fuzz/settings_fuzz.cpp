// Fuzz target of the settings reader with its start-up repair: the input is the settings file. Whatever it
// holds, a second start reads what the first left without changing the file again and gets the same values;
// the default call sign is one line of characters the code page holds.
#include "fuzz_support.h"
#include "settings_file.h"
#include "text_lines.h"

#include <QFile>

namespace {
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool SameValues(const StartupSettings& a, const StartupSettings& b)
{
    return a.DefaultCall == b.DefaultCall && a.AddDe == b.AddDe && a.SaveLogsOn == b.SaveLogsOn &&
           a.RunMode == b.RunMode && a.Speed == b.Speed && a.PracticeBQsos == b.PracticeBQsos &&
           a.FarnsworthOn == b.FarnsworthOn && a.PcSpecLevel == b.PcSpecLevel && a.Error == b.Error;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ScratchFolder scratch;
    {
        QFile file(SettingsFileName);
        Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Require(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) == qint64(size));
    }
    // The first start may complete the file (and parses what the old line count allows); from then on a
    // start reads the same values and writes nothing.
    // A number that is none is the start's error box, not a fault.
    const StartupSettings first = ReadStartupSettings(SettingsFileName);
    const QByteArray repaired = FileBytes(SettingsFileName);
    const StartupSettings second = ReadStartupSettings(SettingsFileName);
    Require(FileBytes(SettingsFileName) == repaired);
    const StartupSettings third = ReadStartupSettings(SettingsFileName);
    Require(FileBytes(SettingsFileName) == repaired);
    Require(SameValues(second, third));
    Require(CallSignCharacters(first.DefaultCall) == first.DefaultCall);
    if (first.Speed)
        Require(*first.Speed >= 5 && *first.Speed <= 80);
    if (first.PracticeBQsos)
        Require(*first.PracticeBQsos >= 1 && *first.PracticeBQsos <= 99);
    if (first.RunMode)
        Require(*first.RunMode >= 0 && *first.RunMode <= 4);
    return 0;
}
