#include "text_lines.h"

#include "errors.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {
QByteArray Convert(const char* to, const char* from, const QByteArray& input, const QByteArray& replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return input;
    QByteArray out;
    out.reserve(input.size() * 2 + 16);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            // An unconvertible or cut-off sequence: replace one input unit and go on.
            out.append(replacement);
            const size_t skip = (std::string_view(from) == "UTF-16LE") ? 2 : 1;
            in += std::min(skip, inLeft);
            inLeft -= std::min(skip, inLeft);
        }
    }
    iconv_close(cd);
    return out;
}
} // namespace

namespace {
// CP932's first 128 codes are ASCII's: such text needs no converter (nor the loading of one at start-up).
bool IsAscii(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}
} // namespace

QString FromCp932(const QByteArray& bytes)
{
    if (IsAscii(bytes.constData(), bytes.size()))
        return QString::fromLatin1(bytes);
    const QByteArray utf16 = Convert("UTF-16LE", "CP932", bytes, QByteArray("\xFD\xFF", 2));
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

namespace {
constexpr std::uint16_t Unconvertible = '?';

// One UTF-16 unit as CP932 code (one byte, or lead byte * 256 + trail byte), asked of the converter.
// CP932 is stateless and holds no character outside the BMP, so a unit converts alone as it does in a text;
// a surrogate has no code of its own and is written as "?", as the converter does for each half.
std::uint16_t ConvertUnit(char16_t unit)
{
    const QByteArray utf16(reinterpret_cast<const char*>(&unit), 2);
    const QByteArray bytes = Convert("CP932", "UTF-16LE", utf16, QByteArray("?"));
    if (bytes.size() == 1)
        return static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 2)
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                          static_cast<unsigned char>(bytes[1]));
    return Unconvertible;
}

// The converter spends tens of microseconds on each character that it cannot convert (it converts the rest
// of its buffer again), so a text of such characters would cost seconds: each unit is asked once and kept.
std::uint16_t Cp932Code(char16_t unit)
{
    // Each code is kept plus one, so that the zero of a fresh array means "not asked yet".
    static std::atomic<std::uint16_t> codes[0x10000];
    std::atomic<std::uint16_t>& kept = codes[unit];
    const std::uint16_t stored = kept.load(std::memory_order_relaxed);
    if (stored != 0)
        return static_cast<std::uint16_t>(stored - 1);
    const std::uint16_t code = ConvertUnit(unit);
    kept.store(static_cast<std::uint16_t>(code + 1), std::memory_order_relaxed);
    return code;
}
} // namespace

QByteArray ToCp932(const QString& text)
{
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLatin1();
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        const std::uint16_t code = c.unicode() < 0x80 ? c.unicode() : Cp932Code(c.unicode());
        if (code > 0xFF)
            out.append(static_cast<char>(code >> 8));
        out.append(static_cast<char>(code & 0xFF));
    }
    return out;
}

bool IsCp932Character(QChar c)
{
    return c.unicode() < 0x80 || c == QLatin1Char('?') || Cp932Code(c.unicode()) != Unconvertible;
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) {
            lines.append(text.mid(start));
            break;
        }
        qsizetype lineEnd = end;
        if (lineEnd > start && text[lineEnd - 1] == QLatin1Char('\r'))
            --lineEnd;
        lines.append(text.mid(start, lineEnd - start));
        start = end + 1;
    }
    return lines;
}

namespace {
bool IsControlCharacter(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}
} // namespace

QString WithoutControlCharacters(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!IsControlCharacter(c))
            kept += c;
    return kept;
}

QString WithControlCharactersAsQuestionMarks(const QString& text)
{
    QString kept = text;
    for (QChar& c : kept)
        if (IsControlCharacter(c))
            c = QLatin1Char('?');
    return kept;
}

QString CallSignCharacters(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!IsControlCharacter(c) && IsCp932Character(c))
            kept += c;
    return kept;
}

