// The floor any Qt Widgets program that shows text pays here: one maximized window with one line
// in the fonts the program's window uses.
#include "DesignFont.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    auto *line = new QLabel(QStringLiteral("Укажите пол обследуемого"), &window);
    line->setObjectName(QStringLiteral("line"));
    line->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 16));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(line);
    window.showMaximized();
    return app.exec();
}
