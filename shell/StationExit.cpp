#include "StationExit.h"

#include "Tirvaneunit.h"

#include <QKeyEvent>
#include <QWindow>

TStationExit::TStationExit(TForm1 &form) : Form(form) {}

bool TStationExit::eventFilter(QObject *watched, QEvent *event)
{
    // Seen by the application first, once per key at the window.
    if (event->type() != QEvent::KeyPress || watched != Form.windowHandle() ||
        static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape ||
        Form.Examination().Model().Stage != stFinished) {
        return false;
    }
    Form.close();
    return true;
}
