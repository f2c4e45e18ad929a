#include "text_lines.h"

#include "errors.h"

#include <QFile>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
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
int FailingStep[5] = {};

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

// A name beside the target that no other save uses at the same time; O_EXCL refuses one that exists.
QByteArray TemporaryPath(const QByteArray& target, int attempt)
{
    static std::atomic<unsigned> counter{0};
    return target + '.' + QByteArray::number(::getpid()) + '-' + QByteArray::number(counter++) + '-' +
           QByteArray::number(attempt) + ".tmp";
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

void SaveLines(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes.append(ToCp932(line));
        bytes.append("\r\n");
    }
    const QByteArray target = NativePath(path);
    // The replacement keeps the old file's permissions; a new file gets the usual ones (0666 less umask).
    struct stat old = {};
    const bool hadFile = ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = TemporaryPath(target, attempt);
        fd = Step(SaveStep::Create,
                  [&] { return ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw FileError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, SystemMessage(errno)));

    const auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
        return FileError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, SystemMessage(error)));
    };
    if (hadFile)
        ::fchmod(fd, old.st_mode & 07777);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t wrote = Step(SaveStep::Write, [&] {
            return ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        });
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            throw fail(wrote == 0 ? ENOSPC : errno);
        done += wrote;
    }
    // A file system may take the data and report that it has no room for it only when it writes it out.
    if (Step(SaveStep::Sync, [&] { return ::fsync(fd); }) != 0)
        throw fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (Step(SaveStep::Close, [&] { return closed; }) != 0)
        throw fail(errno);
    if (Step(SaveStep::Rename, [&] { return ::rename(temporary.constData(), target.constData()); }) != 0)
        throw fail(errno);
    // The rename itself reaches the disk with its folder. The file is replaced whatever this returns: a
    // failure here has nothing left to undo.
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

bool FileExists(const QString& path)
{
    struct stat status = {};
    return ::stat(NativePath(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}
