#include "accessibility.h"

#include "form.h"
#include "label.h"
#include "list_box.h"
#include "up_down.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

// Qt has no announcement of its own before 6.8. Of what it can send, a notification that becomes showing
// is the one Orca speaks whatever has the focus: it says the notification's role, its name, then the text
// of the labels inside it, and it puts only those labels' text on the braille line and into its history of
// notifications (a label whose text is part of the notification's name counts as none). So the announcer
// is a notification without a name of its own around one label that carries the message, and it stands in
// a status area: a notification in a status bar is said without the word "notification". Hiding the
// announcer first lets the same message be spoken twice.

namespace {
const QString StatusAreaName = QStringLiteral("cw_status");
const QString AnnouncerName = QStringLiteral("cw_announcer");
const QString AnnouncementName = QStringLiteral("cw_announcement");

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

// An edit box. Qt's own reports every text attribute run as empty, and a reader that reads a box by its runs
// then loses or repeats text; the box has one run over its whole text (it has no attributes). The rest is
// the text as the box holds it.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit LineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Shown();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Value && !Edit()->isReadOnly())
            Edit()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (Edit()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        state.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    // Text
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Edit()->hasSelectedText())
            return;
        *startOffset = Edit()->selectionStart();
        *endOffset = Edit()->selectionEnd();
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            Edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            Edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return {};
        return Shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        const int count = characterCount();
        *startOffset = offset < count ? 0 : count;
        *endOffset = count;
        return {};
    }
    QRect characterRect(int offset) const override
    {
        QLineEdit* edit = Edit();
        const QFontMetrics metrics(edit->font());
        const QString shown = Shown();
        const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = cursor.center().x() - metrics.horizontalAdvance(shown.left(edit->cursorPosition())) +
                      metrics.horizontalAdvance(shown.left(offset));
        const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 0;
        const QRect local(x, cursor.top(), width, cursor.height());
        return QRect(edit->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        Edit()->setCursorPosition(endIndex);
        Edit()->setCursorPosition(startIndex);
    }

    // Editable text
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        if (Edit()->isReadOnly() || startOffset > endOffset)
            return;
        Edit()->setText(Edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
    // What the box shows: a password is told as what stands for it.
    QString Shown() const { return Edit()->echoMode() == QLineEdit::Normal ? Edit()->text() : Edit()->displayText(); }
};

// The parts of an announcer, none of which shows on the screen or takes the focus: the status area (named),
// the notification (without a name, so that a reader takes its text from the label inside), and the label
// that carries the message. The label is never showing: a reader reads it as the notification's text, but
// neither among the texts of the window (which a reader says when the window opens) nor in a review of
// what the window shows.
class AnnouncerPartAccessible : public QAccessibleWidget
{
public:
    AnnouncerPartAccessible(QWidget* part, QAccessible::Role role) : QAccessibleWidget(part, role) {}

    QString text(QAccessible::Text t) const override
    {
        if (role() == QAccessible::StatusBar && t == QAccessible::Name)
            return QStringLiteral("Messages");
        if (role() == QAccessible::StaticText)
            return t == QAccessible::Name ? static_cast<QLabel*>(widget())->text() : QString();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = false;
        if (role() == QAccessible::StaticText)
            state.invisible = true;
        return state;
    }
};

// Hides a window's announcers as the window hides. An announcer left shown would be shown again with its
// window when the window opens again, and its last message spoken once more before the new one.
class AnnouncerHider : public QObject
{
public:
    explicit AnnouncerHider(QWidget* area) : QObject(area), area_(area) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            for (QObject* child : area_->children())
                if (child->isWidgetType() && child->objectName() == AnnouncerName)
                    static_cast<QWidget*>(child)->hide();
        return false;
    }

private:
    QWidget* area_;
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
    if (widget->objectName() == AnnouncementName)
        return new AnnouncerPartAccessible(widget, QAccessible::StaticText);
    if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) &&
                                                       !qobject_cast<QComboBox*>(edit->parentWidget()))
        return new LineEditAccessible(edit);
    if (qobject_cast<Bevel*>(widget)) // a line that parts the window, not a frame around anything
        return new QAccessibleWidget(widget, QAccessible::Separator);
    if (widget->objectName() == AnnouncerName)
        return new AnnouncerPartAccessible(widget, QAccessible::Notification);
    if (widget->objectName() == StatusAreaName)
        return new AnnouncerPartAccessible(widget, QAccessible::StatusBar);
    return nullptr;
}

