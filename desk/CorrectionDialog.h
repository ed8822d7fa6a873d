#pragma once

#include "CorrectionsCsv.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// One correction of what the operator typed at registration: the field, its new value and why.
// Accepted only with a value the field may hold, other than the one it holds, and a reason.
class TCorrectionDialog : public QDialog
{
    Q_OBJECT

public:
    // model: the subject as it stands, corrections so far applied.
    explicit TCorrectionDialog(const TExamModel &model, QWidget *parent = nullptr);

    // What was entered, made now by this system's account.
    CorrectionsCsv::TCorrection Correction() const;

private:
    CorrectionsCsv::TField Field() const;
    QString NewValue() const;
    void FieldChosen();
    void Check();

    const TExamModel &Model;
    QComboBox *FieldBox;
    QLabel *OldValue;
    QLineEdit *ValueEdit;
    QComboBox *SexBox;
    QLineEdit *ReasonEdit;
    QLabel *Problem;
    QDialogButtonBox *Buttons;
};
