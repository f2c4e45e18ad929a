#ifndef COMMON_UI_GUARD_H
#define COMMON_UI_GUARD_H

#include <functional>

// Every event handler runs through this guard: a CwError or any other std::exception ends the handler
// there and shows its message in the standard error box; the program goes on. A handler that calls
// another command directly (a button's handler) lets the failure end the caller too, as one handler.
void RunGuarded(const std::function<void()>& handler);

// A guarded slot for connect():
//     connect(Button1, &QPushButton::clicked, this, Guarded(this, &TForm1::Button1Click));
// The handler may take fewer arguments than the signal carries, as with any functor.
template <typename Object, typename... Args> auto Guarded(Object* object, void (Object::*method)(Args...))
{
    return [object, method](Args... args) { RunGuarded([&] { (object->*method)(args...); }); };
}

#endif
