#ifndef FUZZ_FUZZ_SUPPORT_H
#define FUZZ_FUZZ_SUPPORT_H

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <unistd.h>

// A broken invariant is a crash the fuzzer keeps; the line tells which.
inline void Require(bool condition, std::source_location where = std::source_location::current())
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken at %s:%u\n", where.file_name(), static_cast<unsigned>(where.line()));
        std::abort();
    }
}

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)};
}

// The record files are named relative to the working folder: every target works in one of its own.
inline void EnterScratchFolder()
{
    static const bool entered = [] {
        static const QString folder =
            QDir::tempPath() + QStringLiteral("/cw_velmo_fuzz_") + QString::number(::getpid());
        QDir().mkpath(folder);
        std::atexit([] { QDir(folder).removeRecursively(); });
        return QDir::setCurrent(folder);
    }();
    Require(entered);
}

#endif
