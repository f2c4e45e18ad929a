#ifndef COMMON_UI_BUTTONS_H
#define COMMON_UI_BUTTONS_H

#include <QPushButton>

// The standard button kinds of the program's windows and the key roles they carry in their window:
// Ok     the window's default button: Enter presses it, unless the focus is on another push button,
//        which Enter then presses;
// Cancel the window's cancel button: Esc presses it;
// Close  closes its window when pressed, without a handler of its own;
// Abort  only its glyph.
// The role is taken from the window (a Form) the button is created in. A plain button may be made the
// default or cancel button with Form::SetDefaultButton / SetCancelButton.
//
// A button's command run from code is its handler called directly (it runs whether or not the button is
// enabled); click() on a disabled button does nothing.
enum class ButtonKind
{
    Custom,
    Ok,
    Cancel,
    Close,
    Abort,
};

class BitBtn : public QPushButton
{
    Q_OBJECT

public:
    BitBtn(QWidget* parent, const QString& caption, const QRect& geometry, ButtonKind kind = ButtonKind::Custom);

    ButtonKind Kind() const { return kind_; }

private:
    ButtonKind kind_;
};

// A push button: Enter presses it while it has the focus, like every other button of the program's windows.
class Button : public QPushButton
{
    Q_OBJECT

public:
    Button(QWidget* parent, const QString& caption, const QRect& geometry);
};

// The glyphs the kinds carry, the green check mark of a custom "go" button, and two green arrows chasing
// each other round a circle for reload buttons (drawn, so no icon theme is searched). The disabled state
// shows a grey copy.
QIcon KindGlyph(ButtonKind kind);
QIcon CheckGlyph();
QIcon ReloadGlyph();

#endif
