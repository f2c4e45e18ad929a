/*
 * Uppercases user input on each way it enters: typed key text is re-sent in upper case, committed
 * input-method text is uppercased, and the paste shortcut, the context menu's paste and the
 * middle-button release all go through PasteUpper, which reads the clipboard or selection and
 * inserts it uppercased.
 */
#include "upper_case_edit.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

UpperCaseEdit::UpperCaseEdit(QWidget* parent, const QRect& geometry) : QLineEdit(parent)
{
    setGeometry(geometry);
    setAcceptDrops(false);
    SetInputMethodEnabled(false);
}

void UpperCaseEdit::SetInputMethodEnabled(bool enabled)
{
    setAttribute(Qt::WA_InputMethodEnabled, enabled);
}

void UpperCaseEdit::keyPressEvent(QKeyEvent* event)
{
    // Checked before the text, as the paste key carries no text; a read-only box still consumes
    // it.
    if (event->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            PasteUpper(false);
        event->accept();
        return;
    }
    const QString upper = event->text().toUpper();
    if (upper == event->text()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A copy with the upper-case text goes to QLineEdit, and its acceptance is passed back to the
    // original event.
    QKeyEvent changed(event->type(), event->key(), event->modifiers(), upper, event->isAutoRepeat(),
                      static_cast<quint16>(event->count()));
    QLineEdit::keyPressEvent(&changed);
    event->setAccepted(changed.isAccepted());
}

void UpperCaseEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->commitString() == event->commitString().toUpper()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Only the commit string changes; the preedit and its attributes pass through as given.
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    changed.setCommitString(event->commitString().toUpper(), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&changed);
}

void UpperCaseEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            // The standard paste connection is dropped so only the upper-case paste runs.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] { PasteUpper(false); });
        }
    }
    menu->popup(event->globalPos());
}

void UpperCaseEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly())
            PasteUpper(true);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void UpperCaseEdit::PasteUpper(bool fromSelection)
{
    const QString text =
        QGuiApplication::clipboard()->text(fromSelection ? QClipboard::Selection : QClipboard::Clipboard);
    // An empty clipboard still replaces a selection; with nothing selected it inserts nothing.
    if (!text.isEmpty() || hasSelectedText())
        insert(text.toUpper());
}
