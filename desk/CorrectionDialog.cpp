/*
 * Collects one correction to a subject's data and lets it through only when Check finds no
 * problem. Choosing a field runs FieldChosen, which shows the present value and the editor that
 * suits it; that and any later edit end in Check, which sets the message and the OK button. After
 * acceptance, Correction packs the entries with the account and the time. The model is held by
 * reference and must outlive the dialog.
 */
#include "CorrectionDialog.h"

#include "CorrectionsFile.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using CorrectionsCsv::TField;

TCorrectionDialog::TCorrectionDialog(const TExamModel &model, QWidget *parent)
    : QDialog(parent), Model(model), FieldBox(new QComboBox), OldValue(new QLabel),
      ValueEdit(new QLineEdit), SexBox(new QComboBox), ReasonEdit(new QLineEdit),
      Problem(new QLabel),
      Buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel))
{
    setObjectName(QStringLiteral("correction"));
    setWindowTitle(QStringLiteral("Исправление данных обследуемого"));
    FieldBox->setObjectName(QStringLiteral("field"));
    for (const TField field : {TField::Sex, TField::BirthDate, TField::Code, TField::Name}) {
        // The enum value travels as item data, so Field does not depend on the order or wording of
        // the entries.
        FieldBox->addItem(CorrectionsCsv::FieldShown(field), static_cast<int>(field));
    }
    OldValue->setObjectName(QStringLiteral("oldValue"));
    ValueEdit->setObjectName(QStringLiteral("newValue"));
    SexBox->setObjectName(QStringLiteral("newSex"));
    SexBox->addItem(QStringLiteral("мужской"), QStringLiteral("male"));
    SexBox->addItem(QStringLiteral("женский"), QStringLiteral("female"));
    ReasonEdit->setObjectName(QStringLiteral("reason"));
    ReasonEdit->setPlaceholderText(QStringLiteral("Например: пол перепутан при регистрации"));
    Problem->setObjectName(QStringLiteral("problem"));
    Buttons->setObjectName(QStringLiteral("buttons"));
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Исправить"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Поле"), FieldBox);
    form->addRow(QStringLiteral("Сейчас"), OldValue);
    form->addRow(QStringLiteral("Новое значение"), ValueEdit);
    form->addRow(QString(), SexBox);
    form->addRow(QStringLiteral("Причина"), ReasonEdit);
    form->addRow(Problem);
    form->addRow(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only after the boxes are filled: adding the first item moves the index from -1 to
    // 0, which would run the slots too early. That is why FieldChosen is called by hand below for
    // the first field.
    connect(FieldBox, &QComboBox::currentIndexChanged, this, &TCorrectionDialog::FieldChosen);
    connect(ValueEdit, &QLineEdit::textChanged, this, &TCorrectionDialog::Check);
    connect(SexBox, &QComboBox::currentIndexChanged, this, &TCorrectionDialog::Check);
    connect(ReasonEdit, &QLineEdit::textChanged, this, &TCorrectionDialog::Check);
    FieldChosen();
}

TField TCorrectionDialog::Field() const
{
    return static_cast<TField>(FieldBox->currentData().toInt());
}

// Reads whichever editor is in use. The sex comes from the item data and not from the Russian
// label; typed text loses its outer spaces, so blanks alone count as empty.
QString TCorrectionDialog::NewValue() const
{
    return Field() == TField::Sex ? SexBox->currentData().toString() : ValueEdit->text().trimmed();
}

void TCorrectionDialog::FieldChosen()
{
    const TField field = Field();
    const QString old = CorrectionsCsv::Value(field, Model);
    // This is -1 when the box does not offer the value on record; a sex like that is then shown as
    // it stands.
    const int sexShown = SexBox->findData(old);
    OldValue->setText(old.isEmpty() ? QStringLiteral("не указано")
                      : field == TField::Sex && sexShown >= 0 ? SexBox->itemText(sexShown)
                                                              : old);
    ValueEdit->setVisible(field != TField::Sex);
    SexBox->setVisible(field == TField::Sex);
    ValueEdit->setPlaceholderText(field == TField::BirthDate ? QStringLiteral("ГГГГ-ММ-ДД")
                                                             : QString());
    if (field == TField::Sex) {
        // The other sex is the correction there is to make.
        SexBox->setCurrentIndex(old == QLatin1String("male") ? 1 : 0);
    } else {
        ValueEdit->setText(old);
    }
    // Called outright, because setCurrentIndex and setText signal only a real change: going
    // between fields with equal contents would otherwise leave the former field's verdict.
    Check();
}

// Validity is tested first, then difference, then the reason, so one problem shows at a time. A
// valid birth date starts out equal to the old one and is refused as such; with male on record the
// box starts on female, and what is then wanted is the reason.
void TCorrectionDialog::Check()
{
    const TField field = Field();
    const QString value = NewValue();
    QString problem = CorrectionsCsv::Invalid(field, value);
    if (problem.isEmpty() && value == CorrectionsCsv::Value(field, Model)) {
        problem = QStringLiteral("новое значение совпадает с прежним");
    } else if (problem.isEmpty() && ReasonEdit->text().trimmed().isEmpty()) {
        problem = QStringLiteral("укажите причину исправления");
    }
    Problem->setText(problem);
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
}

// Checks nothing itself, so it is for use after acceptance. The old value is read from Model at
// the call, so it must be taken before the correction is applied there.
CorrectionsCsv::TCorrection TCorrectionDialog::Correction() const
{
    const TField field = Field();
    return {CorrectionsFile::Account(),
            QDateTime::currentDateTimeUtc().toString(Qt::ISODate),
            field,
            CorrectionsCsv::Value(field, Model),
            NewValue(),
            ReasonEdit->text().trimmed()};
}
