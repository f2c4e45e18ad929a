#ifndef COMMON_UI_RADIO_GROUP_H
#define COMMON_UI_RADIO_GROUP_H

#include <QGroupBox>
#include <QList>

class QRadioButton;

// A captioned group of radio buttons, one column, spread over the group's height. Its item index (-1
// for none) is the checked item. Click is raised whenever the index changes: by the user, and by
// SetItemIndex from code as well; setting the index it already has raises nothing. An arrow key moves the
// focus to the item before or after the focused one and checks it, as a click would: Click comes after the
// focus moved, so that its handler may give the focus elsewhere.
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    RadioGroup(QWidget* parent, const QString& caption, const QStringList& items, const QRect& geometry);

    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index); // brought into -1 .. items - 1
    int Count() const { return static_cast<int>(buttons_.size()); }
    QRadioButton* Button(int index) const { return buttons_.at(index); }

signals:
    void Click();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange();
    void ButtonToggled(int index, bool checked);

    QList<QRadioButton*> buttons_;
    int itemIndex_ = -1;
    bool settingFromCode_ = false;
};

#endif
