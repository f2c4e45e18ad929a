#ifndef RECORDS_TESTS_RECORDS_FOLDER_H
#define RECORDS_TESTS_RECORDS_FOLDER_H

#include "clock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Record files are named relative to the working folder: each test gets an empty one of its own, and the
// real clock back afterwards.
class RecordsFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
    }
    void TearDown() override
    {
        QDir::setCurrent(previous);
        SetNow(QDateTime());
    }

    static QByteArray ReadBytes(const QString& fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static void WriteBytes(const QString& fileName, const QByteArray& bytes)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QStringList FilesHere() { return QDir::current().entryList(QDir::Files | QDir::Hidden, QDir::Name); }

private:
    QTemporaryDir folder;
    QString previous;
};

#endif
