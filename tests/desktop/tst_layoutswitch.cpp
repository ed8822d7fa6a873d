/*
 * Checks which key presses IsLayoutSwitch takes for the keyboard layout switch: left Alt and left
 * Shift together, in either order. The function gets the keycode of the key just pressed and the
 * modifiers reported with it, and each row pairs the two with the expected answer.
 */
#include "LayoutSwitch.h"

#include <QTest>

class TestLayoutSwitch : public QObject
{
    Q_OBJECT

private slots:
    void leftAltWithLeftShift_data();
    void leftAltWithLeftShift();
};

namespace {

// XKB keycodes.
constexpr quint32 LeftShift = 50, RightShift = 62, LeftAlt = 64, RightAlt = 108, LetterA = 38;

} // namespace

void TestLayoutSwitch::leftAltWithLeftShift_data()
{
    QTest::addColumn<quint32>("keycode");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("switches");
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    QTest::newRow("Shift pressed with Alt held") << LeftShift << alt << true;
    QTest::newRow("Alt pressed with Shift held") << LeftAlt << shift << true;
    // The pressed key's own modifier may be reported or not; both forms must give the same answer.
    QTest::newRow("the key's own modifier reported too") << LeftShift << (alt | shift) << true;
    QTest::newRow("Shift alone") << LeftShift << Qt::KeyboardModifiers() << false;
    // Alt reported with its own key does not stand in for the missing Shift.
    QTest::newRow("Alt alone") << LeftAlt << alt << false;
    QTest::newRow("right Shift") << RightShift << alt << false;
    QTest::newRow("right Alt") << RightAlt << shift << false;
    // One modifier more makes it another shortcut, so the match has to be exact.
    QTest::newRow("with Ctrl too") << LeftShift << (alt | Qt::ControlModifier) << false;
    QTest::newRow("with Super too") << LeftAlt << (shift | Qt::MetaModifier) << false;
    QTest::newRow("a letter with Alt and Shift") << LetterA << (alt | shift) << false;
}

void TestLayoutSwitch::leftAltWithLeftShift()
{
    QFETCH(quint32, keycode);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, switches);
    QCOMPARE(IsLayoutSwitch(keycode, modifiers), switches);
}

QTEST_GUILESS_MAIN(TestLayoutSwitch)
#include "tst_layoutswitch.moc"
