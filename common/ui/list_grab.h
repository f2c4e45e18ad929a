#ifndef COMMON_UI_LIST_GRAB_H
#define COMMON_UI_LIST_GRAB_H

#include "list_box.h"

#include <QImage>
#include <QList>
#include <QWidget>

// For tests: where, on screen, the words of a list row begin, in the coordinates of the list's window. A
// word begins at the first dark pixel column after a gap of at least `gap` pixels without any (the first
// word at the first dark column).
inline QList<int> RowWordStarts(QListView* list, int row, int gap = 6)
{
    const QImage image = list->viewport()->grab().toImage();
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    const int offset = list->viewport()->mapTo(list->window(), QPoint(0, 0)).x();
    QList<int> starts;
    int lastDark = -gap - 1;
    for (int x = 0; x < image.width(); ++x) {
        bool dark = false;
        for (int y = rect.top(); y <= rect.bottom() && !dark; ++y)
            dark = qGray(image.pixel(x, y)) < 128;
        if (!dark)
            continue;
        if (x - lastDark > gap)
            starts << x + offset;
        lastDark = x;
    }
    return starts;
}

#endif
