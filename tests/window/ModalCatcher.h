#pragma once

#include <QObject>
#include <QStringList>

// Answers every message box that opens while it lives: notes its text and closes it, as an
// operator pressing OK would.
class ModalCatcher : public QObject
{
public:
    ModalCatcher();

    QStringList Texts;
    QStringList Titles;

protected:
    void timerEvent(QTimerEvent *event) override;
};
