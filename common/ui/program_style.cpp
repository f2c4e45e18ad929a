#include "program_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QProxyStyle>

namespace {
// An icon that asks the base style for a standard icon the first time it is drawn or measured.
class DeferredIconEngine : public QIconEngine
{
public:
    DeferredIconEngine(QStyle* base, QStyle::StandardPixmap standard) : base_(base), standard_(standard) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    QIcon Icon()
    {
        if (!loaded_ && base_)
            icon_ = base_->standardIcon(standard_);
        loaded_ = true;
        return icon_;
    }

    QPointer<QStyle> base_;
    QStyle::StandardPixmap standard_;
    bool loaded_ = false;
    QIcon icon_;
};

class ProgramStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap standard, const QStyleOption* option, const QWidget* widget) const override
    {
        // The menu bar's overflow button; its picture does not depend on the bar or the option.
        if (standard == SP_ToolBarHorizontalExtensionButton && !option)
            return QIcon(new DeferredIconEngine(baseStyle(), standard));
        return QProxyStyle::standardIcon(standard, option, widget);
    }
};
} // namespace

void UseProgramStyle()
{
    // Without a base the proxy takes the style the application would have chosen (the platform's, or the one
    // asked for on the command line or in QT_STYLE_OVERRIDE).
    static QPointer<QStyle> style;
    if (!style) {
        style = new ProgramStyle;
        QApplication::setStyle(style);
    }
}
