#pragma once

#include "Screen.h"

#include <QFrame>
#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class TDateEdit;
class TGlyphButton;

// The registration panel PaPassword: the sex choice with the date of birth, the code and name
// fields and the Enter and Esc buttons. The panel itself is the empty first screen; its controls
// come with Build, all hidden.
class TRegistrationPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TRegistrationPanel(QWidget *parent);

    void Build();

    // The stages of registration; see TScreen. The sex choice comes in view apart from the
    // switch to subject entry, since the About box's OK shows it too.
    void ShowSexChoice();
    void ShowSubjectEntry();
    void ShowSubjectFields();
    void AttendTo(TSubjectField field);

    QString FieldText(TSubjectField field) const;
    // True for the code and the name field.
    bool IsField(const QWidget *control) const;
    int SexIndex() const;
    std::optional<TDate> BirthDate() const;

signals:
    // A sex picked from the list or typed.
    void SexChanged();
    // Clicks of BtnEnter and BtnExit that count (see WidgetFactory::OnFocusedClick).
    void EnterClicked();
    void ExitClicked();

private:
    QGroupBox *CodeGroup = nullptr;
    QLineEdit *CodeEdit = nullptr;
    QGroupBox *NameGroup = nullptr;
    QLineEdit *NameEdit = nullptr;
    QGroupBox *gbSex = nullptr;
    QComboBox *cbSex = nullptr;
    TDateEdit *ceDateBurn = nullptr;
    TGlyphButton *BtnEnter = nullptr;
    TGlyphButton *BtnExit = nullptr;
};
