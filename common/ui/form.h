#ifndef COMMON_UI_FORM_H
#define COMMON_UI_FORM_H

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

class QMenuBar;
class QShortcut;

// The border of a window. Both are fixed in size.
enum class BorderKind
{
    Single, // title bar with the system menu and the minimise button
    Dialog, // title bar with the close box only
};

// Where a window appears when it is shown.
enum class Placement
{
    System,               // where the window system puts new windows
    CenterOnMainForm,     // centred over the main window every time it is shown
    CenterOnMainFormOnce, // centred over the main window the first time, then where the user left it
    Designed,             // at its designed place in the screen's work area the first time, then where the user
                          // left it
};

// A window of the program: a top-level widget with a fixed client area of the designed size, below an
// optional menu bar. Controls are children of Client() and placed in client pixels. Every window is
// created once at start-up and lives until the program ends; closing it only hides it (closing the main
// window ends the program: only the main form quits the application when it closes).
//
// The window's own events, each run through the error-box guard:
//   FormShow      when it becomes visible (a failure ends only the show; whoever showed it goes on);
//   FormClose     when it closes, however that happened; it is hidden afterwards;
//   FormKeyDown / FormKeyPress  a key reaching the window itself, that is while none of its controls has
//                 the focus, or every key first while key preview is on. Setting the key to 0 cancels it.
//
// Handlers of controls are connected through the guard (guard.h): connect(..., Guarded(this, &TFormN::X)).
// A menu command run from code is its action's trigger(), which does nothing while the item is disabled;
// a button's command run from code is its handler called directly (buttons.h).
//
// Every window but the main window is a dialog-type window transient for the main window: the window
// manager keeps it above the main window, minimises it with it and draws no maximise box on it. A window
// that holds a modal lock says so (SetHoldsLock) and is shown as modal to the window manager, so that a
// click on a window it disabled leaves it on top with the focus. Where the window manager activates a
// disabled window all the same (or the platform asks for it on a click), the activation passes on to the
// open window that holds the lock.
//
// Whole windows are enabled and disabled with setEnabled (the modal locks; SetWindowsEnabled keeps an
// order). A control of a disabled window reads isEnabled() false; its own state is
// isEnabledTo(control->window()).
class Form : public QWidget
{
    Q_OBJECT

public:
    Form(const QString& caption, int clientWidth, int clientHeight, BorderKind border);
    ~Form() override;

    QWidget* Client() const { return client_; }
    QMenuBar* MenuBar(); // created on first use

    void SetPlacement(Placement placement, QPoint designed = {});
    void SetDefaultButton(QAbstractButton* button);
    void SetCancelButton(QAbstractButton* button);
    QAbstractButton* DefaultButton() const { return defaultButton_; }
    QAbstractButton* CancelButton() const { return cancelButton_; }
    void SetKeyPreview(bool on);
    void SetHoldsLock(bool on);

    // The main window: the one the others centre on, and the one whose closing ends the program.
    static void SetMainForm(Form* form);
    static Form* MainForm();

protected:
    virtual void FormShow() {}
    virtual void FormClose() {}
    virtual void FormKeyDown(int& /*key*/, Qt::KeyboardModifiers /*shift*/) {}
    virtual void FormKeyPress(QChar& /*key*/) {}

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    void MoveFrameTo(QPoint topLeft, const QMargins& expected);
    void TieToMainForm();
    void PassActivationToLock();
    bool HandleKey(QKeyEvent* event); // true when the key was cancelled
    void PressDefault();
    void PressCancel();
    void UpdateShortcuts();
    void Watch(QAbstractButton* button);

    QWidget* client_;
    QMenuBar* menuBar_ = nullptr;
    Placement placement_ = Placement::System;
    QPoint designed_;
    bool placedOnce_ = false;
    bool keyPreview_ = false;
    bool holdsLock_ = false;
    QPointer<QAbstractButton> defaultButton_;
    QPointer<QAbstractButton> cancelButton_;
    QList<QShortcut*> defaultKeys_;
    QShortcut* cancelKey_ = nullptr;
    QObject* buttonWatch_; // a filter of its own, so that key preview sees each key only once
};

// Enables or disables whole windows, in the order given.
void SetWindowsEnabled(const QList<QWidget*>& windows, bool enabled);

#endif
