#ifndef COMMON_ERRORS_H
#define COMMON_ERRORS_H

#include <QString>
#include <stdexcept>

// A failed conversion or file operation: it ends the handler that raised it, and the error box shows
// its message.
class CwError : public std::runtime_error
{
public:
    explicit CwError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString Message() const { return QString::fromStdString(what()); }
};

class ConvertError : public CwError
{
public:
    using CwError::CwError;
};

class FileError : public CwError
{
public:
    using CwError::CwError;
};

#endif
