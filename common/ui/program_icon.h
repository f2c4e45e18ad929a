#ifndef COMMON_UI_PROGRAM_ICON_H
#define COMMON_UI_PROGRAM_ICON_H

#include <QIcon>

// The program's icon: the one installed in the icon theme ("cw_velmo", as the desktop entry names it), or
// the copy built into the program where no theme has it (a build tree, a prefix outside the theme's
// search path).
QIcon ProgramIcon();

// Made the icon of every window of the application.
void UseProgramIcon();

#endif
