#include "WindowRig.h"

#include "Resource.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

WindowRig::WindowRig(TRecorder *recorder)
    : Statements(Resource::Statements()), Form(Desktop, Clock, Statements, recorder),
      AboutBox(Form.About())
{
}

bool WindowRig::Show()
{
    Form.show();
    // What the first screen does not show is built once it is painted.
    return QTest::qWaitForWindowActive(&Form) &&
           QTest::qWaitFor([this] { return Find("paTest") != nullptr; });
}

namespace {

QWindow *KeyboardWindow()
{
    if (QWidget *popup = QApplication::activePopupWidget()) {
        return popup->windowHandle();
    }
    return QGuiApplication::focusWindow();
}

} // namespace

void WindowRig::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(KeyboardWindow(), key, modifiers);
}

void WindowRig::Type(const QString &text)
{
    // keyClicks would trip over Cyrillic text.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, KeyboardWindow(), Qt::Key(c.toUpper().unicode()),
                            QString(c), Qt::NoModifier);
    }
}

void WindowRig::Click(QWidget *control)
{
    QWidget *window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      control->mapTo(window, control->rect().center()));
}

bool WindowRig::PickSex(int index)
{
    auto *cbSex = Find<QComboBox>("cbSex");
    QStyleOptionComboBox option;
    option.initFrom(cbSex);
    option.editable = true;
    const QRect arrow = cbSex->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxArrow, cbSex);
    QTest::mouseClick(Form.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      cbSex->mapTo(&Form, arrow.center()));
    QAbstractItemView *list = cbSex->view();
    if (!QTest::qWaitForWindowExposed(list->window())) {
        return false;
    }
    const QRect item = list->visualRect(cbSex->model()->index(index, 0));
    QWidget *popup = list->window();
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      list->viewport()->mapTo(popup, item.center()));
    return !list->window()->isVisible();
}

QStringList WindowRig::Showing()
{
    static const char *const controls[] = {
        "PaPassword", "gbSex",           "cbSex",          "ceDateBurn",     "GroupBoxUser",
        "EditUser",   "GroupBoxPasswrd", "EditPassword",   "BtnEnter",       "BtnExit",
        "paTest",     "gbInstr",         "mInstruction",   "bbTest",         "gbQuestions",
        "mQuestion",  "gbAnswer",        "AnswerButtons1", "AnswerButtons0", "sbEnterTask",
        "StatusBar1"};
    QStringList showing;
    for (const char *name : controls) {
        const QWidget *control = Find(name);
        if (control && control->isVisible()) {
            showing << QLatin1String(name);
        }
    }
    return showing;
}

QString WindowRig::Focus() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && focus != &Form ? focus->objectName() : QString();
}

QString WindowRig::StatusText(int panel)
{
    return Find<QLabel>(qPrintable(QStringLiteral("StatusBar1Panel%1").arg(panel)))->text();
}

int PixelsOfColour(QWidget *control, const QColor &colour)
{
    const QImage image = control->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
        }
    }
    return count;
}