namespace {
int FailingStep[static_cast<int>(SaveStep::Rename) + 1] = {};
std::size_t LargestWrite = 0;

// The errno value a step is made to fail with in a test, else the step's own result.
template <typename Call> auto Step(SaveStep step, Call call) -> decltype(call())
{
    if (const int error = FailingStep[static_cast<int>(step)]) {
        errno = error;
        return -1;
    }
    return call();
}

QString SystemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray NativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// The folder of a path, "" for the working folder; with its "/", so that a name can follow.
QByteArray FolderOf(const QByteArray& path)
{
    return path.left(path.lastIndexOf('/') + 1);
}

// The file a save replaces: the path itself or, when it is a symbolic link, the file the link leads to
// (through any further links), so that the link stays a link and the file it names gets the lines. A link to
// a missing file leads to that file's name. False with errno ELOOP when the links lead round in a circle.
bool FollowLinks(QByteArray& path)
{
    constexpr int MostLinks = 40; // as many as the system follows in one path
    for (int link = 0; link < MostLinks; ++link) {
        struct stat status = {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return true;
        QByteArray holds(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(path.constData(), holds.data(), static_cast<std::size_t>(holds.size()));
        if (length < 0)
            return true;
        if (length >= holds.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        holds.truncate(length);
        path = holds.startsWith('/') ? holds : FolderOf(path) + holds;
    }
    errno = ELOOP;
    return false;
}

// Temporary files are named after the file they replace, "20.txt.cw_velmo-<process>-<count>.tmp", so that
// a user sees whose they are and the next save of that file finds them.
const QByteArray TemporaryMark = ".cw_velmo-";
const QByteArray TemporaryEnd = ".tmp";

QByteArray TemporaryName(const QByteArray& fileName)
{
    static std::atomic<unsigned> counter{0};
    return fileName + TemporaryMark + QByteArray::number(::getpid()) + '-' + QByteArray::number(counter++) +
           TemporaryEnd;
}

bool IsTemporaryNameOf(const QByteArray& name, const QByteArray& fileName)
{
    const QByteArray start = fileName + TemporaryMark;
    if (!name.startsWith(start) || !name.endsWith(TemporaryEnd))
        return false;
    const QByteArray numbers = name.mid(start.size(), name.size() - start.size() - TemporaryEnd.size());
    const qsizetype dash = numbers.indexOf('-');
    const auto isNumber = [](const QByteArray& text) {
        return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash > 0 && isNumber(numbers.left(dash)) && isNumber(numbers.mid(dash + 1));
}

// Whether `name` in the folder still names the regular file open as `fd`.
bool StillNamed(int fd, int folderFd, const QByteArray& name)
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
           ::fstatat(folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// A save holds an exclusive lock on its temporary file from its creation until the rename is done or the file
// removed, so the lock tells a file that a save is writing from one left behind by a save that ended early
// (the program killed, the power gone): the system releases the locks of a process that ends. False when
// `fd` lost its name to the removal below, or the lock is held by one that is removing it.
bool LockAsOwnTemporary(int fd, int folderFd, const QByteArray& name)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    // A file system without locks keeps this file from the removal below too.
    return StillNamed(fd, folderFd, name);
}

// Removes the temporary files of earlier saves of the file that ended before their rename; those of a save
// still under way (another copy of the program saving the same file) stay.
void RemoveLeftTemporaryFiles(int folderFd, const QByteArray& fileName)
{
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!folder) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (!IsTemporaryNameOf(name, fileName))
            continue;
        const int fd = ::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, folderFd, name))
            ::unlinkat(folderFd, name.constData(), 0);
        ::close(fd);
    }
    ::closedir(folder);
}

// The replacement gets the old file's owner and group where the process may give them (root may; a user may
// give his own files any of his groups), then its permissions, which a change of owner would clear in part.
void KeepOwnerAndMode(int fd, const struct stat& old)
{
    struct stat now = {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither is the process's to give: the file becomes its own, as any file it creates.
    }
    ::fchmod(fd, old.st_mode & 07777);
}
} // namespace

