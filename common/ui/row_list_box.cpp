/*
 * A list view whose rows come from a function instead of stored items. RowListModel holds either
 * one fixed line, or a row count with a RowSource called for each row asked for, keeping the last
 * two rows as text; ShowRows announces each change as a reset, an insert, a removal or changed
 * data. RowListBox replaces QListView's layout with arithmetic on the fixed item height: the
 * vertical scroll bar's value is the top row, and visualRect, indexAt, scrollTo, painting and
 * selection all derive from it. Focus handling matches ListBox, with the description held by the
 * model instead of an item.
 */
#include "row_list_box.h"

#include "list_box.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

// The rows of a RowListBox: one line of its own, or `count_` rows of a row source, whose last rows are kept
// as text.
class RowListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // A flat list: a valid parent has no children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }

    // An index without the general checks' virtual calls: the list asks for one per row it draws.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override
    {
        return row >= 0 && row < count_ && column == 0 && !parent.isValid() ? createIndex(row, 0) : QModelIndex();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= count_)
            return {};
        // Only the described row answers the description role; every other row gives nothing for
        // it.
        if (role == Qt::AccessibleDescriptionRole && index.row() == describedRow_)
            return description_;
        // Only display text is given; font, colours and the rest come from the view's option.
        if (role != Qt::DisplayRole)
            return {};
        return Line(index.row());
    }

    // The row that carries the list's description (-1: none).
    void Describe(int row, const QString& description)
    {
        describedRow_ = row;
        description_ = description;
    }
    int DescribedRow() const { return describedRow_; }

    QString Line(int row) const
    {
        if (!source_)
            return line_;
        // Tail rows are served from text without calling the source.
        if (row >= tailFirst_ && row - tailFirst_ < tail_.size())
            return tail_.at(row - tailFirst_);
        // The row source gave this row once already; it is not drawn rather than break the event loop.
        try {
            // An exception from the source leaves the row blank; data() reaches this while the
            // list paints.
            return source_(row);
        } catch (...) {
            return {};
        }
    }

    void Clear()
    {
        beginResetModel();
        source_ = nullptr;
        line_.clear();
        tail_.clear();
        tailFirst_ = 0;
        count_ = 0;
        endResetModel();
    }

    void ShowLine(const QString& line)
    {
        beginResetModel();
        source_ = nullptr;
        line_ = line;
        tail_.clear();
        tailFirst_ = 0;
        count_ = 1;
        endResetModel();
    }

    // hadRows is false while the model shows one line or nothing, and those rows are not the
    // source's, so the change is a full reset; otherwise rows are inserted, removed or changed.
    void ShowRows(int count, int firstChanged, const QStringList& changedLines, RowListBox::RowSource source)
    {
        const bool hadRows = static_cast<bool>(source_);
        if (!hadRows)
            beginResetModel();
        // The rows before the changed lines given are the source's; the last two are kept as text.
        const int linesFirst = count - static_cast<int>(changedLines.size());
        // With count 5 and one changed line, linesFirst is 4 and tailFirst 3: row 3 comes from
        // source(3), row 4 from changedLines[0]. With count 1 the tail is one row; with count 0 it
        // is empty.
        const int tailFirst = std::max(0, count - 2);
        QStringList tail;
        for (int row = tailFirst; row < count; ++row)
            tail << (row >= linesFirst ? changedLines.at(row - linesFirst) : source(row));
        const int old = count_;
        if (!hadRows) {
            Set(count, std::move(source), tailFirst, tail);
            endResetModel();
            return;
        }
        // Set runs between begin and end so the view sees the new count when the rows are
        // announced; rows count to old - 1 go.
        if (count < old) {
            beginRemoveRows({}, count, old - 1);
            Set(count, std::move(source), tailFirst, tail);
            endRemoveRows();
        } else if (count > old) {
            beginInsertRows({}, old, count - 1);
            Set(count, std::move(source), tailFirst, tail);
            endInsertRows();
        } else {
            // The same count: only the data change below is announced.
            Set(count, std::move(source), tailFirst, tail);
        }
        // Rows kept in the tail before may now come from the source, and vice versa: both give the same text.
        const int lastChanged = std::min(old, count) - 1;
        if (firstChanged <= lastChanged)
            emit dataChanged(index(firstChanged), index(lastChanged), {Qt::DisplayRole});
    }

private:
    // A row source replaces the single line.
    void Set(int count, RowListBox::RowSource source, int tailFirst, const QStringList& tail)
    {
        count_ = count;
        source_ = std::move(source);
        tailFirst_ = tailFirst;
        tail_ = tail;
        line_.clear();
    }

    int count_ = 0;
    int describedRow_ = -1;
    QString description_;
    QString line_;                 // the one line shown without a row source
    RowListBox::RowSource source_; // none while no rows are shown
    int tailFirst_ = 0;            // the first of the rows kept as text
    QStringList tail_;
};

