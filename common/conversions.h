#ifndef COMMON_CONVERSIONS_H
#define COMMON_CONVERSIONS_H

#include <QString>

// Decimal text to a signed 32-bit integer: an optional sign and digits, leading blanks allowed.
// Anything else raises ConvertError with the message "'text' is not a valid integer value".
int StrToInt(const QString& text);

#endif
