#ifndef COMMON_CLOCK_H
#define COMMON_CLOCK_H

#include <QDateTime>

// Local date and time. Tests set a fixed "now" to cross day, month and year boundaries.
QDateTime Now();
void SetNow(const QDateTime& fixed); // an invalid QDateTime returns to the real clock

#endif
