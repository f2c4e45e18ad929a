/*
 * Installs per-control key handlers through one event filter per control, which later OnKeyPress,
 * OnKeyDown or OnKeyUp calls find again among the control's children. On a press the filter runs
 * key down first, then key press with the character from TypedCharacter. A handler that fails or
 * clears the key swallows the event. A character that key press changes is turned back into a new
 * key event by KeyEventFor and sent to the control, with the filter stepping aside for it.
 * Releases go only to key up.
 */
#include "key_events.h"

#include "guard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
constexpr char16_t Enter = 13;
constexpr char16_t Escape = 27;
constexpr char16_t BackSpace = 8;

// The key event that types `key`, for handing a changed character on to the control.
QKeyEvent KeyEventFor(QChar key, const QKeyEvent& original)
{
    int code = 0;
    QString text(key);
    Qt::KeyboardModifiers modifiers = original.modifiers();
    switch (key.unicode()) {
    case Enter:
        code = Qt::Key_Return;
        break;
    case Escape:
        code = Qt::Key_Escape;
        break;
    case BackSpace:
        code = Qt::Key_Backspace;
        break;
    default:
        // Control characters 1..26 go back to Ctrl plus a letter: 22 gives Qt::Key_A + 21, which
        // is Qt::Key_V, with Ctrl added.
        if (key.unicode() >= 1 && key.unicode() <= 26) {
            code = Qt::Key_A + key.unicode() - 1;
            modifiers |= Qt::ControlModifier;
        } else {
            // Qt's letter key codes are the upper-case character codes, so 'a' becomes Qt::Key_A;
            // Ctrl is dropped so that the control takes it as plain typing.
            code = key.toUpper().unicode();
            modifiers &= ~Qt::ControlModifier;
        }
    }
    return QKeyEvent(QEvent::KeyPress, code, modifiers, text, original.isAutoRepeat());
}

class KeyFilter : public QObject
{
public:
    explicit KeyFilter(QWidget* control) : QObject(control), control_(control) { control->installEventFilter(this); }

    KeyPressHandler Press;
    KeyDownHandler Down;
    KeyDownHandler Up;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // handingOn_ lets the changed event that is sent back to the control pass untouched
        // instead of being handled again.
        if (watched != control_ || handingOn_)
            return false;
        if (event->type() == QEvent::KeyPress)
            return FilterPress(*static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::KeyRelease && Up)
            return FilterCode(Up, *static_cast<QKeyEvent*>(event));
        return false;
    }

private:
    bool FilterCode(const KeyDownHandler& handler, const QKeyEvent& event)
    {
        int key = event.key();
        bool failed = true;
        RunGuarded([&] {
            handler(key, event.modifiers());
            failed = false;
        });
        // A thrown error or a key code set to 0 swallows the event.
        return failed || key == 0;
    }

    bool FilterPress(QKeyEvent& event)
    {
        if (Down && FilterCode(Down, event))
            return true;
        if (!Press)
            return false;
        const QChar typed = TypedCharacter(event);
        if (typed.isNull())
            return false;
        QChar key = typed;
        bool failed = true;
        RunGuarded([&] {
            Press(key);
            failed = false;
        });
        if (failed || key.isNull())
            return true;
        // An unchanged character lets the original event go on to the control.
        if (key == typed)
            return false;
        QKeyEvent changed = KeyEventFor(key, event);
        handingOn_ = true;
        QCoreApplication::sendEvent(control_, &changed);
        handingOn_ = false;
        return true;
    }

    QWidget* control_;
    bool handingOn_ = false;
};

// One filter per control holds all three handlers, so that key down always comes before key press.
KeyFilter* FilterOf(QWidget* control)
{
    for (QObject* child : control->children())
        if (auto* filter = dynamic_cast<KeyFilter*>(child))
            return filter;
    return new KeyFilter(control);
}
} // namespace

QChar TypedCharacter(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(Enter);
    case Qt::Key_Escape:
        return QChar(Escape);
    case Qt::Key_Backspace:
        return QChar(BackSpace);
    default:
        break;
    }
    // Ctrl with a letter types its control code, Ctrl+A 1 through Ctrl+Z 26; Ctrl with anything
    // else types nothing.
    if (event.modifiers() & Qt::ControlModifier) {
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
            return QChar(static_cast<char16_t>(event.key() - Qt::Key_A + 1));
        return QChar();
    }
    const QString text = event.text();
    if (text.size() != 1 || !text[0].isPrint())
        return QChar();
    return text[0];
}

void OnKeyPress(QWidget* control, KeyPressHandler handler)
{
    FilterOf(control)->Press = std::move(handler);
}

void OnKeyDown(QWidget* control, KeyDownHandler handler)
{
    FilterOf(control)->Down = std::move(handler);
}

void OnKeyUp(QWidget* control, KeyDownHandler handler)
{
    FilterOf(control)->Up = std::move(handler);
}
