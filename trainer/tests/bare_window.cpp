// The yardstick of the start-up benchmark: an empty Qt Widgets window of the main window's size, built
// with the same compiler, flags and Qt as cw_velmo.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(590, 299);
    window.show();
    return QApplication::exec();
}
