/*
 * Builds the slider and turns a tick frequency into Qt's tick position and interval.
 */
#include "track_bar.h"

TrackBar::TrackBar(QWidget* parent, const QRect& geometry, int min, int max, int position)
    : QSlider(Qt::Horizontal, parent)
{
    setRange(min, max);
    setValue(position);
    setGeometry(geometry);
    SetTicks(0);
    // Connected last, so setting the initial position raises no Change.
    connect(this, &QSlider::valueChanged, this, &TrackBar::Change);
}

void TrackBar::SetTicks(int frequency)
{
    setTickPosition(frequency > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
    setTickInterval(frequency);
}
