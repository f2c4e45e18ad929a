#ifndef COMMON_UI_ROW_LIST_BOX_H
#define COMMON_UI_ROW_LIST_BOX_H

#include <QListView>
#include <QStringList>

#include <functional>

class RowListModel;

// A list box for up to some million rows that keeps no text per row: it shows either one line of its own
// or the rows of a row source, which gives the text of a row when the list draws it. All rows have the
// list's one item height, so the list never asks for rows it does not draw.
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
    // `count` rows: the rows before `firstChanged` as they were, the rows from it on with `changedLines`.
    void ShowRows(qsizetype count, qsizetype firstChanged, const QStringList& changedLines, RowSource source);

    int count() const;
    QStringList Items() const;
    int currentRow() const;
    // Selects the row and makes it current; -1 leaves no row current and none selected.
    void setCurrentRow(int row);
    int ItemHeight() const { return itemHeight_; }

protected:
    // A row made current from code while the focus is elsewhere does not claim the focus.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    RowListModel* model_;
    int itemHeight_;
};

#endif
