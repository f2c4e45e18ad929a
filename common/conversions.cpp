#include "conversions.h"

#include "errors.h"

int StrToInt(const QString& text)
{
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    const QString number = text.mid(i);
    bool ok = false;
    const int value = number.toInt(&ok, 10);
    const bool plainDigits = !number.isEmpty() && !number.contains(QLatin1Char(' '));
    if (!ok || !plainDigits)
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}