void FailSaveStepForTesting(SaveStep step, int error)
{
    FailingStep[static_cast<int>(step)] = error;
}

QStringList LoadLines(const QString& path)
{
    const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, SystemMessage(errno)));
    QByteArray bytes;
    struct stat status = {};
    if (::fstat(fd, &status) == 0 && status.st_size > 0 && status.st_size < (qint64(1) << 31))
        bytes.reserve(static_cast<qsizetype>(status.st_size) + 1);
    char piece[65536];
    for (;;) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            throw FileError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, SystemMessage(error)));
        }
        if (got == 0)
            break;
        bytes.append(piece, got);
    }
    ::close(fd);
    return SplitLines(FromCp932(bytes));
}

void TakeWritesInPartsForTesting(std::size_t largest)
{
    LargestWrite = largest;
}

void SaveLines(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes.append(ToCp932(line));
        bytes.append("\r\n");
    }
    const auto failure = [&](int error) {
        return FileError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, SystemMessage(error)));
    };
    QByteArray target = NativePath(path);
    if (!FollowLinks(target))
        throw failure(errno);
    struct stat old = {};
    const bool hadFile = ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    // The folder alone would let the rename replace a file that the user may not write (one he made read-only,
    // another user's): such a file stays as it is.
    if (hadFile &&
        Step(SaveStep::Access, [&] { return ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS); }) != 0)
        throw failure(errno);

    const QByteArray folder = FolderOf(target);
    const QByteArray fileName = target.mid(folder.size());
    const int folderFd = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        throw failure(errno);
    RemoveLeftTemporaryFiles(folderFd, fileName);

    // The replacement of an existing file is the user's alone until it has that file's owner and permissions;
    // a new file gets the usual ones (0666 less umask).
    const mode_t createMode = hadFile ? 0600 : 0666;
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = TemporaryName(fileName);
        fd = Step(SaveStep::Create, [&] {
            return ::openat(folderFd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        });
        if (fd < 0 && errno != EEXIST)
            break;
        if (fd >= 0 && !LockAsOwnTemporary(fd, folderFd, temporary)) {
            ::close(fd);
            fd = -1;
            errno = EEXIST;
        }
    }
    if (fd < 0) {
        const int error = errno;
        ::close(folderFd);
        throw failure(error);
    }
    // The lock lives as long as any descriptor of the file: this one keeps it past the checked close, until
    // the rename is done.
    const int lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);

    const auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlinkat(folderFd, temporary.constData(), 0);
        if (lockFd >= 0)
            ::close(lockFd);
        ::close(folderFd);
        return failure(error);
    };
    if (lockFd < 0)
        throw fail(errno);
    for (qsizetype done = 0; done < bytes.size();) {
        std::size_t part = static_cast<std::size_t>(bytes.size() - done);
        if (LargestWrite > 0)
            part = std::min(part, LargestWrite);
        const ssize_t wrote = Step(SaveStep::Write, [&] { return ::write(fd, bytes.constData() + done, part); });
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            throw fail(wrote == 0 ? ENOSPC : errno);
        done += wrote;
    }
    if (hadFile)
        KeepOwnerAndMode(fd, old);
    // A file system may take the data and report that it has no room for it only when it writes it out.
    if (Step(SaveStep::Sync, [&] { return ::fsync(fd); }) != 0)
        throw fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (Step(SaveStep::Close, [&] { return closed; }) != 0)
        throw fail(errno);
    if (Step(SaveStep::Rename,
             [&] { return ::renameat(folderFd, temporary.constData(), folderFd, fileName.constData()); }) != 0)
        throw fail(errno);
    ::close(lockFd);
    // The rename itself reaches the disk with its folder. The file is replaced whatever this returns: a
    // failure here has nothing left to undo.
    ::fsync(folderFd);
    ::close(folderFd);
}

bool FileExists(const QString& path)
{
    struct stat status = {};
    return ::stat(NativePath(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}
