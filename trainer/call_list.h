#ifndef TRAINER_CALL_LIST_H
#define TRAINER_CALL_LIST_H

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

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

// The text of a list line before its first blank (the space only), or the whole line; case kept.
QString CallOfLine(const QString& line);

// A line the pick draws again on: a comment or an empty line.
bool IsSkippedLine(const QString& line);

// The lines of one list file held in memory: its bytes as they are on disk and where every 64th line
// begins, so that the memory stays near the file's size however many lines it has. Lines are read as the
// text-file reader reads them (a line ends at LF or CR LF; a last line without an end counts; an empty
// file has none), in the 8-bit code page of the program's files.
class CallListText
{
public:
    // Reads the file in pieces straight into the kept bytes. Raises FileError when it cannot be read.
    static CallListText Read(const QString& path);
    // The lines of bytes that stay where they are for the list's whole life (a resource stored uncompressed
    // in the program): they are indexed in place, not copied.
    static CallListText InPlace(QByteArrayView bytes);
    // The lines of bytes that the list keeps (shares) for its life.
    static CallListText Owning(const QByteArray& bytes);

    qsizetype LineCount() const { return lineCount_; }
    QString Line(qsizetype index) const; // 0 <= index < LineCount()
    bool IsSkipped(qsizetype index) const;
    // The first line a pick may take; LineCount() when every line is a comment or empty.
    qsizetype FirstCallLine() const { return firstCallLine_; }
    // The numbers of the call lines, in order, when at most one line in SparseRatio is one; else none.
    const std::vector<qsizetype>* SparseCallLines() const { return sparse_ ? &callLines_ : nullptr; }
    static constexpr qsizetype SparseRatio = 16;

private:
    CallListText();
    void IndexLines(qsizetype from, qsizetype to, qsizetype& lineStart);
    void CountLastLine();
    void IndexCallLines();
    QByteArrayView LineBytes(qsizetype index) const;

    QByteArray bytes_;
    std::vector<qsizetype> starts_; // where lines 0, 64, 128, ... begin
    qsizetype lineCount_ = 0;
    qsizetype firstCallLine_ = 0;
    std::vector<qsizetype> callLines_;
    bool sparse_ = false;
};

// The pick for one call from a list in memory: draws a line uniformly among its first callCount lines
// with the program's generator and draws again on skipped lines. A list shorter than callCount (a file
// shortened since it was opened) is drawn from whole. Returns TrueCall (CallLen is its length; it may be
// empty when the line begins with a blank). Raises FileError naming listPath when no line is left to take.
QString PickCall(const CallListText& list, int callCount, const QString& listPath);

// The lists the picks draw from, kept between calls: the built-in list is read once, an external list
// when it is opened and again only when its file has changed on disk (size or modification time), so
// that an edit is seen at the next call while CallCount stays as counted when it was opened.
class CallLists
{
public:
    // The built-in list at resourcePath (e.g. ":/..."), read at the first call only (a resource stored
    // uncompressed is used where it lies); CallCount is its number of lines. An external list kept so far
    // is let go. Raises FileError.
    ActiveList Official(const QString& resourcePath);

    // An external list chosen by the user, read and counted now. Raises FileError when it cannot be read,
    // and when it holds no line a pick could take (no lines, or only comments and empty lines): the list
    // kept before stays then, as the caller keeps its active list.
    ActiveList OpenExternal(const QString& path);

    // The pick for one call from the list at listPath: the built-in list's resource path or ListFile.
    // Raises FileError when the file cannot be read or no longer holds a line to take.
    QString Pick(const QString& listPath, int callCount);

private:
    // When the file was last read, to tell whether it changed since.
    struct FileStamp
    {
        qint64 Size = -1;
        std::int64_t ModifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct Kept
    {
        QString Path;
        FileStamp Stamp;
        CallListText Text;
    };
    static FileStamp StampOf(const QString& path);
    static Kept ReadKept(const QString& path);
    const CallListText& OfficialText();

    QString officialPath_;
    std::optional<CallListText> official_;
    std::optional<Kept> external_;
};

#endif
