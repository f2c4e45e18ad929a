/*
 * Chooses and writes numbered run logs, named from the base call of the own call: the first free
 * number from 1 to 999 is used, and after that 1000.
 */
#include "run_log.h"

#include "base_call.h"
#include "text_lines.h"

namespace {
constexpr int NumberedLogs = 999;
}

QString RunLogFileName(const QString& ownCall, int number)
{
    return CallFileStem(BaseCall(ownCall)) + QString::number(number) + QStringLiteral(".log");
}

QString NextRunLogFileName(const QString& ownCall)
{
    for (int number = 1; number <= NumberedLogs; ++number) {
        const QString fileName = RunLogFileName(ownCall, number);
        if (!FileExists(fileName))
            return fileName;
    }
    // Reached only when logs 1 to 999 all exist, so every later run overwrites log 1000.
    return RunLogFileName(ownCall, NumberedLogs + 1);
}

QString SaveRunLog(bool saveLogsOn, const QString& ownCall, const QStringList& rows)
{
    if (!saveLogsOn)
        return {};
    const QString fileName = NextRunLogFileName(ownCall);
    SaveLines(fileName, rows);
    return fileName;
}
