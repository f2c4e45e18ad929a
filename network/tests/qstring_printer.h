/*
 * Lets GoogleTest print Qt strings, byte arrays and string lists as quoted text in failure
 * messages.
 */
#ifndef NETWORK_TESTS_QSTRING_PRINTER_H
#define NETWORK_TESTS_QSTRING_PRINTER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable GoogleTest failure messages for Qt's texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[';
    // Each entry is followed by a space, so a list of a and b prints as ["a" "b" ], and an empty
    // list prints as [].
    for (const QString& text : list) {
        PrintTo(text, out);
        *out << ' ';
    }
    *out << ']';
}

#endif
