// Writes a picture of the main window as it opens on a first start (an empty working folder) to the
// file named by its argument, for the README.
#include "main_window.h"
#include "program.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: main_window_screenshot OUTPUT.png\n");
        return 2;
    }
    QApplication application(argc, argv);
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    CreateWindows();
    Form1->show();
    QApplication::processEvents();
    const bool saved = Form1->grab().save(output);
    DestroyWindows();
    return saved ? 0 : 1;
}
