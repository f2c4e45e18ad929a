/*
 * Holds the look every list box shares, ListBox itself, the focus-reporting helpers it shares with
 * other item views, and Bevel. ListBox::focusInEvent sets entering_ around the base handler,
 * inside which Qt may make a row current; while it is set, currentChanged runs only
 * QAbstractItemView's part, so no focus is told for that row. Afterwards TellEnteredRow tells the
 * row on a zero-delay timer, and that row carries the list's description in described_ until
 * currentChanged sees another row become current.
 */
#include "list_box.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {
class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    FixedHeightDelegate(QObject* parent, int height) : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Keeps the width the style measures for the row and replaces only its height, so every
        // row is `height_` pixels tall whatever the font.
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};
} // namespace

void SetListBoxLook(QListView* list, const QRect& geometry, int itemHeight)
{
    list->setGeometry(geometry);
    // The delegate is parented to the list and goes with it.
    list->setItemDelegate(new FixedHeightDelegate(list, itemHeight));
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A list box scrolls only up and down: rows longer than the list (the ranking rows end in blanks) are
    // cut at its edge, as they always were.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideNone);
}

ListBox::ListBox(QWidget* parent, const QRect& geometry, int itemHeight) : QListWidget(parent), itemHeight_(itemHeight)
{
    SetListBoxLook(this, geometry, itemHeight);
}

QStringList ListBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << item(i)->text();
    return items;
}

bool ReportsRowFocus(const QAbstractItemView* list, bool entering)
{
    // False for a row made current from code while the focus is elsewhere, and for any row made
    // current inside focusInEvent.
    return list->hasFocus() && !entering;
}

void TellEnteredRow(QAbstractItemView* list, Qt::FocusReason reason)
{
    if (!QAccessible::isActive() || reason == Qt::MouseFocusReason)
        return;
    // Run from the event loop, so the row's focus event comes after the list's own; the QPointer
    // makes the call do nothing if the list is gone by then.
    QTimer::singleShot(0, list, [list = QPointer<QAbstractItemView>(list)] {
        const QModelIndex current = list ? list->currentIndex() : QModelIndex();
        // Nothing is told when no row is current or the focus has left the list before the timer
        // ran.
        if (!current.isValid() || !list->hasFocus())
            return;
        QAccessibleEvent focus(list.data(), QAccessible::Focus);
        focus.setChild(current.row());
        QAccessible::updateAccessibility(&focus);
    });
}

// The list view reports its current row to assistive technology as the focus whether or not the list has
// the focus: where it must not, only the item view's own part runs.
void ListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The persistent index follows the row through inserts and removals, and turns invalid if the
    // row is removed, so no stale row is cleared.
    if (described_.isValid() && described_ != current) {
        if (QListWidgetItem* row = item(described_.row()))
            row->setData(Qt::AccessibleDescriptionRole, QVariant());
        described_ = QPersistentModelIndex();
    }
    if (ReportsRowFocus(this, entering_))
        QListWidget::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    // entering_ must be set only for the duration of the base handler: left set, later current-row
    // changes would never report focus.
    entering_ = true;
    QListWidget::focusInEvent(event);
    entering_ = false;
    // After a click, TellEnteredRow returns at once and no row is told, so no row takes the
    // description either.
    if (QListWidgetItem* row = currentItem();
        row && QAccessible::isActive() && event->reason() != Qt::MouseFocusReason) {
        row->setData(Qt::AccessibleDescriptionRole, accessibleDescription());
        described_ = currentIndex();
    }
    TellEnteredRow(this, event->reason());
}

Bevel::Bevel(QWidget* parent, const QRect& geometry) : QFrame(parent)
{
    setGeometry(geometry);
}

void Bevel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The dark line over the light one makes the lowered look; width() - 1 because line ends are
    // inclusive.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 1, width() - 1, 1);
}
