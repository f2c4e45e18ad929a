#ifndef COMMON_UI_LIST_BOX_H
#define COMMON_UI_LIST_BOX_H

#include <QFrame>
#include <QListWidget>
#include <QPersistentModelIndex>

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
    // A row made current from code while the focus is elsewhere does not claim the focus, nor does the row
    // that entering the list makes current (ReportsRowFocus).
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int itemHeight_;
    bool entering_ = false;
    QPersistentModelIndex described_; // the row that carries the list's description
};

// Whether a list reports its new current row to assistive technology as the focus: only while it has the
// focus, and not while the focus is entering it (see TellEnteredRow).
bool ReportsRowFocus(const QAbstractItemView* list, bool entering);

// Once the focus has entered a list by the keyboard: tells its current row as the focus, after the list's
// own focus. A reader reads the row a list's focus lands on, not a list's current row (Qt reports the
// list's focus after the row that entering made current, the first row where none was, and a reader drops
// a focus that a newer one follows). Entering makes a row current without selecting it, so the screen shows
// no change. The row carries the list's description (its column headings) until another row is current:
// the reader says it with the row.
void TellEnteredRow(QAbstractItemView* list, Qt::FocusReason reason);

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
