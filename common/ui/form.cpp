#include "form.h"

#include "accessibility.h"
#include "guard.h"
#include "key_events.h"
#include "program_icon.h"
#include "program_style.h"
#include "window_system.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {
// Calls back whenever a watched button is enabled, disabled, shown or hidden.
class ButtonStateWatch : public QObject
{
public:
    ButtonStateWatch(QObject* parent, std::function<void()> changed) : QObject(parent), changed_(std::move(changed)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::EnabledChange:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            changed_();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> changed_;
};

QPointer<Form>& MainFormPointer()
{
    static QPointer<Form> mainForm;
    return mainForm;
}

QList<QPointer<Form>>& LockHolders()
{
    static QList<QPointer<Form>> holders;
    return holders;
}

// The dialog border is that of the secondary windows: a dialog-type window, which EWMH window managers give
// no maximise box and keep above its transient parent.
Qt::WindowFlags FlagsOf(BorderKind border)
{
    Qt::WindowFlags flags =
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (border == BorderKind::Single)
        flags |= Qt::Window | Qt::WindowMinimizeButtonHint;
    else
        flags |= Qt::Dialog;
    return flags;
}
} // namespace

Form::Form(const QString& caption, int clientWidth, int clientHeight, BorderKind border)
    : QWidget(nullptr, FlagsOf(border)), client_(new QWidget(this)),
      buttonWatch_(new ButtonStateWatch(this, [this] { UpdateShortcuts(); }))
{
    UseProgramStyle();
    InstallAccessibleKinds();
    setWindowTitle(caption);
    setAttribute(Qt::WA_QuitOnClose, false);
    client_->setFixedSize(clientWidth, clientHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(client_);
}

Form::~Form()
{
    if (keyPreview_)
        qApp->removeEventFilter(this);
}

QMenuBar* Form::MenuBar()
{
    if (!menuBar_) {
        // Every menu bar of the program stays in its window. Said before the first bar is made, so that the bar
        // does not first look for a desktop's global menu over D-Bus (a blocking call, or an attempt to start a
        // session bus where none runs) only to be kept in the window afterwards.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
        menuBar_ = new QMenuBar(this);
        layout()->setMenuBar(menuBar_);
    }
    return menuBar_;
}

void Form::SetPlacement(Placement placement, QPoint designed)
{
    placement_ = placement;
    designed_ = designed;
}

void Form::SetMainForm(Form* form)
{
    MainFormPointer() = form;
    if (form) {
        form->setAttribute(Qt::WA_QuitOnClose, true);
        UseProgramIcon();
    }
}

Form* Form::MainForm()
{
    return MainFormPointer();
}

void Form::SetHoldsLock(bool on)
{
    holdsLock_ = on;
    LockHolders().removeAll(this);
    if (on)
        LockHolders().append(this);
}

void Form::PassActivationToLock()
{
    for (const QPointer<Form>& holder : LockHolders()) {
        if (holder && holder != this && holder->isVisible() && holder->isEnabled()) {
            // After the activation that is under way has ended, which would otherwise take it back; and only while
            // a locked window is still the active one.
            QTimer::singleShot(0, holder, [holder] {
                const QWidget* active = QApplication::activeWindow();
                if (active && active != holder && !active->isEnabled() && holder->isVisible() && holder->isEnabled()) {
                    holder->raise();
                    holder->activateWindow();
                }
            });
            return;
        }
    }
}

void Form::SetDefaultButton(QAbstractButton* button)
{
    defaultButton_ = button;
    if (defaultKeys_.isEmpty()) {
        for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            auto* shortcut = new QShortcut(QKeySequence(key), this);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, &Form::PressDefault);
            defaultKeys_.append(shortcut);
        }
    }
    if (auto* push = qobject_cast<QPushButton*>(button))
        push->setDefault(true);
    Watch(button);
    UpdateShortcuts();
}

void Form::SetCancelButton(QAbstractButton* button)
{
    cancelButton_ = button;
    if (!cancelKey_) {
        cancelKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        cancelKey_->setContext(Qt::WindowShortcut);
        connect(cancelKey_, &QShortcut::activated, this, &Form::PressCancel);
    }
    Watch(button);
    UpdateShortcuts();
}

