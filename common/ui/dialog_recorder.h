#ifndef COMMON_UI_DIALOG_RECORDER_H
#define COMMON_UI_DIALOG_RECORDER_H

#include "dialogs.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <functional>

// For tests: while it lives, the five dialog seams record what the user would have been shown and
// return at once; the file-open dialog answers from NextFileNames (an empty answer, or none left, is a
// cancel). Events holds everything in order: "message TEXT", "error TEXT", "beep", "sleep MS",
// "open FILTER|FOLDER".
//
// A real box runs an event loop until the user closes it. WhileOpen stands in for that wait: when set, each
// message and error box runs it before it returns (for instance QTest::qWaitFor(...), so that socket events
// arrive while the box is open). MostOpen is the largest number of modal dialogs ever open at once.
class DialogRecorder
{
public:
    std::function<void()> WhileOpen;
    int MostOpen = 0;
    QStringList Messages;
    QStringList Errors;
    int Beeps = 0;
    QList<int> Sleeps;
    QStringList Events;
    QStringList NextFileNames;

    DialogRecorder()
    {
        DialogSeams seams;
        seams.showMessage = [this](const QString& text) {
            Messages << text;
            Events << QStringLiteral("message ") + text;
            StayOpen();
        };
        seams.showErrorBox = [this](const QString& text) {
            Errors << text;
            Events << QStringLiteral("error ") + text;
            StayOpen();
        };
        seams.beep = [this] {
            ++Beeps;
            Events << QStringLiteral("beep");
        };
        seams.openFileDialog = [this](QWidget*, const QString& filter, const QString& folder) {
            MostOpen = std::max(MostOpen, OpenModalDialogs());
            Events << QStringLiteral("open ") + filter + QLatin1Char('|') + folder;
            return NextFileNames.isEmpty() ? QString() : NextFileNames.takeFirst();
        };
        seams.sleep = [this](int ms) {
            Sleeps << ms;
            Events << QStringLiteral("sleep ") + QString::number(ms);
        };
        previous_ = ReplaceDialogSeams(seams);
    }
    ~DialogRecorder() { ReplaceDialogSeams(previous_); }
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    void Clear()
    {
        Messages.clear();
        Errors.clear();
        Beeps = 0;
        Sleeps.clear();
        Events.clear();
        NextFileNames.clear();
        WhileOpen = nullptr;
        MostOpen = 0;
    }

private:
    void StayOpen()
    {
        MostOpen = std::max(MostOpen, OpenModalDialogs());
        if (WhileOpen)
            WhileOpen();
    }

    DialogSeams previous_;
};

#endif
