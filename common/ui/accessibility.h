#ifndef COMMON_UI_ACCESSIBILITY_H
#define COMMON_UI_ACCESSIBILITY_H

#include <QString>

class QAbstractItemView;
class QLabel;
class QWidget;
class UpDown;

// What a screen reader is told about the program's windows. The texts on screen stay as they are; these
// only give assistive technology the words that sighted users take from the layout.

// Names a control by what it is for the user, and describes it where its name alone does not say enough.
void NameControl(QWidget* control, const QString& name, const QString& description = {});

// Names a pair of arrows by what they change, and each arrow by which way: "<what> down" and "<what> up".
void NameArrows(UpDown* arrows, const QString& what);

// Ties a caption to the control it stands for (a labelled-by relation). The caption is made the control's
// buddy; captions carry no '&', so no mnemonic is added and none is changed. Caption and control are
// children of one parent, where assistive technology looks for a control's captions.
void TieCaption(QLabel* caption, QWidget* control);

// Speaks a message: the main window's announcer, a notification in its status area that assistive
// technology sees appear with one label inside that holds the message, so that screen readers speak it even
// while the focus stays elsewhere, show it on the braille line and keep it in their history of messages (a
// message the same as the one before is spoken again). Nothing shows on the screen; a window that is not
// shown, or a program that no assistive technology listens to, says nothing. Messages of other windows are
// said by the main window too (the window's own announcer where the main window is not shown). The message is said as
// it stands: it carries no punctuation a reader would spell out.
void Announce(QWidget* window, const QString& message);

// Gives a list its column headings as its description, after `lead` where there is one: Qt reports no
// captions of a list to assistive technology, and a reader says a list's description when the list is
// entered.
void DescribeColumns(QWidget* list, const QList<QLabel*>& headings, const QString& lead = {});

// The texts of the labels shown in a frame, in the order they were made: what a frame of captions and
// values reads as one message.
QString TextOf(QWidget* frame);

// The rows first .. last of a list were added: each is reported as a new child, carrying its text.
void ReportRowsAdded(QAbstractItemView* list, int first, int last);

// Windows as what they are (the main window a frame, the others dialogs, modal while they lock the main
// window), labels without text exposing nothing, and the announcers. Installed once, by the first window.
void InstallAccessibleKinds();

#endif
