#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QString>
#include <functional>
#include <string>

class QGroupBox;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QWidget;
class TGlyphButton;

// The main window's typefaces and the makers of its controls as the design draws them.
namespace WidgetFactory {

inline const QString SansSerif = QStringLiteral("MS Sans Serif");
inline const QString Arial = QStringLiteral("Arial");
inline const QString TimesNewRoman = QStringLiteral("Times New Roman");
inline const QString CourierNew = QStringLiteral("Courier New");
// Captions and the advance button.
inline const QColor Maroon(0x80, 0x00, 0x00);
// The chosen answer, the others, and the closing lines.
inline const QColor Red(0xFF, 0x00, 0x00);
inline const QColor Black(0x00, 0x00, 0x00);
inline const QColor Blue(0x00, 0x00, 0xFF);

// Hides the control. When it or a control in it held the focus, the window itself takes the
// focus rather than the next control, so that no hidden stage keeps the keys.
void Hide(QWidget *control);

// Captions of group boxes and the lines of edits and memos.
void SetFontColour(QWidget *widget, const QColor &colour);
void SetButtonFontColour(QWidget *button, const QColor &colour);

// A group box's caption in the font and the design's maroon.
void StyleCaption(QGroupBox *box, const QFont &font);
QGroupBox *CaptionedBox(QWidget *parent, const char *name, QRect geometry, const QString &caption,
                        const QFont &font);
// A one-line edit field filling its group box.
QLineEdit *EditField(QWidget *parent, const char *name);
// A read-only memo on white that keeps Tab, holding lines.
QPlainTextEdit *Memo(QWidget *parent, const char *name, QRect geometry, const QFont &font,
                     const std::string &lines);
TGlyphButton *GlyphButton(QWidget *parent, const char *name, QRect geometry, const QString &caption,
                          const QFont &font);
// One of the window's button glyphs, by file name.
QPixmap Glyph(const char *name);
// The window icon from raw pixels: decoding an image file would first load every image format
// plugin installed.
QIcon RawIcon();

// Runs clicked on a click of the button once it holds its window's focus: a field that keeps
// the focus, as the date field does with a wrong date, stops it.
void OnFocusedClick(TGlyphButton *button, QObject *context, std::function<void()> clicked);

} // namespace WidgetFactory
