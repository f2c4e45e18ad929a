#ifndef COMMON_CONVERSIONS_H
#define COMMON_CONVERSIONS_H

#include <QString>

// Decimal text to a signed 32-bit integer, as every number read from a file or a server reply is read:
// leading blanks (the space character only), an optional "+" or "-", then one or more ASCII digits and
// nothing else. Anything else, a value outside the 32-bit range included, raises ConvertError with the
// message "'text' is not a valid integer value".
int StrToInt(const QString& text);

#endif
