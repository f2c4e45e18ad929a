#ifndef COMMON_TEXT_LINES_H
#define COMMON_TEXT_LINES_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>

// 8-bit text on disk and on the wire is CP932 (a superset of ASCII and of Shift-JIS half-width katakana);
// these two are the only places where it is converted.
QString FromCp932(const QByteArray& bytes);
QByteArray ToCp932(const QString& text);

// A line ends at LF or CR LF; a last line without an end counts; an empty text has no lines.
QStringList SplitLines(const QString& text);

// The text without its control characters (line breaks, tabs, escapes: C0, DEL and C1) and without the
// Unicode line and paragraph separators, so that it stays one line wherever it is written.
QString WithoutControlCharacters(const QString& text);

// The text with each of those characters replaced by "?", as the code page writes a character it cannot
// hold: for a name the user did not type (a file's), which keeps its length and shows where it was odd.
QString WithControlCharactersAsQuestionMarks(const QString& text);

// The text without its control characters and without the characters CP932 cannot hold: what a call
// sign box keeps, so that what it shows is what the files keep.
QString CallSignCharacters(const QString& text);

// Whether CP932 holds the character: one that it does not is written as "?".
bool IsCp932Character(QChar c);

// The lines of a file, read whole. Raises FileError when it cannot be read.
QStringList LoadLines(const QString& path);

// Writes every line followed by CR LF. The file is replaced atomically: a temporary file in the same
// folder is written, synced and closed, each step checked, then renamed over the old one, and the folder
// synced. Any failure removes the temporary file, leaves the old file as it was and raises FileError.
// - A symbolic link stays a link: the file it leads to is the one replaced.
// - A file the user may not write is refused (FileError) and stays as it is.
// - The replacement keeps the old file's permissions, and its owner and group where the process may give them.
// - A temporary file that a save ended early left behind (the program killed between write and rename) is
//   named after the file ("20.txt.cw_velmo-<process>-<count>.tmp"); the next save of that file removes it.
void SaveLines(const QString& path, const QStringList& lines);

bool FileExists(const QString& path);

// Every path above is a plain file system path: Qt never gets to read one as a resource (":...") or a URL.

// The steps of a save that the system can refuse; a test makes one of them fail with an errno value (0: none
// fails).
enum class SaveStep
{
    Access, // the test whether the user may write the file
    Create,
    Write,
    Sync,
    Close,
    Rename
};
void FailSaveStepForTesting(SaveStep step, int error);

// Makes the system take each write of a save in parts of at most `largest` bytes, as it may (0: whole).
void TakeWritesInPartsForTesting(std::size_t largest);

#endif