RowListBox::RowListBox(QWidget* parent, const QRect& geometry, int itemHeight)
    : QListView(parent), model_(new RowListModel(this)), itemHeight_(itemHeight)
{
    setModel(model_);
    SetListBoxLook(this, geometry, itemHeight);
    // Per-item scrolling makes the scroll bar's value a row number, which verticalOffset, indexAt
    // and scrollContentsBy rely on.
    setVerticalScrollMode(ScrollPerItem);
}

RowListBox::~RowListBox() = default;

void RowListBox::clear()
{
    model_->Clear();
}

void RowListBox::ShowLine(const QString& line)
{
    model_->ShowLine(line);
}

void RowListBox::ShowRows(qsizetype count, qsizetype firstChanged, const QStringList& changedLines, RowSource source)
{
    // Qt's list rows are ints; the rows shown are at most 999,999.
    model_->ShowRows(static_cast<int>(count), static_cast<int>(firstChanged), changedLines, std::move(source));
}

int RowListBox::count() const
{
    return model_->rowCount({});
}

QStringList RowListBox::Items() const
{
    // The source runs once for every row outside the tail.
    QStringList items;
    for (int row = 0; row < count(); ++row)
        items << model_->Line(row);
    return items;
}

int RowListBox::currentRow() const
{
    return currentIndex().row();
}

void RowListBox::setCurrentRow(int row)
{
    // A negative row clears both the current row and the selection.
    if (row < 0) {
        setCurrentIndex({});
        clearSelection();
        return;
    }
    const QModelIndex index = model_->index(row);
    // ClearAndSelect leaves the row the only one selected.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

int RowListBox::RowCount() const
{
    return model_->rowCount({});
}

int RowListBox::RowsInView() const
{
    // A viewport of 100 pixels with 16-pixel rows holds 6 whole rows; never less than 1, so paging
    // moves at least one row.
    return std::max(1, viewport()->height() / itemHeight_);
}

int RowListBox::verticalOffset() const
{
    return verticalScrollBar()->value() * itemHeight_;
}

int RowListBox::horizontalOffset() const
{
    return 0; // rows are cut at the list's edge
}

bool RowListBox::isIndexHidden(const QModelIndex& /*index*/) const
{
    return false;
}

QRect RowListBox::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model_)
        return {};
    // Row 10 with the top row 4 and 16-pixel rows stands at y 160 - 64 = 96.
    return {0, index.row() * itemHeight_ - verticalOffset(), viewport()->width(), itemHeight_};
}

QModelIndex RowListBox::indexAt(const QPoint& point) const
{
    // A point below the last row gives an invalid index too, since the model has no such row.
    if (point.x() < 0 || point.x() >= viewport()->width() || point.y() < 0)
        return {};
    return model_->index(verticalScrollBar()->value() + point.y() / itemHeight_);
}

void RowListBox::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model_)
        return;
    updateGeometries(); // rows may have come since the scroll bar was last set
    const int row = index.row();
    const int rows = RowsInView();
    int top = verticalScrollBar()->value();
    // EnsureVisible with 6 rows in view, top 0 and row 8 sets top 3; a row already in view leaves
    // top alone.
    switch (hint) {
    case EnsureVisible:
        if (row < top)
            top = row;
        else if (row >= top + rows)
            top = row - rows + 1;
        break;
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - rows + 1;
        break;
    case PositionAtCenter:
        top = row - rows / 2;
        break;
    }
    // The scroll bar clamps the value to its range, so a top below 0 or past the last full page
    // lands at an end.
    verticalScrollBar()->setValue(top);
}

void RowListBox::doItemsLayout()
{
    // Nothing to lay out: only the scroll bar follows the number of rows.
    QAbstractItemView::doItemsLayout();
}

