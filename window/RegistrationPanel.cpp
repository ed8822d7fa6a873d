/*
 * Builds the registration controls and reads back what was entered in them. The constructor makes
 * only a bare frame; Build creates the controls, and the methods that show, focus or read them use
 * the pointers it sets, so it has to come first. The stage methods then bring the groups into view
 * and turn the two login fields into code and name, while choices and clicks leave as signals.
 */
#include "RegistrationPanel.h"

#include "DateEdit.h"
#include "DesignFont.h"
#include "GlyphButton.h"
#include "Placing.h"
#include "WidgetFactory.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

using namespace WidgetFactory;

namespace {

constexpr int DateButtonWidth = 24;
const QDate DesignBirthDate(1951, 11, 11);
const QString CaptionSubjectCode = QStringLiteral("Введите код обследуемого");
const QString CaptionSubjectName = QStringLiteral("Введите Фамилию И.О. обследуемого");

} // namespace

TRegistrationPanel::TRegistrationPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PaPassword"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
}

// To be run once, since a second run would make a second set of controls. Qt's default tab order
// follows creation, so moving these blocks changes where Tab goes: code, name, sex, date, Enter,
// Esc.
void TRegistrationPanel::Build()
{
    const QFont font = DesignFont(SansSerif, 16);

    // The fields start out as a login screen's user and password: EditUser takes the subject's
    // code, EditPassword the subject's name, unmasked once registration begins.
    CodeGroup = CaptionedBox(this, "GroupBoxUser", QRect(303, 208, 338, 73),
                             QStringLiteral("Введите имя пользователя"), font);
    CodeEdit = EditField(CodeGroup, "EditUser");
    CodeEdit->setMaxLength(MaxSubjectCodeLength);
    NameGroup = CaptionedBox(this, "GroupBoxPasswrd", QRect(303, 296, 338, 73),
                             QStringLiteral("Введите пароль"), font);
    NameEdit = EditField(NameGroup, "EditPassword");
    NameEdit->setMaxLength(MaxSubjectNameLength);
    NameEdit->setEchoMode(QLineEdit::Password);
    NameEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

    gbSex = CaptionedBox(this, "gbSex", QRect(303, 120, 338, 73),
                         QStringLiteral("Укажите пол обследуемого"), font);
    cbSex = Place<QComboBox>(gbSex, "cbSex", QRect(26, 30, 137, 28));
    cbSex->setFont(font);
    SetFontColour(cbSex, Qt::black);
    cbSex->setEditable(true);
    // What is typed stays text: the list keeps its two items.
    cbSex->setInsertPolicy(QComboBox::NoInsert);
    cbSex->addItems({QStringLiteral("Мужской"), QStringLiteral("Женский")});
    for (int i = 0; i < cbSex->count(); ++i) {
        cbSex->setItemData(i, QSize(0, 20), Qt::SizeHintRole);
    }
    // Clearing the index also clears the edit text, so the prompt has to be set after it. The
    // prompt matches no item, which makes SexIndex return -1 until a sex is chosen.
    cbSex->setCurrentIndex(-1);
    cbSex->setEditText(QStringLiteral("Выбрать пол"));
    connect(cbSex, &QComboBox::activated, this, &TRegistrationPanel::SexChanged);
    connect(cbSex->lineEdit(), &QLineEdit::textEdited, this, &TRegistrationPanel::SexChanged);

    ceDateBurn =
        Place<TDateEdit>(gbSex, "ceDateBurn", QRect(179, 30, 137, 28), TDateEdit::SystemLocale());
    ceDateBurn->setFont(font);
    SetFontColour(ceDateBurn, Qt::black);
    ceDateBurn->SetButtonWidth(DateButtonWidth);
    ceDateBurn->SetButtonGlyph(Glyph("calendar.png"));
    ceDateBurn->SetDate(DesignBirthDate);

    BtnEnter = GlyphButton(this, "BtnEnter", QRect(272, 408, 145, 33),
                           QStringLiteral("Enter - Ввод"), font);
    BtnEnter->SetGlyph(Glyph("enter.png"));
    BtnEnter->SetSpacing(12);
    OnFocusedClick(BtnEnter, this, [this] { emit EnterClicked(); });
    BtnExit =
        GlyphButton(this, "BtnExit", QRect(528, 408, 145, 33), QStringLiteral("Esc - Выход"), font);
    BtnExit->SetGlyph(Glyph("exit.png"));
    BtnExit->SetSpacing(8);
    OnFocusedClick(BtnExit, this, [this] { emit ExitClicked(); });

    // The edit fields, the sex list and the date lie inside the groups and disappear with them.
    for (QWidget *hidden :
         std::initializer_list<QWidget *>{CodeGroup, NameGroup, gbSex, BtnEnter, BtnExit}) {
        hidden->hide();
    }
}

void TRegistrationPanel::ShowSexChoice()
{
    gbSex->show();
}

void TRegistrationPanel::ShowSubjectEntry()
{
    NameEdit->setEchoMode(QLineEdit::Normal);
    NameEdit->clear();
    CodeEdit->clear();
    AttendTo(TSubjectField::Code);
    CodeGroup->setTitle(CaptionSubjectCode);
    NameGroup->setTitle(CaptionSubjectName);
}

void TRegistrationPanel::ShowSubjectFields()
{
    for (QWidget *control :
         std::initializer_list<QWidget *>{CodeGroup, NameGroup, BtnExit, BtnEnter}) {
        control->show();
    }
}

// Does nothing for a field that is hidden or disabled within the window. While CodeGroup is still
// hidden, the call in ShowSubjectEntry therefore leaves the focus where it was.
void TRegistrationPanel::AttendTo(TSubjectField field)
{
    QLineEdit *edit = field == TSubjectField::Code ? CodeEdit : NameEdit;
    if (edit->isVisibleTo(window()) && edit->isEnabledTo(window())) {
        edit->setFocus(Qt::OtherFocusReason);
    }
}

QString TRegistrationPanel::FieldText(TSubjectField field) const
{
    return (field == TSubjectField::Code ? CodeEdit : NameEdit)->text();
}

// Before Build both fields are null, so without the first test a null control would pass for a
// field.
bool TRegistrationPanel::IsField(const QWidget *control) const
{
    return control && (control == CodeEdit || control == NameEdit);
}

// Gives 0 for "Мужской", 1 for "Женский" and -1 for other text. The match is exact and
// case-sensitive: "мужской" left in the box gives -1.
int TRegistrationPanel::SexIndex() const
{
    // The item the box shows, whether picked from the list or typed in full.
    return cbSex->findText(cbSex->currentText());
}

// A valid date alone is not enough: the field starts out on DesignBirthDate, so it must also
// report a date as entered.
std::optional<TDate> TRegistrationPanel::BirthDate() const
{
    const QDate date = ceDateBurn->Date();
    if (!ceDateBurn->IsEntered() || !date.isValid()) {
        return std::nullopt;
    }
    return TDate{date.year(), date.month(), date.day()};
}
