#ifndef COMMON_UI_FRAME_PACER_H
#define COMMON_UI_FRAME_PACER_H

#include <QElapsedTimer>
#include <QObject>

class QTimer;
class QWidget;

// Paints a window at most once a frame. Qt paints a window at the next turn of the event loop after each
// change, so a window that a socket changes on every read would be painted once per read: what is painted
// between two frames is never seen. The first change after a quiet frame is painted at once, the rest at the
// end of its frame, with everything that changed meanwhile: no change waits longer than a frame. What the
// controls hold is not held back, only the painting.
class FramePacer : public QObject
{
public:
    static constexpr int FrameMs = 16; // 60 frames a second

    // Paces `window` (a top-level window), whose child it becomes.
    explicit FramePacer(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QElapsedTimer lastPaint_; // invalid: the next request paints
    QTimer* frameEnd_;
};

#endif
