/*
 * Shows modal warnings over a window; each call returns once its box is dismissed, and then
 * activates that window again.
 */
#include "CloseBox.h"

#include <QMessageBox>
#include <QPushButton>

bool AskToClose(QWidget &window, const QString &message)
{
    QMessageBox box(QMessageBox::Warning, window.windowTitle(),
                    message + QStringLiteral("\n\nЗакрыть программу?"), QMessageBox::NoButton,
                    &window);
    QPushButton *keep = box.addButton(QStringLiteral("Не закрывать"), QMessageBox::RejectRole);
    QPushButton *close = box.addButton(QStringLiteral("Закрыть"), QMessageBox::AcceptRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    window.activateWindow();
    // Esc and the box's own close button count as keep, so true needs a press of close.
    return box.clickedButton() == close;
}

void TellOperator(QWidget &window, const QString &message)
{
    QMessageBox box(QMessageBox::Warning, window.windowTitle(), message, QMessageBox::Ok, &window);
    box.exec();
    window.activateWindow();
}
