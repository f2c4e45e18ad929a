/*
 * Draws the buttons' glyphs onto transparent 16-pixel pixmaps and keeps each in a slot of a static
 * array, so a glyph is painted once and later calls hand out the same icon. The first glyph drawn
 * registers a post routine that empties the array when the application object is destroyed. BitBtn
 * takes its glyph from its kind and, inside a Form window, becomes that form's default or cancel
 * button; Button only sets geometry and auto-default.
 */
#include "buttons.h"

#include "form.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace {
constexpr int GlyphSize = 16;

// Every window's buttons share a handful of glyphs: each is drawn once and then handed out as a shared copy.
// The copies go with the application object, as pixmaps must not outlive it.
enum class Glyph
{
    Check,
    Cross,
    Door,
    Abort,
    Reload,
    Count
};
// Indexed by Glyph; a null icon marks a glyph not yet drawn.
std::array<QIcon, static_cast<std::size_t>(Glyph::Count)> DrawnGlyphs;

void ForgetGlyphs()
{
    DrawnGlyphs.fill(QIcon());
}

// When every slot is still empty, this is the first draw since start or since ForgetGlyphs ran, so
// the clean-up is registered then and not on each draw: a first CheckGlyph fills the Check slot
// and registers, a later ReloadGlyph finds Check filled and only draws.
QIcon Cached(Glyph glyph, QIcon (*draw)())
{
    QIcon& icon = DrawnGlyphs[static_cast<std::size_t>(glyph)];
    if (icon.isNull()) {
        if (std::all_of(DrawnGlyphs.begin(), DrawnGlyphs.end(), [](const QIcon& drawn) { return drawn.isNull(); }))
            qAddPostRoutine(ForgetGlyphs);
        icon = draw();
    }
    return icon;
}

// A QPixmap made with a size has undefined contents, so it is cleared to transparent before
// anything is drawn on it.
QPixmap BlankGlyph()
{
    QPixmap pixmap(GlyphSize, GlyphSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon DrawCheck(const QColor& color)
{
    QPixmap pixmap = BlankGlyph();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    // Half-pixel coordinates put the edges of the 3-pixel pen on whole pixels: centred on x 2.5 it
    // covers 1 to 4.
    path.moveTo(2.5, 8.5);
    path.lineTo(6.5, 12.5);
    path.lineTo(13.5, 3.5);
    painter.drawPath(path);
    return QIcon(pixmap);
}

QIcon DrawCross()
{
    QPixmap pixmap = BlankGlyph();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    painter.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    return QIcon(pixmap);
}

QIcon DrawDoor()
{
    QPixmap pixmap = BlankGlyph();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(64, 64, 64), 1));
    painter.setBrush(QColor(128, 128, 0));
    painter.drawRect(QRectF(3.5, 1.5, 9, 13));
    painter.setBrush(QColor(0, 128, 128));
    painter.drawPolygon(QPolygonF({QPointF(3.5, 1.5), QPointF(9.5, 3.5), QPointF(9.5, 15.5), QPointF(3.5, 14.5)}));
    painter.setPen(QPen(Qt::yellow, 2));
    painter.drawPoint(QPointF(8, 9));
    return QIcon(pixmap);
}

QIcon DrawAbort()
{
    QPixmap pixmap = BlankGlyph();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 0, 0));
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5, 5), QPointF(11, 11));
    painter.drawLine(QPointF(11, 5), QPointF(5, 11));
    return QIcon(pixmap);
}

QIcon DrawGreenCheck()
{
    return DrawCheck(QColor(0, 160, 0));
}

QIcon DrawReload()
{
    QPixmap pixmap = BlankGlyph();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor green(0, 160, 0);
    const QRectF circle(2.5, 2.5, 11, 11);
    painter.setPen(QPen(green, 2, Qt::SolidLine, Qt::FlatCap));
    // Angles are in sixteenths of a degree: the arcs run from 20 to 160 and from 200 to 340
    // degrees, leaving gaps at the right and left where the two arrowheads below sit.
    painter.drawArc(circle, 20 * 16, 140 * 16);
    painter.drawArc(circle, 200 * 16, 140 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(green);
    painter.drawPolygon(QPolygonF({QPointF(1, 7), QPointF(6, 7), QPointF(3.5, 10.5)}));
    painter.drawPolygon(QPolygonF({QPointF(15, 9), QPointF(10, 9), QPointF(12.5, 5.5)}));
    return QIcon(pixmap);
}
} // namespace

QIcon CheckGlyph()
{
    return Cached(Glyph::Check, DrawGreenCheck);
}

QIcon ReloadGlyph()
{
    return Cached(Glyph::Reload, DrawReload);
}

QIcon KindGlyph(ButtonKind kind)
{
    switch (kind) {
    // Ok shares the Check slot with CheckGlyph, so both hand out the same icon.
    case ButtonKind::Ok:
        return CheckGlyph();
    case ButtonKind::Cancel:
        return Cached(Glyph::Cross, DrawCross);
    case ButtonKind::Close:
        return Cached(Glyph::Door, DrawDoor);
    case ButtonKind::Abort:
        return Cached(Glyph::Abort, DrawAbort);
    // Custom buttons get a null icon and so show no glyph.
    case ButtonKind::Custom:
        break;
    }
    return QIcon();
}

BitBtn::BitBtn(QWidget* parent, const QString& caption, const QRect& geometry, ButtonKind kind)
    : QPushButton(caption, parent), kind_(kind)
{
    setGeometry(geometry);
    setAutoDefault(true);
    setIcon(KindGlyph(kind));
    setIconSize(QSize(GlyphSize, GlyphSize));
    // window() is the top-level ancestor of the parent passed in, so the role is only given when
    // that parent already sits inside a Form; it is decided once, here.
    if (auto* form = qobject_cast<Form*>(window())) {
        if (kind == ButtonKind::Ok)
            form->SetDefaultButton(this);
        else if (kind == ButtonKind::Cancel)
            form->SetCancelButton(this);
    }
    // The connection's context is the button itself, so it ends when the button is destroyed.
    if (kind == ButtonKind::Close)
        connect(this, &QPushButton::clicked, this, [this] { window()->close(); });
}

Button::Button(QWidget* parent, const QString& caption, const QRect& geometry) : QPushButton(caption, parent)
{
    setGeometry(geometry);
    setAutoDefault(true);
}
