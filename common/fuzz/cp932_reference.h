#pragma once
// The conversion out as first written: the converter asked for the whole text at once, each unit it refuses
// written as "?". Slow on such units, but the reference that the fast conversion must agree with.
#include <QByteArray>
#include <QString>

#include <iconv.h>

#include <algorithm>
#include <cerrno>

inline QByteArray WholeTextToCp932(const QString& text)
{
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    const QByteArray input(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray out;
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            out.append('?');
            const size_t skip = std::min<size_t>(2, inLeft);
            in += skip;
            inLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}