QWidget* ChildNamed(QWidget* parent, const QString& name)
{
    for (QObject* child : parent->children())
        if (child->isWidgetType() && child->objectName() == name)
            return static_cast<QWidget*>(child);
    return nullptr;
}

QWidget* Unseen(QWidget* widget, const QString& name)
{
    widget->setObjectName(name);
    widget->setGeometry(0, 0, 0, 0);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
    return widget;
}

// A message as a screen reader should say it: marks that end a word ("Bad...", "Great!!", "Failed.") and
// brackets are read out as "dot dot dot" or "left paren" with a reader's usual punctuation, and go; so does
// a dash between two words ("so-so"); a value shown as dashes ("---") is none.
QString Spoken(const QString& message)
{
    static const QRegularExpression wordEnds(QStringLiteral("[.!]+(?=\\s|$)"));
    static const QRegularExpression brackets(QStringLiteral("[()\\[\\]]"));
    static const QRegularExpression dashes(QStringLiteral("(?<=^|\\s)-{2,}(?=\\s|$)"));
    static const QRegularExpression joiningDash(QStringLiteral("(?<=\\p{L})-(?=\\p{L})"));
    QString spoken = message;
    spoken.replace(joiningDash, QStringLiteral(" "));
    spoken.replace(wordEnds, QString());
    spoken.replace(brackets, QStringLiteral(" "));
    spoken.replace(dashes, QStringLiteral("none"));
    return spoken.simplified();
}

// The label that will carry the next message: inside the next of a few announcers, taken in turn. A reader
// reads a notification when it gets to its event, which can be after the next message: one announcer for
// both would have the first message read with the second's text.
QLabel* NextAnnouncement(QWidget* window)
{
    constexpr int Announcers = 4;
    QWidget* area = ChildNamed(window, StatusAreaName);
    if (!area) {
        area = Unseen(new QWidget(window), StatusAreaName);
        area->show();
        window->installEventFilter(new AnnouncerHider(area));
    }
    const int next = area->property("cw_next").toInt();
    area->setProperty("cw_next", (next + 1) % Announcers);
    QList<QWidget*> announcers;
    for (QObject* child : area->children())
        if (child->isWidgetType() && child->objectName() == AnnouncerName)
            announcers << static_cast<QWidget*>(child);
    while (announcers.size() <= next) {
        QWidget* announcer = Unseen(new QWidget(area), AnnouncerName);
        announcer->hide();
        auto* announcement = new QLabel(announcer);
        announcement->setTextFormat(Qt::PlainText);
        Unseen(announcement, AnnouncementName);
        announcers << announcer;
    }
    return announcers.at(next)->findChild<QLabel*>();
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
    // Said by the main window's announcer: a reader says a notification of a dialog after the dialog's
    // title and texts, which it says again when the dialog becomes active.
    if (QWidget* main = Form::MainForm(); main && main->isVisible())
        window = main;
    QLabel* announcement = NextAnnouncement(window);
    QWidget* announcer = announcement->parentWidget();
    announcer->hide();
    announcement->setText(Spoken(message));
    announcer->show();
}

void DescribeColumns(QWidget* list, const QList<QLabel*>& headings, const QString& lead)
{
    QStringList names;
    for (const QLabel* heading : headings)
        names << Spoken(heading->text());
    const QString columns = QStringLiteral("columns ") + names.join(QStringLiteral(", "));
    list->setAccessibleDescription(lead.isEmpty() ? columns : lead + QStringLiteral(", ") + columns);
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
