#include "DateEdit.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace {

// Its day above 12 shows which of the numbers is the day.
const QDate ExampleDate(1951, 12, 31);

QString FourDigitYears(QString format)
{
    // A two-digit year would put a subject born in 2005 into 1905.
    if (!format.contains(QLatin1String("yyyy"))) {
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    }
    return format;
}

QString OneDigitDayAndMonth(QString format)
{
    format.replace(QRegularExpression(QStringLiteral("(?<!d)dd(?!d)")), QStringLiteral("d"));
    format.replace(QRegularExpression(QStringLiteral("(?<!M)MM(?!M)")), QStringLiteral("M"));
    return format;
}

// The format as a Russian form writes it: "dd.MM.yyyy" is "ДД.ММ.ГГГГ".
QString FormatInLetters(QString format)
{
    format.replace(QLatin1Char('d'), QChar(0x0414));
    format.replace(QLatin1Char('M'), QChar(0x041C));
    format.replace(QLatin1Char('y'), QChar(0x0413));
    return format;
}

} // namespace

QLocale TDateEdit::SystemLocale()
{
    // With no locale configured the system offers only the C one; the station is Russian.
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::Russian, QLocale::Russia) : system;
}

TDateEdit::TDateEdit(const QLocale &locale, QWidget *parent)
    : QLineEdit(parent), Locale(locale),
      DisplayFormat(FourDigitYears(Locale.dateFormat(QLocale::ShortFormat))),
      InputFormat(OneDigitDayAndMonth(DisplayFormat)), Button(new QToolButton(this))
{
    Button->setObjectName(QStringLiteral("Button"));
    Button->setFocusPolicy(Qt::NoFocus);
    Button->setCursor(Qt::ArrowCursor);
    connect(Button, &QToolButton::clicked, this, &TDateEdit::DropDown);
    connect(this, &QLineEdit::textEdited, this, [this] { Entered = true; });
}

QCalendarWidget *TDateEdit::MakeCalendar()
{
    // Made on first use: building a calendar costs more than the whole rest of the start screen.
    auto *calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("Calendar"));
    calendar->setWindowFlags(Qt::Popup);
    // Month and day names in the field's language, not the system's.
    calendar->setLocale(Locale);
    const auto pick = [this, calendar](QDate date) {
        calendar->hide();
        SetDate(date);
        Entered = true;
        setFocus(Qt::PopupFocusReason);
    };
    connect(calendar, &QCalendarWidget::clicked, this, pick);
    connect(calendar, &QCalendarWidget::activated, this, pick);
    return calendar;
}

void TDateEdit::SetButtonGlyph(const QPixmap &strip)
{
    const int side = strip.height();
    QIcon icon;
    icon.addPixmap(strip.copy(0, 0, side, side), QIcon::Normal);
    icon.addPixmap(strip.copy(side, 0, side, side), QIcon::Disabled);
    Button->setIcon(icon);
    Button->setIconSize(QSize(side, side));
}

void TDateEdit::SetButtonWidth(int width)
{
    ButtonWidth = width;
    setTextMargins(0, 0, width, 0);
    PlaceButton();
}

QDate TDateEdit::Date() const
{
    return Locale.toDate(text().trimmed(), InputFormat);
}

void TDateEdit::SetDate(QDate date)
{
    setText(Locale.toString(date, DisplayFormat));
}

void TDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Only leaving for another control of the window counts, not for another window or the
    // calendar; a field that went out of view has nothing more to say.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason ||
        !isVisible() || text().trimmed().isEmpty()) {
        return;
    }
    const QDate date = Date();
    if (date.isValid()) {
        SetDate(date);
        return;
    }
    // Taken back at once, before the control that was to get the focus acts on the key or click
    // that moved it; the message waits until that event is done with.
    setFocus(Qt::OtherFocusReason);
    QMetaObject::invokeMethod(this, &TDateEdit::ReportInvalidDate, Qt::QueuedConnection);
}

void TDateEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    PlaceButton();
}

void TDateEdit::ReportInvalidDate()
{
    QMessageBox::critical(
        window(), window()->windowTitle(),
        QStringLiteral("Дата рождения «%1» введена неверно. Введите её в виде %2, например %3.")
            .arg(text(), FormatInLetters(DisplayFormat),
                 Locale.toString(ExampleDate, DisplayFormat)));
    // The keyboard comes back to the window, and into this field.
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void TDateEdit::DropDown()
{
    if (!Calendar) {
        Calendar = MakeCalendar();
    }
    const QDate date = Date();
    Calendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
    Calendar->adjustSize();
    QPoint below = mapToGlobal(QPoint(0, height()));
    const QRect screenArea = screen()->availableGeometry();
    if (below.y() + Calendar->height() > screenArea.bottom()) {
        below.setY(mapToGlobal(QPoint(0, 0)).y() - Calendar->height());
    }
    below.setX(qBound(screenArea.left(), below.x(), screenArea.right() - Calendar->width()));
    Calendar->setGeometry(QRect(below, Calendar->size()));
    Calendar->show();
    Calendar->setFocus(Qt::PopupFocusReason);
}

void TDateEdit::PlaceButton()
{
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    Button->setGeometry(width() - frame - ButtonWidth, frame, ButtonWidth, height() - 2 * frame);
}
