#include "call_list.h"

#include "errors.h"
#include "random.h"
#include "text_lines.h"

#include <QFileInfo>

#include <algorithm>

namespace {
bool HasLineToTake(const QStringList& lines, qsizetype count)
{
    return std::any_of(lines.cbegin(), lines.cbegin() + count,
                       [](const QString& line) { return !IsSkippedLine(line); });
}

QString NoCallMessage(const QString& path)
{
    return QStringLiteral("The call-sign list \"%1\" holds no call sign.").arg(path);
}
} // namespace

ListIndicator OfficialListIndicator()
{
    return {OfficialListName, OfficialIndicatorRgb};
}

ListIndicator ExternalListIndicator(const QString& path)
{
    return {QFileInfo(path).fileName(), ExternalIndicatorRgb};
}

ActiveList OfficialCallList(const QString& resourcePath)
{
    return {true, OfficialListName, static_cast<int>(LoadLines(resourcePath).size()), OfficialListIndicator()};
}

ActiveList OpenExternalList(const QString& path)
{
    const QStringList lines = LoadLines(path);
    if (!HasLineToTake(lines, lines.size()))
        throw FileError(NoCallMessage(path));
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    return {false, fullPath, static_cast<int>(lines.size()), ExternalListIndicator(fullPath)};
}

QString CallOfLine(const QString& line)
{
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    return blank < 0 ? line : line.left(blank);
}

bool IsSkippedLine(const QString& line)
{
    return line.isEmpty() || line.startsWith(QLatin1Char(';'));
}

QString PickCall(const QString& listPath, int callCount)
{
    // Loaded for every call, so an external file edited on disk is seen at the next one.
    const QStringList lines = LoadLines(listPath);
    const qsizetype count = std::clamp<qsizetype>(callCount, 0, lines.size());
    if (!HasLineToTake(lines, count))
        throw FileError(NoCallMessage(listPath));
    // Drawing again on skipped lines keeps every call line equally likely; the check above ends the loop.
    for (;;) {
        const QString& line = lines[Random(static_cast<int>(count))];
        if (!IsSkippedLine(line))
            return CallOfLine(line);
    }
}
