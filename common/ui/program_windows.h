#ifndef COMMON_UI_PROGRAM_WINDOWS_H
#define COMMON_UI_PROGRAM_WINDOWS_H

#include <QList>
#include <QString>

class QAction;
class QWidget;

// What the windows of records/ and network/ need of the main window, which lies above them: it implements
// this, and they reach it through MainWindow() without knowing its class.
class MainWindowLink
{
public:
    virtual QString GetOwnCall() const = 0;   // the own call sign box's text
    virtual int GetRunMode() const = 0;       // the mode selector's item index
    virtual bool GetOfficialList() const = 0; // OfficialList
    virtual void SetRankingKind(int kind) = 0;
    virtual bool GetRoomIsJapanese() const = 0;
    virtual QString GetCommentScript() const = 0;
    // The "&Network" menu item of a ranking kind (20, 50 or 25), null for any other kind. Its trigger() runs
    // the command as a click would, which does nothing while the item is disabled.
    virtual QAction* NetworkRankingItem(int kind) const = 0;

protected:
    ~MainWindowLink() = default;
};

// The main window while it exists (the program's main form), else null.
MainWindowLink* MainWindow();

// The program's windows by their numbers, Form1 to Form13: a modal lock disables windows of other folders
// through these without naming their classes. The program sets each as it creates and destroys it.
void SetProgramWindow(int number, QWidget* window);
// The windows of the numbers given, in that order; a window that does not exist is null.
QList<QWidget*> ProgramWindows(const QList<int>& numbers);

#endif
