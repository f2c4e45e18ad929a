#ifndef COMMON_UI_LIST_BOX_H
#define COMMON_UI_LIST_BOX_H

#include <QFrame>
#include <QListWidget>

// The look every list box shares: its place, rows of the one `itemHeight`, single selection, and no
// horizontal scroll bar.
void SetListBoxLook(QListView* list, const QRect& geometry, int itemHeight);

// A list of text rows, each of the fixed item height. Items() gives the rows as texts.
class ListBox : public QListWidget
{
    Q_OBJECT

public:
    ListBox(QWidget* parent, const QRect& geometry, int itemHeight);

    QStringList Items() const;
    int ItemHeight() const { return itemHeight_; }

protected:
    // A row made current from code while the focus is elsewhere does not claim the focus.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    int itemHeight_;
};

// A bevel drawn as a lowered line along its top edge.
class Bevel : public QFrame
{
    Q_OBJECT

public:
    Bevel(QWidget* parent, const QRect& geometry);

protected:
    void paintEvent(QPaintEvent* event) override;
};

#endif
