/*
 * Feeds made-up key presses to VirtualKey and compares the number each converts to with the
 * Windows virtual-key code expected. The rows of code_data supply the key, modifiers, text and
 * result, and Qt Test runs code once per row. A result of 0 is expected for keys that get no code,
 * such as Cyrillic letters.
 */
#include "VirtualKey.h"

#include <QKeyEvent>
#include <QTest>

class TestVirtualKey : public QObject
{
    Q_OBJECT

private slots:
    void code_data();
    void code();
};

void TestVirtualKey::code_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << "\r" << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << "\r" << 13;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << none << "\x1b" << 27;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << "" << 112;
    QTest::newRow("F2") << int(Qt::Key_F2) << none << "" << 113;
    QTest::newRow("0") << int(Qt::Key_0) << none << "0" << 48;
    QTest::newRow("1") << int(Qt::Key_1) << none << "1" << 49;
    // With Shift held the key arrives as the symbol, not the digit, yet the code stays that of the
    // digit key: ")" gives 48, just as "0" does.
    QTest::newRow("Shift+0") << int(Qt::Key_ParenRight) << shift << ")" << 48;
    QTest::newRow("Shift+1") << int(Qt::Key_Exclam) << shift << "!" << 49;
    // Only the keypad modifier differs from the plain "0" row, so it alone must move the result
    // from 48 to 96.
    QTest::newRow("keypad 0") << int(Qt::Key_0) << keypad << "0" << 96;
    QTest::newRow("keypad 1") << int(Qt::Key_1) << keypad << "1" << 97;
    QTest::newRow("keypad Home") << int(Qt::Key_Home) << keypad << "" << 36;
    QTest::newRow("A") << int(Qt::Key_A) << none << "a" << 65;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << none << "\t" << 9;
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << shift << "" << 9;
    // Keys whose Qt codes end in the byte of a digit must not pass for one.
    QTest::newRow("Cyrillic А") << 0x0410 << none << "а" << 0;
    // 0x0430 ends in the byte 0x30, which is 48, the code of "0"; 0x0431 below ends in 0x31, which
    // is 49. Cutting the key down to a byte would give those numbers instead of 0.
    QTest::newRow("Cyrillic а, lower case") << 0x0430 << none << "а" << 0;
    QTest::newRow("Cyrillic б, lower case") << 0x0431 << none << "б" << 0;
    QTest::newRow("Hangul") << int(Qt::Key_Hangul) << none << "" << 0;
    QTest::newRow("Shift+3, Russian") << 0x2116 << shift << "№" << 0;
}

void TestVirtualKey::code()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(int, code);

    const QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QCOMPARE(int(VirtualKey(event)), code);
}

QTEST_MAIN(TestVirtualKey)
#include "tst_virtualkey.moc"
