// The floor any Qt Widgets program pays here: one empty maximized window.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.showMaximized();
    return app.exec();
}
