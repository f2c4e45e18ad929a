/*
 * A plain-text QLabel that, when auto-sized, keeps one x anchor (left edge, centre or right edge,
 * by alignment) and resizes itself around it to fit its text. Sizing waits until Measure runs, on
 * a polish while visible in its window or on a show, so labels of hidden windows never measure
 * fonts.
 */
#include "label.h"

#include "accessibility.h"

#include <QMouseEvent>

Label::Label(QWidget* parent, const QString& text, int x, int y) : QLabel(parent), autoSize_(true), anchor_(x)
{
    setTextFormat(Qt::PlainText);
    QLabel::setAlignment(Qt::AlignLeft | Qt::AlignTop);
    move(x, y);
    setText(text);
}

Label::Label(QWidget* parent, const QString& text, const QRect& geometry)
    : QLabel(text, parent), autoSize_(false), anchor_(geometry.x())
{
    setTextFormat(Qt::PlainText);
    QLabel::setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setGeometry(geometry);
}

void Label::SetAlignment(Qt::Alignment horizontal)
{
    horizontal &= Qt::AlignHorizontal_Mask;
    QLabel::setAlignment(horizontal | Qt::AlignTop);
    // Before measuring, the bounds have not been fitted to the text, so the text's own width is
    // used: right alignment at x 100 with text 40 wide gives anchor 140, and a later text 60 wide
    // then starts at 80.
    const int width = Unmeasured() ? TextWidth() : this->width();
    if (horizontal & Qt::AlignRight)
        anchor_ = x() + width;
    else if (horizontal & Qt::AlignHCenter)
        anchor_ = x() + width / 2;
    else
        anchor_ = x();
}

void Label::setText(const QString& text)
{
    QLabel::setText(text);
    AdjustBounds();
    if (announced_ && !text.trimmed().isEmpty())
        Announce(this, text.trimmed());
}

void Label::SetColor(const QColor& color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, color);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
    setPalette(palette);
}

QColor Label::Color() const
{
    return palette().color(QPalette::Active, QPalette::WindowText);
}

bool Label::event(QEvent* event)
{
    const bool handled = QLabel::event(event);
    // The polish of a label hidden in its window waits for its Show, which measures it then.
    if ((event->type() == QEvent::Polish && isVisibleTo(window())) || event->type() == QEvent::Show)
        Measure();
    return handled;
}

void Label::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Click fires only when the left button is released over the label.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

void Label::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

void Label::Measure()
{
    if (!Unmeasured())
        return;
    measured_ = true;
    AdjustBounds();
}

int Label::TextWidth() const
{
    if (text().isEmpty())
        return 0; // without loading the font
    const QFontMetrics metrics(font());
    // The larger of advance and ink width, since some glyphs reach past their advance.
    return std::max(metrics.horizontalAdvance(text()), metrics.boundingRect(text()).width());
}

void Label::AdjustBounds()
{
    // Labels given a fixed geometry keep it.
    if (!autoSize_ || Unmeasured())
        return;
    const int w = TextWidth();
    const int h = QFontMetrics(font()).height();
    int left = anchor_;
    if (alignment() & Qt::AlignRight)
        left = anchor_ - w;
    else if (alignment() & Qt::AlignHCenter)
        left = anchor_ - w / 2;
    setGeometry(left, y(), w, h);
}
