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

    // One of the panel's controls, or null for one it does not hold.
    QWidget *Control(TControl control) const;
    QLineEdit *Edit(TSubjectField field) const;
    QGroupBox *FieldGroup(TSubjectField field) const;
    void ClearPasswordChar();
    int SexItemIndex() const;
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
