#include "settings_file.h"

#include "conversions.h"
#include "errors.h"
#include "text_lines.h"

#include <algorithm>

namespace {
const QString InitSpeedKey = QStringLiteral("InitSpeed/");
const QString MaxQsosKey = QStringLiteral("MaxQSOs/");

const QStringList ModeLines = {QStringLiteral("Mode/PracticeA"), QStringLiteral("Mode/PracticeB"),
                               QStringLiteral("Mode/Trial20"), QStringLiteral("Mode/Trial50"),
                               QStringLiteral("Mode/Monthly")};

std::optional<int> ParseNumber(const QString& line, const QString& key, int low, int high)
{
    if (!line.startsWith(key))
        return std::nullopt;
    return std::clamp(StrToInt(line.mid(key.size())), low, high);
}

// How many of lines 1..7 a file of this many lines lets start-up parse; older layouts are completed
// first, and the completed lines are not parsed (they hold the start values anyway).
int ParsedLineCount(int lineCount)
{
    switch (lineCount) {
    case 4:
        return 3;
    case 6:
        return 5;
    case 8:
        return 7;
    default:
        return 0;
    }
}

bool IsOlderLayout(int lineCount)
{
    return lineCount == 1 || lineCount == 4 || lineCount == 6;
}
} // namespace

QStringList DefaultSettingsLines()
{
    return {QString(),
            QStringLiteral("DE/on"),
            QStringLiteral("SaveLogs/off"),
            QStringLiteral("Mode/PracticeA"),
            QStringLiteral("InitSpeed/25"),
            QStringLiteral("MaxQSOs/5"),
            QStringLiteral("Farnsworth/on"),
            QStringLiteral("PCspec/high")};
}

bool ParseAddDe(const QString& line)
{
    return line != QLatin1String("DE/off");
}

bool ParseSaveLogs(const QString& line)
{
    return line == QLatin1String("SaveLogs/on");
}

int ParseMode(const QString& line)
{
    // indexOf gives -1 for a line not in ModeLines, which falls back to Practice A; the list's
    // order matches RunMode's values 0..4.
    const int index = static_cast<int>(ModeLines.indexOf(line));
    return index < 0 ? 0 : index;
}

bool ParseFarnsworth(const QString& line)
{
    return line != QLatin1String("Farnsworth/off");
}

QString ParsePcSpecLevel(const QString& line)
{
    return line == QLatin1String("PCspec/low") ? QStringLiteral("low") : QStringLiteral("high");
}

std::optional<int> ParseInitSpeed(const QString& line)
{
    return ParseNumber(line, InitSpeedKey, 5, 80);
}

std::optional<int> ParseMaxQsos(const QString& line)
{
    return ParseNumber(line, MaxQsosKey, 1, 99);
}

StartupSettings ReadStartupSettings(const QString& path)
{
    StartupSettings settings;
    try {
        // A missing file gets the defaults written, and every value is returned unset, so the
        // window keeps its start values.
        if (!FileExists(path)) {
            SaveLines(path, DefaultSettingsLines());
            return settings;
        }
        QStringList lines = LoadLines(path);
        const int lineCount = static_cast<int>(lines.size());
        // A file with other line ends than LF is one long line: its CRs must not reach the own call sign.
        if (lineCount > 0)
            settings.DefaultCall = CallSignCharacters(lines[0]);
        // The padded file is saved before any parsing, so it is on disk even if a number further
        // down fails to convert.
        if (IsOlderLayout(lineCount)) {
            lines += DefaultSettingsLines().mid(lineCount);
            SaveLines(path, lines);
        }
        // Each value is stored as soon as it is parsed, so a failure further down keeps what came before.
        const int parsed = ParsedLineCount(lineCount);
        // With parsed at 3 from a four-line file, only AddDe, SaveLogsOn and RunMode get values.
        if (parsed >= 1)
            settings.AddDe = ParseAddDe(lines[1]);
        if (parsed >= 2)
            settings.SaveLogsOn = ParseSaveLogs(lines[2]);
        if (parsed >= 3)
            settings.RunMode = ParseMode(lines[3]);
        if (parsed >= 4)
            settings.Speed = ParseInitSpeed(lines[4]);
        if (parsed >= 5)
            settings.PracticeBQsos = ParseMaxQsos(lines[5]);
        if (parsed >= 6)
            settings.FarnsworthOn = ParseFarnsworth(lines[6]);
        if (parsed >= 7)
            settings.PcSpecLevel = ParsePcSpecLevel(lines[7]);
    } catch (const CwError& error) {
        // Any CwError from reading, writing or converting ends the parsing here; the values
        // already set stay in settings.
        settings.Error = error.Message();
    }
    return settings;
}

QStringList BuildSettingsLines(const SettingsValues& values)
{
    // The bounds check keeps an index such as -1 or 5 from reaching ModeLines.
    const QString mode =
        values.RunMode >= 0 && values.RunMode < ModeLines.size() ? ModeLines[values.RunMode] : ModeLines[0];
    return {values.DefaultCall,
            values.AddDe ? QStringLiteral("DE/on") : QStringLiteral("DE/off"),
            values.SaveLogsOn ? QStringLiteral("SaveLogs/on") : QStringLiteral("SaveLogs/off"),
            mode,
            InitSpeedKey + QString::number(values.InitSpeed),
            MaxQsosKey + QString::number(values.MaxQsos),
            values.FarnsworthOn ? QStringLiteral("Farnsworth/on") : QStringLiteral("Farnsworth/off"),
            values.PcSpecLow ? QStringLiteral("PCspec/low") : QStringLiteral("PCspec/high")};
}
