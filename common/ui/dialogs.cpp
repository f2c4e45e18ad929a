/*
 * Runs message boxes, error boxes, the file-open dialog, beeps and sleeps through replaceable
 * functions: a function that is set runs instead of the real Qt dialog or call. Message, error and
 * file-open calls each hold a ModalScope while they run, counting open modal dialogs whether real
 * or replaced. AfterModalDialogs holds callbacks until that count falls back to zero, then posts
 * them to the event loop.
 */
#include "dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <vector>

namespace {
DialogSeams& Seams()
{
    static DialogSeams seams;
    return seams;
}

QString Title()
{
    return QCoreApplication::applicationName();
}

struct Waiter
{
    QPointer<QObject> Context;
    std::function<void()> Then;
};

int& OpenCount()
{
    static int count = 0;
    return count;
}

std::vector<Waiter>& Waiters()
{
    static std::vector<Waiter> waiters;
    return waiters;
}

// Posts rather than calls, so the callback runs from the event loop after the current work; a
// context already destroyed drops it.
void RunLater(const Waiter& waiter)
{
    if (waiter.Context)
        QTimer::singleShot(0, waiter.Context.data(), waiter.Then);
}

// Counts one modal dialog (the seam's stand-in too) for as long as it is open.
class ModalScope
{
public:
    ModalScope() { ++OpenCount(); }
    ~ModalScope()
    {
        // Only the outermost of nested dialogs releases the waiters; swapping empties the shared
        // list before any is posted.
        if (--OpenCount() > 0)
            return;
        std::vector<Waiter> waiters;
        waiters.swap(Waiters());
        for (const Waiter& waiter : waiters)
            RunLater(waiter);
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};
} // namespace

int OpenModalDialogs()
{
    return OpenCount();
}

void AfterModalDialogs(QObject* context, std::function<void()> then)
{
    Waiter waiter{context, std::move(then)};
    // With no dialog open the callback is posted at once; with two open it waits until both have
    // closed.
    if (OpenCount() == 0)
        RunLater(waiter);
    else
        Waiters().push_back(std::move(waiter));
}

DialogSeams ReplaceDialogSeams(DialogSeams seams)
{
    // The previous seams are returned so the caller can put them back later.
    std::swap(Seams(), seams);
    return seams;
}

void ShowMessage(const QString& text)
{
    const ModalScope open;
    if (Seams().showMessage) {
        Seams().showMessage(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, Title(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void ShowErrorBox(const QString& message)
{
    QString text = message;
    // A period is added when the last character sorts above '.': "Disk full" becomes "Disk full.",
    // while "Done." stays as it is.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    const ModalScope open;
    if (Seams().showErrorBox) {
        Seams().showErrorBox(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, Title(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void Beep()
{
    if (Seams().beep) {
        Seams().beep();
        return;
    }
    QApplication::beep();
}

QString OpenFileDialog(QWidget* parent, const QString& filter, const QString& initialFolder)
{
    const ModalScope open;
    if (Seams().openFileDialog)
        return Seams().openFileDialog(parent, filter, initialFolder);
    QFileDialog dialog(parent, QString(), initialFolder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    // A cancelled dialog and one with nothing selected both give an empty string, which callers
    // treat as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}

void Sleep(int milliseconds)
{
    if (Seams().sleep) {
        Seams().sleep(milliseconds);
        return;
    }
    // Zero or a negative count waits nothing, and the check keeps the cast to unsigned from
    // wrapping.
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

bool OpenDialog::Execute(QWidget* parent)
{
    const QString chosen = OpenFileDialog(parent, Filter, InitialDir);
    // On a cancel FileName keeps its previous value.
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}
