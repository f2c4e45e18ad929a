#ifndef COMMON_UI_TRACK_BAR_H
#define COMMON_UI_TRACK_BAR_H

#include <QSlider>

// A horizontal slider. Change is raised only when the position really changes: dragged, moved by its
// keys (arrows by the line size, page keys by the page size), or set from code; SetPosition keeps the
// position in the range.
class TrackBar : public QSlider
{
    Q_OBJECT

public:
    TrackBar(QWidget* parent, const QRect& geometry, int min, int max, int position);

    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); }
    void SetTicks(int frequency); // tick marks below the slider every `frequency`; 0 for none
    void SetLineSize(int size) { setSingleStep(size); }
    void SetPageSize(int size) { setPageStep(size); }

signals:
    void Change();
};

#endif
