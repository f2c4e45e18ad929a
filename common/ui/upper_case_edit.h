#ifndef COMMON_UI_UPPER_CASE_EDIT_H
#define COMMON_UI_UPPER_CASE_EDIT_H

#include <QLineEdit>

// A single-line edit box that shows the letters the user types or pastes (keys, the context menu, the
// middle button) in upper case. A text set from code keeps its case. Input-method composition is off
// unless switched on; the box takes no drops.
class UpperCaseEdit : public QLineEdit
{
    Q_OBJECT

public:
    UpperCaseEdit(QWidget* parent, const QRect& geometry);

    void SetInputMethodEnabled(bool enabled);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PasteUpper(bool fromSelection);
};

#endif
