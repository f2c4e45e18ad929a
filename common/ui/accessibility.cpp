#include "accessibility.h"

#include "form.h"
#include "label.h"
#include "list_box.h"
#include "up_down.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QToolButton>

// Qt has no announcement of its own before 6.8. Of what it can send, a notification that becomes showing
// is the one Orca speaks whatever has the focus (its default script presents a notification's name when the
// notification's showing state turns on); the name change that comes with it carries the same text to any
// other reader that listens for it, and hiding the announcer first lets the same message be spoken twice.

namespace {
const QString AnnouncerName = QStringLiteral("cw_announcer");

// Top-level windows: Qt exposes a plain widget as a filler, whatever its frame.
class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QAccessible::Role role() const override
    {
        return widget() == Form::MainForm() ? QAccessible::Window : QAccessible::Dialog;
    }

    // A window is modal while Qt blocks the others for it, and also while it is the one window left
    // enabled when the main window is locked for it.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const QWidget* main = Form::MainForm();
        state.modal = widget()->isModal() || (main && main != widget() && widget()->isVisible() &&
                                              widget()->isEnabled() && !main->isEnabled());
        return state;
    }
};

// A label is read by its text; one with no text is nothing to read, and is not exposed.
class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Label()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (Label()->text().trimmed().isEmpty() && widget()->accessibleName().isEmpty())
            state.invisible = true;
        state.focusable = false;
        return state;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        auto relations = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && Label()->buddy())
            if (QAccessibleInterface* buddy = QAccessible::queryAccessibleInterface(Label()->buddy()))
                relations.append({buddy, QAccessible::Labelled});
        return relations;
    }

private:
    QLabel* Label() const { return static_cast<QLabel*>(widget()); }
};

// The announcer of a window: nothing on the screen, a notification to assistive technology.
class AnnouncerAccessible : public QAccessibleWidget
{
public:
    explicit AnnouncerAccessible(QWidget* announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = false;
        return state;
    }
};

// Hides a window's announcer as the window hides. An announcer left shown would be shown again with its window
// when the window opens again, and its last message spoken once more before the new one.
class AnnouncerHider : public QObject
{
public:
    explicit AnnouncerHider(QWidget* announcer) : QObject(announcer), announcer_(announcer) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            announcer_->hide();
        return false;
    }

private:
    QWidget* announcer_;
};

QAccessibleInterface* ProgramKinds(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (qobject_cast<Form*>(widget))
        return new WindowAccessible(widget);
    if (auto* label = qobject_cast<Label*>(widget))
        return new LabelAccessible(label);
    if (qobject_cast<Bevel*>(widget)) // a line that parts the window, not a frame around anything
        return new QAccessibleWidget(widget, QAccessible::Separator);
    if (widget->objectName() == AnnouncerName)
        return new AnnouncerAccessible(widget);
    return nullptr;
}

QWidget* AnnouncerOf(QWidget* window)
{
    for (QObject* child : window->children())
        if (child->isWidgetType() && child->objectName() == AnnouncerName)
            return static_cast<QWidget*>(child);
    auto* announcer = new QWidget(window);
    announcer->setObjectName(AnnouncerName);
    announcer->setGeometry(0, 0, 1, 1);
    announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
    announcer->setFocusPolicy(Qt::NoFocus);
    announcer->hide();
    window->installEventFilter(new AnnouncerHider(announcer));
    return announcer;
}
} // namespace

void NameControl(QWidget* control, const QString& name, const QString& description)
{
    control->setAccessibleName(name);
    if (!description.isEmpty())
        control->setAccessibleDescription(description);
}

void NameArrows(UpDown* arrows, const QString& what)
{
    arrows->setAccessibleName(what);
    arrows->DownButton()->setAccessibleName(what + QStringLiteral(" down"));
    arrows->UpButton()->setAccessibleName(what + QStringLiteral(" up"));
}

void TieCaption(QLabel* caption, QWidget* control)
{
    Q_ASSERT(!caption->text().contains(QLatin1Char('&')));
    Q_ASSERT(caption->parentWidget() == control->parentWidget());
    caption->setBuddy(control);
}

void Announce(QWidget* window, const QString& message)
{
    window = window->window();
    if (!QAccessible::isActive() || !window->isVisible())
        return;
    QWidget* announcer = AnnouncerOf(window);
    announcer->hide();
    announcer->setAccessibleName(message);
    announcer->show();
}

QString TextOf(QWidget* frame)
{
    QStringList texts;
    for (QObject* child : frame->children())
        if (auto* label = qobject_cast<QLabel*>(child); label && label->isVisibleTo(frame))
            if (const QString text = label->text().trimmed(); !text.isEmpty())
                texts << text;
    return texts.join(QLatin1Char(' '));
}

void ReportRowsAdded(QAbstractItemView* list, int first, int last)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    if (!iface)
        return;
    for (int row = first; row <= last; ++row)
        if (QAccessibleInterface* child = iface->child(row)) {
            QAccessibleEvent event(child, QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&event);
        }
}

void InstallAccessibleKinds()
{
    static const bool installed = [] {
        QAccessible::installFactory(&ProgramKinds);
        return true;
    }();
    Q_UNUSED(installed);
}
