/*
 * Keeps the position as a plain integer clamped to min_..max_, stepped by one by two
 * auto-repeating buttons that raise Click; resizeEvent splits the area between them along the
 * orientation.
 */
#include "up_down.h"

#include <QToolButton>

UpDown::UpDown(QWidget* parent, Qt::Orientation orientation, const QRect& geometry, int min, int max, int position)
    : QWidget(parent), orientation_(orientation), up_(new QToolButton(this)), down_(new QToolButton(this)), min_(min),
      max_(max), position_(std::clamp(position, min, max))
{
    const bool horizontal = orientation == Qt::Horizontal;
    up_->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
    down_->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
    for (QToolButton* button : {up_, down_}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
    setFocusPolicy(Qt::NoFocus);
    setGeometry(geometry);
}

void UpDown::SetPosition(int position)
{
    position_ = std::clamp(position, min_, max_);
}

void UpDown::SetRange(int min, int max)
{
    min_ = min;
    // A max below min is raised to min, so the clamp gets a valid range: SetRange(5, 2) gives 5..5
    // and moves the position to 5.
    max_ = std::max(min, max);
    SetPosition(position_);
}

void UpDown::Step(int delta)
{
    // Click is raised even when a bound leaves the position unchanged.
    SetPosition(position_ + delta);
    emit Click();
}

void UpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (orientation_ == Qt::Horizontal) {
        // The second button gets the odd pixel: width 21 gives down 10, up 11.
        const int half = width() / 2;
        down_->setGeometry(0, 0, half, height());
        up_->setGeometry(half, 0, width() - half, height());
    } else {
        const int half = height() / 2;
        up_->setGeometry(0, 0, width(), half);
        down_->setGeometry(0, half, width(), height() - half);
    }
}
