#include "program_style.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QIconEngine>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <qdrawutil.h>

namespace {
// An icon that asks the base style for a standard icon the first time it is drawn or measured.
class DeferredIconEngine : public QIconEngine
{
public:
    DeferredIconEngine(QStyle* base, QStyle::StandardPixmap standard) : base_(base), standard_(standard) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    QIcon Icon()
    {
        if (!loaded_ && base_)
            icon_ = base_->standardIcon(standard_);
        loaded_ = true;
        return icon_;
    }

    QPointer<QStyle> base_;
    QStyle::StandardPixmap standard_;
    bool loaded_ = false;
    QIcon icon_;
};

// An edit box selects its whole text when it gets the focus other than by a click (by the keyboard, from code,
// or as its window becomes active), so that the first key typed replaces what it held. The box gets the focus
// before Qt tells assistive technology so: the selection is told only afterwards. A screen reader that hears
// of a selection in a box it was not told has the focus follows it there and reads the selection, then reads
// the box and its selection again when the focus is told.
void SelectAll(QLineEdit* edit)
{
    if (!QAccessible::isActive()) {
        edit->selectAll();
        return;
    }
    const QAccessible::UpdateHandler told = QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
    edit->selectAll();
    QAccessible::installUpdateHandler(told);
    QTimer::singleShot(0, edit, [edit] {
        if (!edit->hasSelectedText())
            return;
        QAccessibleTextSelectionEvent selection(edit, edit->selectionStart(), edit->selectionEnd());
        selection.setCursorPosition(edit->cursorPosition());
        QAccessible::updateAccessibility(&selection);
    });
}

class SelectOnEntry : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            switch (static_cast<QFocusEvent*>(event)->reason()) {
            case Qt::MouseFocusReason:   // the click places the cursor
            case Qt::PopupFocusReason:   // a menu closed: the focus never left the box
            case Qt::MenuBarFocusReason: // the same for the menu bar
                break;
            default:
                if (auto* edit = qobject_cast<QLineEdit*>(watched))
                    SelectAll(edit);
                break;
            }
        }
        return false;
    }
};

SelectOnEntry* SelectOnEntryFilter()
{
    static QPointer<SelectOnEntry> filter;
    if (!filter)
        filter = new SelectOnEntry(qApp);
    return filter;
}

// A group box laid out for the windows' fixed coordinates: its controls are placed from its outer edge, the frame
// runs through the middle of the first text line, and the title stands on the frame at x 8, in the room one
// text line takes. A checkable box keeps the platform's layout (it has a check box in its title).
bool FixedLayoutGroupBox(const QStyleOptionComplex* option)
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    return box && !(box->subControls & QStyle::SC_GroupBoxCheckBox);
}

QRect GroupBoxPart(const QStyleOptionGroupBox& box, QStyle::SubControl part)
{
    const QRect& r = box.rect;
    const int textHeight = box.fontMetrics.height();
    const int frameTop = textHeight / 2 - 1;
    switch (part) {
    case QStyle::SC_GroupBoxFrame:
        return QRect(r.left(), r.top() + frameTop, r.width(), r.height() - frameTop);
    case QStyle::SC_GroupBoxLabel:
        if (box.text.isEmpty())
            return {};
        return QRect(r.left() + 8, r.top(), box.fontMetrics.size(Qt::TextShowMnemonic, box.text).width(), textHeight);
    case QStyle::SC_GroupBoxContents: {
        // Inside the two lines of the etched frame, and below the title line where there is a title.
        const int top = box.text.isEmpty() ? frameTop + 2 : std::max(frameTop + 2, textHeight);
        return QRect(r.left() + 2, r.top() + top, r.width() - 4, r.height() - top - 2);
    }
    default:
        return {};
    }
}

class ProgramStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap standard, const QStyleOption* option, const QWidget* widget) const override
    {
        // The menu bar's overflow button; its picture does not depend on the bar or the option.
        if (standard == SP_ToolBarHorizontalExtensionButton && !option)
            return QIcon(new DeferredIconEngine(baseStyle(), standard));
        return QProxyStyle::standardIcon(standard, option, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        if (control == CC_GroupBox && FixedLayoutGroupBox(option) &&
            (part == SC_GroupBoxFrame || part == SC_GroupBoxLabel || part == SC_GroupBoxContents))
            return GroupBoxPart(*qstyleoption_cast<const QStyleOptionGroupBox*>(option), part);
        return QProxyStyle::subControlRect(control, option, part, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control != CC_GroupBox || !FixedLayoutGroupBox(option)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const auto& box = *qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        const QRect frame = GroupBoxPart(box, SC_GroupBoxFrame);
        const QRect title = GroupBoxPart(box, SC_GroupBoxLabel);
        painter->save();
        if (!title.isEmpty())
            painter->setClipRegion(QRegion(box.rect).subtracted(QRegion(title)));
        // An etched frame of two lines through the middle of the title; the platform styles draw theirs at
        // their own height, below the title, where it would cut through controls placed from the box's edge.
        qDrawShadeRect(painter, frame, box.palette, true, 1, 0);
        painter->restore();
        if (!title.isEmpty()) {
            const bool enabled = box.state & State_Enabled;
            proxy()->drawItemText(painter, title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, box.palette,
                                  enabled, box.text, QPalette::WindowText);
        }
    }

    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        // Not the edit parts of spin and combo boxes, which have their own ways.
        auto* edit = qobject_cast<QLineEdit*>(widget);
        if (edit && !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) &&
            !qobject_cast<QComboBox*>(edit->parentWidget()))
            edit->installEventFilter(SelectOnEntryFilter());
    }
    using QProxyStyle::polish;

    void unpolish(QWidget* widget) override
    {
        widget->removeEventFilter(SelectOnEntryFilter());
        QProxyStyle::unpolish(widget);
    }
    using QProxyStyle::unpolish;
};
} // namespace

void UseProgramStyle()
{
    // Without a base the proxy takes the style the application would have chosen (the platform's, or the one
    // asked for on the command line or in QT_STYLE_OVERRIDE).
    static QPointer<QStyle> style;
    if (!style) {
        style = new ProgramStyle;
        QApplication::setStyle(style);
    }
}
