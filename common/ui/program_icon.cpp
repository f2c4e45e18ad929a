/*
 * Looks the icon up in the theme, else uses the built-in resource copy.
 */
#include "program_icon.h"

#include <QApplication>

QIcon ProgramIcon()
{
    return QIcon::fromTheme(QStringLiteral("cw_velmo"), QIcon(QStringLiteral(":/icons/cw_velmo.png")));
}

void UseProgramIcon()
{
    QApplication::setWindowIcon(ProgramIcon());
}
