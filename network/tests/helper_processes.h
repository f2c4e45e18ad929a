#ifndef NETWORK_TESTS_HELPER_PROCESSES_H
#define NETWORK_TESTS_HELPER_PROCESSES_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMultiHash>

#include <unistd.h>

// The processes started by this one, directly or further down (the browser engine's helpers), with their
// resident memory in kB.
struct HelperProcessCount
{
    int Count = 0;
    qint64 ResidentKb = 0;
};

inline HelperProcessCount HelperProcesses()
{
    QMultiHash<qint64, qint64> children;
    QHash<qint64, qint64> residentKb;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // The parent is the second field after the name, which is in parentheses and may hold blanks; the
        // resident pages are the twenty-second.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 21) {
            children.insert(fields.at(1).toLongLong(), pid);
            residentKb.insert(pid, fields.at(21).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024));
        }
    }
    HelperProcessCount helpers;
    QList<qint64> parents{getpid()};
    while (!parents.isEmpty())
        for (qint64 child : children.values(parents.takeFirst())) {
            ++helpers.Count;
            helpers.ResidentKb += residentKb.value(child);
            parents << child;
        }
    return helpers;
}

#endif