void Form::SetKeyPreview(bool on)
{
    if (on == keyPreview_)
        return;
    keyPreview_ = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void Form::Watch(QAbstractButton* button)
{
    if (button)
        button->installEventFilter(buttonWatch_);
}

// Enter and Esc go to the default and cancel buttons only while those could take the focus; otherwise
// the key goes on to the focused control as any other key.
void Form::UpdateShortcuts()
{
    const auto canAct = [this](QAbstractButton* button) {
        return button && button->isEnabledTo(this) && button->isVisibleTo(this);
    };
    for (QShortcut* shortcut : defaultKeys_)
        shortcut->setEnabled(canAct(defaultButton_));
    if (cancelKey_)
        cancelKey_->setEnabled(canAct(cancelButton_));
}

void Form::PressDefault()
{
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    if (focused && focused != defaultButton_ && focused->isEnabled()) {
        focused->click();
        return;
    }
    if (defaultButton_)
        defaultButton_->click();
}

void Form::PressCancel()
{
    if (cancelButton_)
        cancelButton_->click();
}

// Stays above the main window and minimises with it. Said at every showing, since Qt says otherwise as it maps
// the window.
void Form::TieToMainForm()
{
    Form* main = MainForm();
    if (!main || main == this)
        return;
    MarkModalForWindowManager(this, holdsLock_);
    MakeTransientFor(this, main);
}

// Places the window's frame. Before its first showing a window has no frame yet, and Qt takes the window's own
// place for its frame's: the window is placed inside the frame the window manager says it will get, so that
// it opens where every later showing puts it.
void Form::MoveFrameTo(QPoint topLeft, const QMargins& expected)
{
    if (frameGeometry() == geometry())
        move(topLeft + QPoint(expected.left(), expected.top()));
    else
        move(topLeft);
}

void Form::Place()
{
    switch (placement_) {
    case Placement::System:
        return;
    case Placement::Designed:
        if (!placedOnce_)
            MoveFrameTo(screen()->availableGeometry().topLeft() + designed_, ExpectedFrameMargins(this));
        placedOnce_ = true;
        return;
    case Placement::CenterOnMainFormOnce:
        if (placedOnce_)
            return;
        break;
    case Placement::CenterOnMainForm:
        break;
    }
    placedOnce_ = true;
    const Form* main = MainForm();
    const QRect over = (main && main != this) ? main->frameGeometry() : screen()->availableGeometry();
    QRect frame = frameGeometry();
    QMargins expected;
    if (frame == geometry()) {
        expected = ExpectedFrameMargins(this);
        frame = frame.marginsAdded(expected);
    }
    frame.moveCenter(over.center());
    MoveFrameTo(frame.topLeft(), expected);
}

bool Form::event(QEvent* event)
{
    // Qt asks every new widget to polish itself at the next pass of the event loop. The windows are built whole
    // at start-up, before that pass, and most stay hidden: a hidden window's polish (style, fonts, its labels'
    // measuring) waits until it is shown or pictured, which polishes everything in it. The window's own request
    // comes before those of its controls, which go with it.
    if (event->type() == QEvent::PolishRequest && !isVisible()) {
        for (QWidget* control : findChildren<QWidget*>())
            QCoreApplication::removePostedEvents(control, QEvent::PolishRequest);
        return true;
    }
    if (event->type() == QEvent::WindowActivate && !isEnabled() && QApplication::activeWindow() == this)
        PassActivationToLock();
    return QWidget::event(event);
}

void Form::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    TieToMainForm();
    Place();
    RunGuarded([this] { FormShow(); });
}

void Form::closeEvent(QCloseEvent* event)
{
    // A disabled window is held by another window's lock, and the title bar or the window manager must
    // not get round it: their close (a spontaneous event) waits like any other input. Closing from code
    // goes on as the locks themselves need.
    if (event->spontaneous() && !isEnabled()) {
        event->ignore();
        return;
    }
    RunGuarded([this] { FormClose(); });
    event->accept();
}

bool Form::HandleKey(QKeyEvent* event)
{
    int key = event->key();
    bool cancelled = true;
    RunGuarded([&] {
        FormKeyDown(key, event->modifiers());
        cancelled = false;
    });
    if (cancelled || key == 0)
        return true;
    QChar typed = TypedCharacter(*event);
    if (typed.isNull())
        return false;
    cancelled = true;
    RunGuarded([&] {
        FormKeyPress(typed);
        cancelled = false;
    });
    return cancelled || typed.isNull();
}

void Form::keyPressEvent(QKeyEvent* event)
{
    const QWidget* focused = focusWidget();
    if (!keyPreview_ && (!focused || focused == this)) {
        if (HandleKey(event))
            return;
    }
    QWidget::keyPressEvent(event);
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    if (keyPreview_ && event->type() == QEvent::KeyPress) {
        // The application filter sees the event once for each object it propagates to: act on the first, the
        // focused widget or, without one, this window. Only pointers are compared: the watched object may be
        // an item of a browser view, whose classes carry no type information.
        QWidget* focused = QApplication::focusWidget();
        QWidget* first = focused ? focused : this;
        if (watched == first && first->window() == this)
            return HandleKey(static_cast<QKeyEvent*>(event));
    }
    return false;
}

void SetWindowsEnabled(const QList<QWidget*>& windows, bool enabled)
{
    for (QWidget* window : windows)
        if (window)
            window->setEnabled(enabled);
}
