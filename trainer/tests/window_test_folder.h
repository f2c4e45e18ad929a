#ifndef TRAINER_TESTS_WINDOW_TEST_FOLDER_H
#define TRAINER_TESTS_WINDOW_TEST_FOLDER_H

#include "program.h"
#include "text_lines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Each window test runs in a fresh working folder of its own, where the program keeps its files, and
// creates the program's windows there as the program does at start-up.
class WindowTestFolder
{
public:
    WindowTestFolder() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~WindowTestFolder()
    {
        DestroyWindows();
        QDir::setCurrent(previous_);
    }
    WindowTestFolder(const WindowTestFolder&) = delete;
    WindowTestFolder& operator=(const WindowTestFolder&) = delete;

    QString Path(const QString& name) const { return dir_.filePath(name); }

    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    QByteArray Read(const QString& name) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};

#endif
