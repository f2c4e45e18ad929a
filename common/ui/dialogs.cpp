#include "dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>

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
} // namespace

DialogSeams ReplaceDialogSeams(DialogSeams seams)
{
    std::swap(Seams(), seams);
    return seams;
}

void ShowMessage(const QString& text)
{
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
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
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
    if (Seams().openFileDialog)
        return Seams().openFileDialog(parent, filter, initialFolder);
    QFileDialog dialog(parent, QString(), initialFolder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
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
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

bool OpenDialog::Execute(QWidget* parent)
{
    const QString chosen = OpenFileDialog(parent, Filter, InitialDir);
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}
