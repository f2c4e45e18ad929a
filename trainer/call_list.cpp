#include "call_list.h"

#include "errors.h"
#include "random.h"
#include "text_lines.h"

#include <QDir>
#include <QFile>
#include <QResource>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

namespace {
// Lines between two kept line starts: a line is found by skipping at most this many line ends.
constexpr qsizetype IndexStep = 64;
// Bytes read from the file at a time.
constexpr qsizetype ReadPiece = qsizetype(1) << 16;

QString SystemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString NoCallMessage(const QString& path)
{
    return QStringLiteral("The call-sign list \"%1\" holds no call sign.").arg(path);
}

// A comment or an empty line, judged on its bytes: ";" and the line end are single bytes in the code page,
// so the bytes tell what the converted line would.
bool IsSkippedBytes(QByteArrayView line)
{
    return line.isEmpty() || line.front() == ';';
}

// Filling fresh memory page by page costs more than reading the file: a big list asks for huge pages.
void AdviseHugePages(QByteArray& bytes)
{
    constexpr std::uintptr_t PageMask = 4095;
    const auto begin = (reinterpret_cast<std::uintptr_t>(bytes.data()) + PageMask) & ~PageMask;
    const auto end =
        (reinterpret_cast<std::uintptr_t>(bytes.data()) + static_cast<std::uintptr_t>(bytes.size())) & ~PageMask;
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

const char* FindLineEnd(const char* from, const char* end)
{
    return static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
}

// A resource stored uncompressed lies in the program's image for as long as the program runs: its lines are
// indexed there. A compressed resource is unpacked, a file read (a folder has no data and fails there).
CallListText ReadBuiltIn(const QString& path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.data() != nullptr && resource.compressionAlgorithm() == QResource::NoCompression)
        return CallListText::InPlace(
            QByteArrayView(reinterpret_cast<const char*>(resource.data()), static_cast<qsizetype>(resource.size())));
    if (resource.isValid() && resource.data() != nullptr)
        return CallListText::Owning(resource.uncompressedData());
    return CallListText::Read(path);
}
} // namespace

ListIndicator OfficialListIndicator()
{
    return {OfficialListName, OfficialIndicatorRgb};
}

ListIndicator ExternalListIndicator(const QString& path)
{
    return {path.mid(path.lastIndexOf(QLatin1Char('/')) + 1), ExternalIndicatorRgb};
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

// Nothing counted yet: line 0 begins at 0 and no call line is known.
CallListText::CallListText() : starts_{0}, firstCallLine_(-1) {}

CallListText CallListText::Read(const QString& path)
{
    // Opened by the system, not QFile: a path beginning with ":" is a file like any other.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, SystemMessage(errno)));
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status = {};
    const qsizetype size = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
    CallListText list;
    qsizetype used = 0;
    qsizetype lineStart = 0;
    try {
        // One byte more than the file's size, so that its end is seen without growing the buffer.
        list.bytes_.resize(std::max<qsizetype>(size + 1, ReadPiece));
        AdviseHugePages(list.bytes_);
        for (;;) {
            if (used == list.bytes_.size())
                list.bytes_.resize(used + std::max(ReadPiece, used / 2));
            const ssize_t got = ::read(fd, list.bytes_.data() + used,
                                       static_cast<std::size_t>(std::min(ReadPiece, list.bytes_.size() - used)));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw FileError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, SystemMessage(errno)));
            if (got == 0)
                break;
            list.IndexLines(used, used + got, lineStart);
            used += got;
        }
        list.bytes_.resize(used);
        if (list.bytes_.capacity() - used > 4096)
            list.bytes_.squeeze();
    } catch (const std::bad_alloc&) {
        throw FileError(QStringLiteral("The file \"%1\" is too large to be read.").arg(path));
    }
    list.CountLastLine();
    list.IndexCallLines();
    return list;
}

CallListText CallListText::InPlace(QByteArrayView bytes)
{
    return Owning(QByteArray::fromRawData(bytes.data(), bytes.size()));
}

CallListText CallListText::Owning(const QByteArray& bytes)
{
    CallListText list;
    list.bytes_ = bytes;
    qsizetype lineStart = 0;
    list.IndexLines(0, bytes.size(), lineStart);
    list.CountLastLine();
    list.IndexCallLines();
    return list;
}

// A last line without a line end counts, and keeps a CR at its end as the text-file reader does. Without a
// call line the first one a pick may take is past the end.
void CallListText::CountLastLine()
{
    const qsizetype lastStart = bytes_.lastIndexOf('\n') + 1;
    if (lastStart < bytes_.size()) {
        if (firstCallLine_ < 0 && !IsSkippedBytes(QByteArrayView(bytes_).sliced(lastStart)))
            firstCallLine_ = lineCount_;
        ++lineCount_;
    }
    if (firstCallLine_ < 0)
        firstCallLine_ = lineCount_;
}

