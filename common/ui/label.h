#ifndef COMMON_UI_LABEL_H
#define COMMON_UI_LABEL_H

#include <QLabel>

// A static text. A label placed by its left and top alone sizes itself to its text, and keeps its right
// edge when right-aligned, its centre when centred, as the text or font changes; a label given a size
// keeps it. Text is plain (no markup). A disabled label shows grey, whatever its colour. A self-sizing label
// measures its text only once it is about to be seen: when it is polished (its window about to be shown or
// pictured) if it shows in its window, else when it is shown itself. Hidden windows and hidden parts of
// windows are built at start-up, and measuring loads a font for every face and size they use.
class Label : public QLabel
{
    Q_OBJECT

public:
    Label(QWidget* parent, const QString& text, int x, int y);
    Label(QWidget* parent, const QString& text, const QRect& geometry);

    // Horizontal alignment; the anchor (right edge, centre) is taken from the present geometry.
    void SetAlignment(Qt::Alignment horizontal);

    // Hides QLabel::setText so that a self-sizing label follows its text.
    void setText(const QString& text);

    // An announced label has each new text that is not blank spoken by screen readers (a status line).
    void SetAnnounced(bool announced) { announced_ = announced; }

    void SetColor(const QColor& color);
    QColor Color() const;

signals:
    void Click();
    void DblClick();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Until it is measured, a self-sizing label's bounds are not its text's yet.
    bool Unmeasured() const { return autoSize_ && !measured_; }
    void Measure();
    int TextWidth() const;
    void AdjustBounds();

    bool autoSize_;
    bool measured_ = false;
    int anchor_ = 0; // left edge, right edge or centre, by the alignment
    bool announced_ = false;
};

#endif
