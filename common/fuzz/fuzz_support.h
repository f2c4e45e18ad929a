#ifndef FUZZ_FUZZ_SUPPORT_H
#define FUZZ_FUZZ_SUPPORT_H

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// A broken invariant is a crash the fuzzer keeps; the line tells which.
inline void Require(bool condition, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken at %s:%d\n", file, line);
        std::abort();
    }
}

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)};
}

// The record files are named relative to the working folder: every input is run in a folder of the
// target's own, and the folder the fuzzer started in (where its corpus paths lead) is restored after it.
class ScratchFolder
{
public:
    ScratchFolder() : previous_(QDir::currentPath()) { Require(QDir::setCurrent(Folder())); }
    ~ScratchFolder() { QDir::setCurrent(previous_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    static QString Folder()
    {
        static const QString folder = [] {
            static const QString path =
                QDir::tempPath() + QStringLiteral("/cw_velmo_fuzz_") + QString::number(::getpid());
            QDir().mkpath(path);
            std::atexit([] { QDir(path).removeRecursively(); });
            return path;
        }();
        return folder;
    }
    QString previous_;
};

#endif