// Counts the lines ended in bytes [from, to) and keeps the start of every IndexStep-th line. Eight bytes
// are counted at a time while no kept start falls among them and the first call line is known; the rest
// goes byte by byte. lineStart follows the lines only until the first call line is found.
void CallListText::IndexLines(qsizetype from, qsizetype to, qsizetype& lineStart)
{
    constexpr std::uint64_t Lfs = 0x0A0A0A0A0A0A0A0AULL;
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL;
    const char* data = bytes_.constData();
    qsizetype at = from;
    while (at < to) {
        if (firstCallLine_ >= 0 && to - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, data + at, sizeof word);
            // A byte of `match` is 0 exactly where the word holds an LF; `zero` marks those bytes' top bits.
            const std::uint64_t match = word ^ Lfs;
            const std::uint64_t zero = ~(((match & Low7) + Low7) | match | Low7);
            // Sums the marks, one per byte, into the top byte (a plain popcount is a library call here).
            const int lfs = static_cast<int>(((zero >> 7) * 0x0101010101010101ULL) >> 56);
            if (lineCount_ % IndexStep + lfs < IndexStep) {
                lineCount_ += lfs;
                at += 8;
                continue;
            }
        }
        if (data[at] == '\n') {
            if (firstCallLine_ < 0) {
                const qsizetype withoutCr = at > lineStart && data[at - 1] == '\r' ? 1 : 0;
                if (!IsSkippedBytes(QByteArrayView(data + lineStart, at - withoutCr - lineStart)))
                    firstCallLine_ = lineCount_;
                lineStart = at + 1;
            }
            if (++lineCount_ % IndexStep == 0)
                starts_.push_back(at + 1);
        }
        ++at;
    }
}

// A list of mostly comments would have the pick draw again and again: when at most one line in SparseRatio
// is a call, the call lines are kept (which costs less memory than the index of line starts) and the pick
// draws among them alone. The walk stops as soon as the list proves denser than that.
void CallListText::IndexCallLines()
{
    callLines_.clear();
    const qsizetype limit = lineCount_ / SparseRatio + 1;
    const char* data = bytes_.constData();
    const char* end = data + bytes_.size();
    const char* start = data;
    for (qsizetype index = 0; index < lineCount_; ++index) {
        const char* lf = FindLineEnd(start, end);
        const char* lineEnd = lf == nullptr ? end : lf > start && lf[-1] == '\r' ? lf - 1 : lf;
        if (!IsSkippedBytes(QByteArrayView(start, lineEnd - start))) {
            if (static_cast<qsizetype>(callLines_.size()) == limit) {
                callLines_.clear();
                callLines_.shrink_to_fit();
                sparse_ = false;
                return;
            }
            callLines_.push_back(index);
        }
        if (lf == nullptr)
            break;
        start = lf + 1;
    }
    sparse_ = true;
}

QByteArrayView CallListText::LineBytes(qsizetype index) const
{
    const char* data = bytes_.constData();
    const char* end = data + bytes_.size();
    const char* start = data + starts_[static_cast<std::size_t>(index / IndexStep)];
    for (qsizetype skip = index % IndexStep; skip > 0; --skip)
        start = FindLineEnd(start, end) + 1;
    const char* lf = FindLineEnd(start, end);
    if (lf == nullptr)
        return {start, end - start};
    const char* lineEnd = lf > start && lf[-1] == '\r' ? lf - 1 : lf;
    return {start, lineEnd - start};
}

QString CallListText::Line(qsizetype index) const
{
    const QByteArrayView line = LineBytes(index);
    return FromCp932(QByteArray::fromRawData(line.data(), line.size()));
}

bool CallListText::IsSkipped(qsizetype index) const
{
    return IsSkippedBytes(LineBytes(index));
}

QString PickCall(const CallListText& list, int callCount, const QString& listPath)
{
    const qsizetype count = std::clamp<qsizetype>(callCount, 0, list.LineCount());
    if (list.FirstCallLine() >= count)
        throw FileError(NoCallMessage(listPath));
    if (const std::vector<qsizetype>* calls = list.SparseCallLines()) {
        // The first call line lies below count (checked above), so at least one is drawn from.
        const auto below = std::lower_bound(calls->begin(), calls->end(), count) - calls->begin();
        return CallOfLine(list.Line((*calls)[static_cast<std::size_t>(Random(static_cast<int>(below)))]));
    }
    // Drawing again on skipped lines keeps every call line equally likely; the check above ends the loop.
    for (;;) {
        const qsizetype index = Random(static_cast<int>(count));
        if (!list.IsSkipped(index))
            return CallOfLine(list.Line(index));
    }
}

ActiveList CallLists::Official(const QString& resourcePath)
{
    external_.reset();
    if (!official_ || officialPath_ != resourcePath) {
        official_ = ReadBuiltIn(resourcePath);
        officialPath_ = resourcePath;
    }
    return {true, OfficialListName, static_cast<int>(official_->LineCount()), OfficialListIndicator()};
}

ActiveList CallLists::OpenExternal(const QString& path)
{
    // The list kept so far goes first, so that two big lists are never held at once; a pick from it after a
    // failure here reads it again.
    external_.reset();
    Kept kept = ReadKept(path);
    if (kept.Text.FirstCallLine() >= kept.Text.LineCount())
        throw FileError(NoCallMessage(path));
    if (kept.Text.LineCount() > INT_MAX)
        throw FileError(QStringLiteral("The call-sign list \"%1\" has too many lines.").arg(path));
    // QFileInfo would take a relative path beginning with ":" for a resource and leave it as it is.
    kept.Path = path.startsWith(QLatin1Char('/')) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    const int callCount = static_cast<int>(kept.Text.LineCount());
    external_ = std::move(kept);
    return {false, external_->Path, callCount, ExternalListIndicator(external_->Path)};
}

QString CallLists::Pick(const QString& listPath, int callCount)
{
    if (official_ && listPath == officialPath_)
        return PickCall(*official_, callCount, listPath);
    if (!external_ || external_->Path != listPath || external_->Stamp != StampOf(listPath)) {
        external_.reset();
        external_ = ReadKept(listPath);
    }
    return PickCall(external_->Text, callCount, listPath);
}

CallLists::FileStamp CallLists::StampOf(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {static_cast<qint64>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

// The stamp is taken before the reading, so that a change made while it reads shows at the next pick.
CallLists::Kept CallLists::ReadKept(const QString& path)
{
    const FileStamp stamp = StampOf(path);
    return {path, stamp, CallListText::Read(path)};
}
