#ifndef COMMON_UI_KEY_EVENTS_H
#define COMMON_UI_KEY_EVENTS_H

#include <QChar>
#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

// Key handlers of the program's windows, each installed on one control:
//
//     void Edit1KeyPress(QChar& Key);                                      // the typed character
//     void Edit1KeyDown(int& Key, Qt::KeyboardModifiers Shift);            // Qt::Key code
//     OnKeyPress(Edit1, this, &TForm1::Edit1KeyPress);
//
// A key press carries the character the key types: a printable character, '\r' for Enter, 27 for Esc,
// 8 for Backspace, 1..26 for Ctrl+A..Ctrl+Z (22 is Ctrl+V, the paste). Keys that type nothing (arrows,
// Delete, F-keys) raise only key down and key up. The handler may change the character (the control then
// takes the new one) or set it to 0 (the control never sees the key). Setting a key down's code to 0
// cancels the key too. Each call runs through the error-box guard; a failing handler drops the key.

using KeyPressHandler = std::function<void(QChar& key)>;
using KeyDownHandler = std::function<void(int& key, Qt::KeyboardModifiers shift)>;

void OnKeyPress(QWidget* control, KeyPressHandler handler);
void OnKeyDown(QWidget* control, KeyDownHandler handler);
void OnKeyUp(QWidget* control, KeyDownHandler handler);

template <typename Object> void OnKeyPress(QWidget* control, Object* object, void (Object::*method)(QChar&))
{
    OnKeyPress(control, [object, method](QChar& key) { (object->*method)(key); });
}

template <typename Object>
void OnKeyDown(QWidget* control, Object* object, void (Object::*method)(int&, Qt::KeyboardModifiers))
{
    OnKeyDown(control, [object, method](int& key, Qt::KeyboardModifiers shift) { (object->*method)(key, shift); });
}

template <typename Object>
void OnKeyUp(QWidget* control, Object* object, void (Object::*method)(int&, Qt::KeyboardModifiers))
{
    OnKeyUp(control, [object, method](int& key, Qt::KeyboardModifiers shift) { (object->*method)(key, shift); });
}

// The character a key event types, as a key press hands it on; a null QChar when it types none.
QChar TypedCharacter(const QKeyEvent& event);

#endif
