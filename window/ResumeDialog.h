#pragma once

#include "Resumable.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

// Lists the unfinished records of the results folder for the operator to pick the one to go on
// with: code, start, statements answered, and the name as initials only, since anyone at the
// start screen may open the list. A record that cannot be read or cannot be taken up is listed with
// why, and cannot be picked. The list is empty, and says the folder is being read, until Show,
// which sets the property "read".
class TResumeDialog : public QDialog
{
    Q_OBJECT

public:
    TResumeDialog(const QString &folder, QWidget *parent);

    void Show(const std::vector<TUnfinished> &records);

    // The record picked; empty while none is.
    QString Path() const;

    // "Йорданова И.И." is "Й.И.И.": the first letter of every word, each with a full stop.
    static QString Initials(const QString &name);

private:
    QString Folder;
    QLabel *FolderLabel;
    QTreeWidget *Records;
    QPushButton *ResumeButton;
};