void RowListBox::updateGeometries()
{
    const int rows = RowsInView();
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(1);
    bar->setPageStep(rows);
    // 20 rows with 6 in view give tops 0 to 14, so the last page is full.
    bar->setRange(0, std::max(0, RowCount() - rows));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void RowListBox::paintEvent(QPaintEvent* /*event*/)
{
    QStyleOptionViewItem option;
    // The view's font, palette and state; the state is kept so each row starts from it.
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    QPainter painter(viewport());
    const int first = verticalScrollBar()->value();
    // With top 4, a 100-pixel viewport and 16-pixel rows, rows 4 to 10 are drawn, the last cut at
    // the bottom; with no rows last is -1 and nothing is drawn.
    const int last = std::min(RowCount() - 1, first + viewport()->height() / itemHeight_);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model_->index(row);
        option.rect = visualRect(index);
        option.state = state;
        if (selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (focus && index == current)
            option.state |= QStyle::State_HasFocus;
        // Normally the fixed-height delegate SetListBoxLook installs.
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void RowListBox::scrollContentsBy(int /*dx*/, int dy)
{
    // dy counts rows: the top going from 4 to 6 gives dy -2, scrolling the viewport by -32 pixels
    // with 16-pixel rows.
    viewport()->scroll(0, dy * itemHeight_);
}

// The overrides below pass QListView by: its own versions work on the layout this list does without.
void RowListBox::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
}

QSize RowListBox::viewportSizeHint() const
{
    return QAbstractItemView::viewportSizeHint();
}

void RowListBox::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    // With top 4 and 6 rows in view, rows inserted from 10 on repaint, the partly shown row
    // included; those from 11 on only change the scroll bar.
    updateGeometries();
    // Rows added below the view change only the scroll bar.
    if (start <= verticalScrollBar()->value() + RowsInView())
        viewport()->update();
}

void RowListBox::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // The delayed layout sets the scroll bar's range from the count left after the removal.
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    // Once they are gone.
    scheduleDelayedItemsLayout();
}

void RowListBox::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // Rows that changed out of view are drawn anew when they come into it.
    const int top = verticalScrollBar()->value();
    // With accessibility active every change is passed on, so readers hear of rows out of view;
    // otherwise, with top 4 and 6 rows in view, only changes touching rows 4 to 10 are.
    if (QAccessible::isActive() || (bottomRight.row() >= top && topLeft.row() <= top + RowsInView()))
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

QModelIndex RowListBox::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers /*modifiers*/)
{
    const int count = RowCount();
    // No rows: no row becomes current.
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    int row = current.isValid() ? current.row() : -1;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        // With no current row both up and down land on row 0 (-1 + 1), and page moves are clamped
        // there too.
        row = row < 0 ? 0 : row - 1;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= RowsInView();
        break;
    case MovePageDown:
        row += RowsInView();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        // Rows do not scroll sideways: left and right keep the current row.
        return current;
    }
    // Page down from row 3 with 6 rows in view gives 9, clamped to 4 when there are 5 rows.
    return model_->index(std::clamp(row, 0, count - 1));
}

void RowListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const int count = RowCount();
    const int top = verticalScrollBar()->value();
    // The rectangle may be upside down while dragging upward, hence the min and max. Top row 2, y
    // 20 to 50, 16-pixel rows: rows 3 to 5.
    const int first = std::max(0, top + std::min(rect.top(), rect.bottom()) / itemHeight_);
    const int last = std::min(count - 1, top + std::max(rect.top(), rect.bottom()) / itemHeight_);
    if (first > last) {
        // A rectangle wholly below the last row selects nothing, yet the command still applies, so
        // a Clear flag still clears.
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    selectionModel()->select(QItemSelection(model_->index(first), model_->index(last)), command);
}

QRegion RowListBox::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        // Each range's rows are clipped to the viewport, so rows out of view add nothing.
        if (range.isValid())
            region += visualRect(range.topLeft()).united(visualRect(range.bottomRight())) & viewport()->rect();
    }
    return region;
}

// QListView's own would ask its layout for the row's place.
void RowListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (model_->DescribedRow() != current.row())
        model_->Describe(-1, QString());
    // This list tells the focus itself, since it passes over QListView's currentChanged, the part
    // that would.
    if (QAccessible::isActive() && current.isValid() && ReportsRowFocus(this, entering_)) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
    QAbstractItemView::currentChanged(current, previous);
}

void RowListBox::focusInEvent(QFocusEvent* event)
{
    entering_ = true;
    QListView::focusInEvent(event);
    entering_ = false;
    // The description is set on the model, since the rows are not items.
    if (currentIndex().isValid() && QAccessible::isActive() && event->reason() != Qt::MouseFocusReason)
        model_->Describe(currentIndex().row(), accessibleDescription());
    TellEnteredRow(this, event->reason());
}

void RowListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (QAccessible::isActive()) {
        // For selected and deselected rows alike, one event names the first row only, enough in
        // the list's single-selection mode.
        for (const auto& [indexes, kind] : {std::pair{selected.indexes(), QAccessible::SelectionAdd},
                                            std::pair{deselected.indexes(), QAccessible::SelectionRemove}}) {
            if (indexes.isEmpty())
                continue;
            QAccessibleEvent event(this, kind);
            event.setChild(indexes.first().row());
            QAccessible::updateAccessibility(&event);
        }
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}
