#ifndef COMMON_UI_PROGRAM_STYLE_H
#define COMMON_UI_PROGRAM_STYLE_H

// The style of every window: the platform's own widget style, with group boxes and edit boxes of the program's
// own (group-box frames and titles where the windows' fixed coordinates expect them; edit boxes that select
// their text on entry), and one piece of start-up work put off. A menu bar makes its overflow button at once and asks
// the style for that button's icon, and reading the icon's picture loads every image-format plugin (a few milliseconds,
// while the main window is being built). The windows are fixed in size and their menus fit, so the button does not
// show; its icon is read the first time it is drawn, if ever. Made the application's style once, before the first
// window builds its controls; later calls keep it.
void UseProgramStyle();

#endif
