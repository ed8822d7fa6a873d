#pragma once

#include <QDate>
#include <QLineEdit>
#include <QLocale>

class QCalendarWidget;
class QToolButton;

// A date field with a button that drops down a calendar. Dates are typed and shown in the
// system's short date format with a four-digit year. When the focus leaves the field for another
// control and its text is not a date, it says so in a message box and takes the focus back;
// a date is rewritten in the format.
class TDateEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TDateEdit(const QLocale &locale, QWidget *parent = nullptr);

    // The system's locale; Russian where none is configured.
    static QLocale SystemLocale();

    // A strip of two square images side by side: the button's glyph enabled, then disabled.
    void SetButtonGlyph(const QPixmap &strip);
    void SetButtonWidth(int width);

    // Invalid when the text is not a date.
    QDate Date() const;
    void SetDate(QDate date);
    // Whether the operator has typed in the field or picked a date in its calendar: a date set
    // by the program alone is a suggestion, not something the operator said.
    bool IsEntered() const { return Entered; }

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ReportInvalidDate();
    void DropDown();
    QCalendarWidget *MakeCalendar();
    void PlaceButton();

    QLocale Locale;
    QString DisplayFormat;
    // As DisplayFormat, but a day or month may be typed with one digit.
    QString InputFormat;
    QToolButton *Button;
    QCalendarWidget *Calendar = nullptr;
    int ButtonWidth = 0;
    bool Entered = false;
};
