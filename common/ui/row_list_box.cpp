#include "row_list_box.h"

#include "list_box.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>

#include <algorithm>

// The rows of a RowListBox: one line of its own, or `count_` rows of a row source, whose last rows are kept
// as text.
class RowListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }

    // The list lays out every row on each change: an index without the general checks' virtual calls.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override
    {
        return row >= 0 && row < count_ && column == 0 && !parent.isValid() ? createIndex(row, 0) : QModelIndex();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count_)
            return {};
        return Line(index.row());
    }

    QString Line(int row) const
    {
        if (!source_)
            return line_;
        if (row >= tailFirst_ && row - tailFirst_ < tail_.size())
            return tail_.at(row - tailFirst_);
        // The row source gave this row once already; it is not drawn rather than break the event loop.
        try {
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

    void ShowRows(int count, int firstChanged, const QStringList& changedLines, RowListBox::RowSource source)
    {
        const bool hadRows = static_cast<bool>(source_);
        if (!hadRows)
            beginResetModel();
        // The rows before firstChanged are the source's; the last two are kept as text.
        const int tailFirst = std::max(0, count - 2);
        QStringList tail;
        for (int row = tailFirst; row < count; ++row)
            tail << (row >= firstChanged ? changedLines.at(row - firstChanged) : source(row));
        const int old = count_;
        if (!hadRows) {
            Set(count, std::move(source), tailFirst, tail);
            endResetModel();
            return;
        }
        if (count < old) {
            beginRemoveRows({}, count, old - 1);
            Set(count, std::move(source), tailFirst, tail);
            endRemoveRows();
        } else if (count > old) {
            beginInsertRows({}, old, count - 1);
            Set(count, std::move(source), tailFirst, tail);
            endInsertRows();
        } else {
            Set(count, std::move(source), tailFirst, tail);
        }
        // Rows kept in the tail before may now come from the source, and vice versa: both give the same text.
        const int lastChanged = std::min(old, count) - 1;
        if (firstChanged <= lastChanged)
            emit dataChanged(index(firstChanged), index(lastChanged), {Qt::DisplayRole});
    }

private:
    void Set(int count, RowListBox::RowSource source, int tailFirst, const QStringList& tail)
    {
        count_ = count;
        source_ = std::move(source);
        tailFirst_ = tailFirst;
        tail_ = tail;
        line_.clear();
    }

    int count_ = 0;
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
}

RowListBox::~RowListBox() = default;

// As ListBox::currentChanged.
void RowListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (hasFocus())
        QListView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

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
    if (row < 0) {
        setCurrentIndex({});
        clearSelection();
        return;
    }
    const QModelIndex index = model_->index(row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}
