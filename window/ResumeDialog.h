#pragma once

#include "Resumable.h"

#include <QDialog>
#include <vector>

class QPushButton;
class QTreeWidget;

// Lists the unfinished records of the results folder for the operator to pick the one to go on
// with. A record that cannot be read is listed with why, and cannot be picked.
class TResumeDialog : public QDialog
{
    Q_OBJECT

public:
    TResumeDialog(const QString &folder, const std::vector<TUnfinished> &records, QWidget *parent);

    // The record picked; empty while none is.
    QString Path() const;

private:
    QTreeWidget *Records;
    QPushButton *ResumeButton;
};
