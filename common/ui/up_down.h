#ifndef COMMON_UI_UP_DOWN_H
#define COMMON_UI_UP_DOWN_H

#include <QWidget>

class QToolButton;

// A pair of arrow buttons holding a position in a range, step 1, no wrap at the ends. Horizontal arrows
// point left (down) and right (up); vertical ones up (up) and down (down). Click is raised for every
// press of an arrow by the user, after the position moved (at a bound it stays). SetPosition from code
// keeps the position in the range and raises nothing. Not a tab stop.
class UpDown : public QWidget
{
    Q_OBJECT

public:
    UpDown(QWidget* parent, Qt::Orientation orientation, const QRect& geometry, int min, int max, int position);

    int Position() const { return position_; }
    void SetPosition(int position);
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetRange(int min, int max);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    void Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Step(int delta);

    Qt::Orientation orientation_;
    QToolButton* up_;
    QToolButton* down_;
    int min_;
    int max_;
    int position_;
};

#endif
