#ifndef TRAINER_CALL_LIST_H
#define TRAINER_CALL_LIST_H

#include <QString>
#include <QStringList>

#include <cstdint>

// Call-sign lists: the built-in one (a resource whose path the caller gives) or an external .spc file,
// one entry a line; a line beginning with ";" is a comment.

// ListFile while the built-in list is active, and the indicator's text then.
inline const QString OfficialListName = QStringLiteral("Official");

// What the list indicator (Label17) shows for the active list.
struct ListIndicator
{
    QString Text;
    std::uint32_t Rgb; // 0xRRGGBB: red for the built-in list, navy for an external one
};
inline constexpr std::uint32_t OfficialIndicatorRgb = 0xFF0000;
inline constexpr std::uint32_t ExternalIndicatorRgb = 0x000080;

// "Official" in red; an external list: its file name without the folder, in navy.
ListIndicator OfficialListIndicator();
ListIndicator ExternalListIndicator(const QString& path);

// The state of the main window for one active list.
struct ActiveList
{
    bool OfficialList;
    QString ListFile; // "Official", or the external file's full path
    int CallCount;    // lines of the list as counted now, comment and empty lines included
    ListIndicator Indicator;
};

// The built-in list at resourcePath (e.g. ":/..."): CallCount is its number of lines. Raises FileError.
ActiveList OfficialCallList(const QString& resourcePath);

// An external list chosen by the user. Raises FileError when it cannot be read, and when it holds no
// line a pick could take (no lines, or only comments and empty lines): the caller then keeps its
// active list.
ActiveList OpenExternalList(const QString& path);

// The text of a list line before its first blank (the space only), or the whole line; case kept.
QString CallOfLine(const QString& line);

// A line the pick draws again on: a comment or an empty line.
bool IsSkippedLine(const QString& line);

// The pick for one call: loads the list at listPath (the built-in list's resource path or ListFile)
// anew, draws a line uniformly among its first callCount lines with the program's generator and draws
// again on skipped lines. A file shortened since it was opened is counted again, so the index always
// lies inside it. Returns TrueCall (CallLen is its length; it may be empty when the line begins with a
// blank). Raises FileError when the file cannot be read or no longer holds a line to take.
QString PickCall(const QString& listPath, int callCount);

#endif
