/*
 * Gives the current local time, unless a valid fixed time was set; the fixed value lives in a
 * function-local static.
 */
#include "clock.h"

namespace
{
QDateTime& FixedNow()
{
    static QDateTime fixed;
    return fixed;
}
} // namespace

QDateTime Now()
{
    return FixedNow().isValid() ? FixedNow() : QDateTime::currentDateTime();
}

void SetNow(const QDateTime& fixed)
{
    FixedNow() = fixed;
}
