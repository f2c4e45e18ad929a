#include "frame_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

FramePacer::FramePacer(QWidget* window) : QObject(window), window_(window), frameEnd_(new QTimer(this))
{
    frameEnd_->setSingleShot(true);
    frameEnd_->setTimerType(Qt::PreciseTimer);
    connect(frameEnd_, &QTimer::timeout, this, [this] {
        lastPaint_.invalidate();
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(window_, &request);
    });
    window->installEventFilter(this);
}

// Qt asks a window to paint what changed with one update request, and asks no more until it has painted: a
// request held back until the frame's end paints all that changed until then.
bool FramePacer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_ || event->type() != QEvent::UpdateRequest)
        return false;
    if (!lastPaint_.isValid() || lastPaint_.elapsed() >= FrameMs) {
        lastPaint_.start();
        return false;
    }
    if (!frameEnd_->isActive())
        frameEnd_->start(static_cast<int>(FrameMs - lastPaint_.elapsed()));
    return true;
}
