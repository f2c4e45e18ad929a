#ifndef COMMON_UI_DIALOGS_H
#define COMMON_UI_DIALOGS_H

#include <QString>

#include <functional>

class QObject;
class QWidget;

// The five places where the program waits on the user or on time. Windows call only these functions,
// never QMessageBox, QFileDialog, QApplication::beep or a thread sleep themselves, so that a test can put
// its own recorder in (see dialog_recorder.h) and never blocks on a box.

// The message box with one OK button; returns when the user has pressed OK.
void ShowMessage(const QString& text);

// The standard error box for a failure that ends a handler. A period is added to a message that does not
// end in one, so that every error box reads as a sentence.
void ShowErrorBox(const QString& message);

void Beep();

// The file-open dialog: the file must exist; a choice never changes the current folder. `filter` is in
// Qt's form ("Super Check for Vorp (*.spc)"). Returns the chosen file's absolute path, or an empty text
// when the user cancelled.
QString OpenFileDialog(QWidget* parent, const QString& filter, const QString& initialFolder);

// Blocks the calling (GUI) thread for that long: keys and other events that arrive meanwhile are handled
// only after it returns.
void Sleep(int milliseconds);

// The message box, the error box and the file-open dialog each wait in an event loop of their own, so other
// events (socket reads, timers) run while one is open. This counts those open now, nested ones included.
int OpenModalDialogs();
// Runs `then` from the event loop once no modal dialog is open any more: at the next turn of the loop when
// none is open now. Dropped when `context` is destroyed first.
void AfterModalDialogs(QObject* context, std::function<void()> then);

// The replaceable implementations. An empty member means the real dialog.
struct DialogSeams
{
    std::function<void(const QString& text)> showMessage;
    std::function<void(const QString& message)> showErrorBox; // gets the message with its period added
    std::function<void()> beep;
    std::function<QString(QWidget* parent, const QString& filter, const QString& initialFolder)> openFileDialog;
    std::function<void(int milliseconds)> sleep;
};

// Puts `seams` in place and returns the ones that were in place before.
DialogSeams ReplaceDialogSeams(DialogSeams seams);

// A file-open dialog component, as the windows keep one: set Filter and InitialDir, call Execute.
class OpenDialog
{
public:
    QString Filter;
    QString InitialDir;
    QString FileName; // the chosen file after Execute returned true

    bool Execute(QWidget* parent);
};

#endif
