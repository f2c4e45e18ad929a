#ifndef COMMON_UI_LOOK_H
#define COMMON_UI_LOOK_H

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QString>

// Fonts by pixel height and the named colours of the program's windows. Arial and Courier are found
// through fontconfig (Liberation Sans and Liberation Mono stand in for them).

enum FontStyle
{
    Plain = 0,
    Bold = 1,
    Italic = 2,
    BoldItalic = Bold | Italic,
};

inline QFont PixelFont(const QString& family, int pixels, int style = Plain)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold((style & Bold) != 0);
    font.setItalic((style & Italic) != 0);
    return font;
}

inline QFont ArialFont(int pixels = 12, int style = Plain)
{
    return PixelFont(QStringLiteral("Arial"), pixels, style);
}

// The fixed-pitch font of the list and edit boxes. The lists' column headers stand over a 9-pixel pitch for
// Courier of 16 pixels; a scalable mono face (0.6 em wide) is 9.6 pixels wide at 16 pixels and would drift
// right of the headers by a character every 15. So the size comes down until one character is as wide as
// that cell (15 pixels for Liberation Mono, exactly 9).
inline QFont CourierFont(int pixels = 16, int style = Plain)
{
    QFont font = PixelFont(QStringLiteral("Courier"), pixels, style);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    const qreal cell = pixels * 9 / 16.0;
    while (font.pixelSize() > 1 && QFontMetricsF(font).horizontalAdvance(QLatin1Char('0')) > cell + 0.05)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

namespace Colors {
inline const QColor Black{0, 0, 0};
inline const QColor Red{255, 0, 0};
inline const QColor Green{0, 128, 0};
inline const QColor Blue{0, 0, 255};
inline const QColor Navy{0, 0, 128};
inline const QColor Teal{0, 128, 128};
inline const QColor Maroon{128, 0, 0};
inline const QColor Purple{128, 0, 128};
inline const QColor Gray{128, 128, 128};
} // namespace Colors

#endif
