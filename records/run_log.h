#ifndef RECORDS_RUN_LOG_H
#define RECORDS_RUN_LOG_H

#include <QString>
#include <QStringList>

// Run logs: copies of the result list of finished runs, CallFileStem(BaseCall) + n + ".log" in the working
// folder, n counting from 1.

QString RunLogFileName(const QString& ownCall, int number);

// The first of numbers 1 to 999 whose log does not exist yet; once all 999 exist, number 1000, which is
// then written over by every later run.
QString NextRunLogFileName(const QString& ownCall);

// With saveLogsOn, saves the result list's rows (result and marks rows, as shown) as the next log and
// returns its name; without it does nothing and returns an empty text. Raises FileError.
QString SaveRunLog(bool saveLogsOn, const QString& ownCall, const QStringList& rows);

#endif
