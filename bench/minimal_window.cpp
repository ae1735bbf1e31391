// The start-up benchmark's yardstick: a Qt Widgets program that shows one empty window.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.showMaximized();
    return QApplication::exec();
}
