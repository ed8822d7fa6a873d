/*
 * Polls for an open message box on a timer, which keeps firing inside the box's own event loop
 * while the test waits.
 */
#include "ModalCatcher.h"

#include <QApplication>
#include <QMessageBox>

namespace {

constexpr int PollMs = 5;

} // namespace

ModalCatcher::ModalCatcher()
{
    startTimer(PollMs);
}

void ModalCatcher::timerEvent(QTimerEvent * /*event*/)
{
    // Other modal dialogs fail the cast and stay open.
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        Texts << box->text();
        Titles << box->windowTitle();
        box->done(QMessageBox::Ok);
    }
}
