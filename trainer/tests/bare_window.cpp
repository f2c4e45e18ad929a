// The yardstick of the start-up benchmark: an empty Qt Widgets window of the main window's size, built
// with the same compiler, flags and Qt as cw_velmo. With "--edit" it holds one focused edit box, whose
// blinking caret is what a focused cw_velmo does while idle.
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(590, 299);
    if (argc > 1 && QByteArray(argv[1]) == "--edit") {
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(460, 270, 105, 24);
        edit->setFocus();
    }
    window.show();
    return QApplication::exec();
}
