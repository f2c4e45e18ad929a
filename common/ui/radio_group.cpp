#include "radio_group.h"

#include <QEvent>
#include <QKeyEvent>
#include <QRadioButton>

namespace {
// The whole width of an item takes the click, not only its circle and text.
class GroupButton : public QRadioButton
{
public:
    GroupButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {}

protected:
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};
} // namespace

RadioGroup::RadioGroup(QWidget* parent, const QString& caption, const QStringList& items, const QRect& geometry)
    : QGroupBox(caption, parent)
{
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new GroupButton(items[i], this);
        connect(button, &QRadioButton::toggled, this, [this, i](bool checked) { ButtonToggled(i, checked); });
        button->installEventFilter(this);
        buttons_.append(button);
    }
    setGeometry(geometry);
    Arrange();
}

void RadioGroup::SetItemIndex(int index)
{
    index = std::clamp(index, -1, Count() - 1);
    if (index == itemIndex_)
        return;
    settingFromCode_ = true;
    if (index < 0) {
        for (QRadioButton* button : buttons_) {
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
    } else {
        buttons_[index]->setChecked(true);
    }
    settingFromCode_ = false;
    itemIndex_ = index;
    emit Click();
}

void RadioGroup::ButtonToggled(int index, bool checked)
{
    if (!checked || settingFromCode_ || index == itemIndex_)
        return;
    itemIndex_ = index;
    emit Click();
}

// Qt's own arrow keys check the next item before they move the focus to it, which would take the focus back
// from wherever the item's handler gave it.
bool RadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QGroupBox::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    int step = 0;
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Left)
        step = -1;
    else if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Right)
        step = +1;
    const int from = static_cast<int>(buttons_.indexOf(watched));
    if (step == 0 || from < 0 || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return QGroupBox::eventFilter(watched, event);
    for (int i = from + step; i >= 0 && i < Count(); i += step) {
        QRadioButton* next = buttons_[i];
        if (!next->isEnabled() || next->isHidden())
            continue;
        next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        next->click();
        break;
    }
    return true;
}

void RadioGroup::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        for (QRadioButton* button : buttons_)
            button->setFont(font());
        Arrange();
    }
}

void RadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    Arrange();
}

// The items share the height under the caption evenly, so that each stands where the window's fixed layout
// expects it, whatever the font.
void RadioGroup::Arrange()
{
    if (buttons_.isEmpty())
        return;
    const int textHeight = fontMetrics().height();
    const int available = height() - textHeight - 5;
    const int count = Count();
    const int buttonHeight = available / count;
    const int topMargin = textHeight + 1 + (available % count) / 2;
    for (int i = 0; i < count; ++i)
        buttons_[i]->setGeometry(8, topMargin + i * buttonHeight, width() - 10, buttonHeight);
}
