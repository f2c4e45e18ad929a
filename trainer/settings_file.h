#ifndef TRAINER_SETTINGS_FILE_H
#define TRAINER_SETTINGS_FILE_H

#include <QString>
#include <QStringList>

#include <optional>

// The settings file "cw_velmo.ini": line 0 the default own call sign, lines 1 to 7 "Key/value".
inline const QString SettingsFileName = QStringLiteral("cw_velmo.ini");

// The eight lines a new settings file gets (line 0 empty).
QStringList DefaultSettingsLines();

// One line each; every comparison takes the whole line and tells upper from lower case.
bool ParseAddDe(const QString& line);                   // false only for "DE/off"
bool ParseSaveLogs(const QString& line);                // true only for "SaveLogs/on"
int ParseMode(const QString& line);                     // RunMode 0..4; 0 for anything unknown
bool ParseFarnsworth(const QString& line);              // false only for "Farnsworth/off"
QString ParsePcSpecLevel(const QString& line);          // "low" only for "PCspec/low", else "high"
std::optional<int> ParseInitSpeed(const QString& line); // empty unless the line begins with "InitSpeed/";
                                                        // the number kept within 5..80
std::optional<int> ParseMaxQsos(const QString& line);   // empty unless the line begins with "MaxQSOs/";
                                                        // the number kept within 1..99
// The two number parsers raise ConvertError when the text after the key is not a decimal integer.

// What start-up applies. A value is set only when its line was parsed; an unset one keeps its start
// value. The window applies them in this order (the mode before the speed, as the file holds them).
struct StartupSettings
{
    QString DefaultCall;                // line 0 without control characters; empty when the file has no
                                        // lines or was not read
    std::optional<bool> AddDe;          // line 1
    std::optional<bool> SaveLogsOn;     // line 2
    std::optional<int> RunMode;         // line 3: the mode selector's item index 0..4
    std::optional<int> Speed;           // line 4: WPM, already within 5..80 (KeyingCpm = Speed * 5)
    std::optional<int> PracticeBQsos;   // line 5: already within 1..99
    std::optional<bool> FarnsworthOn;   // line 6
    std::optional<QString> PcSpecLevel; // line 7: "high" or "low"
    QString Error;                      // message for the error box; empty when all went well
};

// Reads the settings file at start-up: creates it with the default lines when it is missing,
// completes a file of one, four or six lines to eight, and parses the lines its line count allows
// (four lines: 1 to 3; six: 1 to 5; eight: 1 to 7; any other count: none, and the file stays as it
// is). Never throws: a file that cannot be read or written, or a number that cannot be converted,
// stops the reading there and leaves its message in Error; the values parsed before it stay set, so
// the window shows the error box and still applies them.
StartupSettings ReadStartupSettings(const QString& path);

// The values the options window saves.
struct SettingsValues
{
    QString DefaultCall;
    bool AddDe = true;
    bool SaveLogsOn = false;
    int RunMode = 0; // 0..4; any other index is written as Practice A
    int InitSpeed = 25;
    int MaxQsos = 5;
    bool FarnsworthOn = true;
    bool PcSpecLow = false;
};

// The eight lines of the settings file for these values; write them with SaveLines.
QStringList BuildSettingsLines(const SettingsValues& values);

#endif
