#ifndef COMMON_UI_ROW_LIST_BOX_H
#define COMMON_UI_ROW_LIST_BOX_H

#include <QListView>
#include <QStringList>

#include <functional>

class RowListModel;

// A list box for up to some million rows that keeps no text per row: it shows either one line of its own
// or the rows of a row source, which gives the text of a row when the list draws it. All rows have the
// list's one item height, so the list never asks for rows it does not draw, and it lays out nothing: where a
// row stands follows from its number. QListView's own layout walks every row after each change, so rows
// added in many small steps would cost in proportion to all the rows before them; this list overrides every
// part of the view that uses that layout (it stays a QListView for the accessibility layer).
class RowListBox : public QListView
{
    Q_OBJECT

public:
    // The text of row `row` of the rows shown. It is kept (with what it captures) for as long as its rows
    // are shown, and it must give the same text for each row but the last two until ShowRows is called
    // again: those two are kept as shown, as the next rows may still change them.
    using RowSource = std::function<QString(qsizetype row)>;

    RowListBox(QWidget* parent, const QRect& geometry, int itemHeight);
    ~RowListBox() override;

    // No rows, and no row source.
    void clear();
    // Only `line`.
    void ShowLine(const QString& line);
    // `count` rows: the rows before `firstChanged` as they were, the rows from it on changed. `changedLines`
    // holds the text of the last of them (all, or at least the last two); the others come from `source`.
    void ShowRows(qsizetype count, qsizetype firstChanged, const QStringList& changedLines, RowSource source);

    int count() const;
    QStringList Items() const;
    int currentRow() const;
    // Selects the row and makes it current; -1 leaves no row current and none selected.
    void setCurrentRow(int row);
    int ItemHeight() const { return itemHeight_; }

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    QSize viewportSizeHint() const override;

private:
    int RowCount() const;
    // Whole rows the viewport shows (at least one); the scroll bar counts rows.
    int RowsInView() const;

    RowListModel* model_;
    int itemHeight_;
    bool entering_ = false; // the focus is entering the list (ReportsRowFocus, list_box.h)
};

#endif
