/*
 * Makes the window's controls with their place, font and colours set, loads its images from the Qt
 * resources, and ties hiding and clicking to the window's focus. The makers create a control
 * through Place and then style it; text colours all pass through SetTextColour, which changes a
 * widget's own palette. Nothing is kept between calls.
 */
#include "WidgetFactory.h"

#include "DesignFont.h"
#include "GlyphButton.h"
#include "OneLineValidator.h"
#include "Placing.h"

#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResource>
#include <QTextDocument>
#include <initializer_list>

namespace WidgetFactory {

namespace {

constexpr int MemoMargin = 1;

// The colour a control draws its text in, by the palette roles its kind uses for it; a disabled
// control keeps the toolkit's grey.
void SetTextColour(QWidget *widget, const QColor &colour,
                   std::initializer_list<QPalette::ColorRole> roles)
{
    // Starting from the widget's current palette keeps the roles not named here, such as a
    // background set earlier.
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role : roles) {
            palette.setColor(group, role, colour);
        }
    }
    widget->setPalette(palette);
}

} // namespace

void Hide(QWidget *control)
{
    QWidget *window = control->window();
    // The focus is read before hiding, because Qt passes it to another control as soon as the
    // focused one is hidden.
    const QWidget *focus = window->focusWidget();
    const bool holdsFocus = focus && (focus == control || control->isAncestorOf(focus));
    control->hide();
    if (holdsFocus) {
        window->setFocus(Qt::OtherFocusReason);
    }
}

void SetFontColour(QWidget *widget, const QColor &colour)
{
    // Group box captions are drawn with WindowText and edits with Text, so setting both serves
    // either kind.
    SetTextColour(widget, colour, {QPalette::WindowText, QPalette::Text});
}

void SetButtonFontColour(QWidget *button, const QColor &colour)
{
    SetTextColour(button, colour, {QPalette::ButtonText});
}

// Qt hands a box's font and palette down to its children, so a control inside that should look
// different must set its own.
void StyleCaption(QGroupBox *box, const QFont &font)
{
    box->setFont(font);
    SetFontColour(box, Maroon);
}

QGroupBox *CaptionedBox(QWidget *parent, const char *name, QRect geometry, const QString &caption,
                        const QFont &font)
{
    auto *box = Place<QGroupBox>(parent, name, geometry, caption);
    StyleCaption(box, font);
    return box;
}

QLineEdit *EditField(QWidget *parent, const char *name)
{
    // The field reaches x 321 and y 56 in its parent, so the box must be larger than that.
    auto *edit = Place<QLineEdit>(parent, name, QRect(16, 28, 305, 28));
    // setValidator does not take ownership, so the validator is given the field as its parent.
    edit->setValidator(new TOneLineValidator(edit));
    edit->setFont(DesignFont(SansSerif, 16));
    SetFontColour(edit, Qt::black);
    return edit;
}

QPlainTextEdit *Memo(QWidget *parent, const char *name, QRect geometry, const QFont &font,
                     const std::string &lines)
{
    auto *memo = Place<QPlainTextEdit>(parent, name, geometry);
    memo->setFont(font);
    memo->setReadOnly(true);
    memo->setTabChangesFocus(false);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines start at the edge as in a plain edit control: three lines of a statement fit.
    memo->document()->setDocumentMargin(MemoMargin);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, Qt::white);
    memo->setPalette(palette);
    SetFontColour(memo, Qt::black);
    // The text is read as UTF-8, and each newline in it starts a new line.
    memo->setPlainText(QString::fromStdString(lines));
    return memo;
}

TGlyphButton *GlyphButton(QWidget *parent, const char *name, QRect geometry, const QString &caption,
                          const QFont &font)
{
    auto *button = Place<TGlyphButton>(parent, name, geometry, caption);
    button->setFont(font);
    return button;
}

QPixmap Glyph(const char *name)
{
    // A name without a matching resource gives a null pixmap, not an error.
    return QPixmap(QStringLiteral(":/window/") + QLatin1String(name));
}

QIcon RawIcon()
{
    constexpr int side = 32;
    const QByteArray pixels =
        QResource(QStringLiteral(":/window/tirvane-32.rgba")).uncompressedData();
    // Exactly 32 * 32 * 4 = 4096 bytes are needed, as QImage would read past a shorter buffer; a
    // missing resource also ends here, with an empty icon.
    if (pixels.size() != side * side * 4) {
        return {};
    }
    // The image only refers to the bytes in pixels, which must therefore stay alive until the
    // pixmap is made.
    const QImage image(reinterpret_cast<const uchar *>(pixels.constData()), side, side,
                       QImage::Format_RGBA8888);
    return QIcon(QPixmap::fromImage(image));
}

void OnFocusedClick(TGlyphButton *button, QObject *context, std::function<void()> clicked)
{
    // The connection ends when context is destroyed, so clicked may use what lives as long as
    // context.
    QObject::connect(button, &QPushButton::clicked, context,
                     [button, clicked = std::move(clicked)] {
                         // Focus is checked at the moment of the click, so a click made by the
                         // program on an unfocused button is dropped too.
                         if (button->window()->focusWidget() == button) {
                             clicked();
                         }
                     });
}

} // namespace WidgetFactory
