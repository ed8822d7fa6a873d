/*
 * Checks which key presses a station must swallow because they would lead away from the program.
 * Each row gives a virtual-key code, the state of Alt, Ctrl and Win, and the expected answer; the
 * test passes the first four to TakesAwayFromStation and compares. No keyboard hook or window is
 * involved, so the decision is tested by itself.
 */
#include "StationKeys.h"

#include <QTest>

class TestStationKeys : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
};

namespace {

// Windows virtual-key codes.
constexpr std::uint32_t Tab = 0x09, Enter = 0x0D, Shift = 0x10, Control = 0x11, Alt = 0x12,
                        Escape = 0x1B, Space = 0x20, LeftWin = 0x5B, RightWin = 0x5C, Apps = 0x5D,
                        F1 = 0x70, F4 = 0x73, Digit0 = 0x30, Digit1 = 0x31, LetterD = 0x44,
                        LetterL = 0x4C, Delete = 0x2E;

} // namespace

// The values of a row follow the order of the columns: key, alt, ctrl, win, swallowed.
void TestStationKeys::keys_data()
{
    QTest::addColumn<uint>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("win");
    QTest::addColumn<bool>("swallowed");

    // Away from the station.
    QTest::newRow("left Win") << uint(LeftWin) << false << false << false << true;
    QTest::newRow("right Win") << uint(RightWin) << false << false << false << true;
    QTest::newRow("Win held: Win+D") << uint(LetterD) << false << false << true << true;
    QTest::newRow("Win held: Win+Tab") << uint(Tab) << false << false << true << true;
    QTest::newRow("Alt+Tab") << uint(Tab) << true << false << false << true;
    // An added Ctrl does not free Alt+Tab.
    QTest::newRow("Ctrl+Alt+Tab") << uint(Tab) << true << true << false << true;
    QTest::newRow("Alt+Esc") << uint(Escape) << true << false << false << true;
    QTest::newRow("Ctrl+Esc") << uint(Escape) << false << true << false << true;
    QTest::newRow("Alt+F4") << uint(F4) << true << false << false << true;
    // The program's own.
    QTest::newRow("Esc") << uint(Escape) << false << false << false << false;
    QTest::newRow("Enter") << uint(Enter) << false << false << false << false;
    QTest::newRow("F1") << uint(F1) << false << false << false << false;
    QTest::newRow("0") << uint(Digit0) << false << false << false << false;
    QTest::newRow("1") << uint(Digit1) << false << false << false << false;
    QTest::newRow("Tab") << uint(Tab) << false << false << false << false;
    // Tab is swallowed with Alt but not with Ctrl, so the rule has to look at which modifier is
    // held, not whether there is one.
    QTest::newRow("Ctrl+Tab") << uint(Tab) << false << true << false << false;
    QTest::newRow("F4") << uint(F4) << false << false << false << false;
    QTest::newRow("Ctrl+F4") << uint(F4) << false << true << false << false;
    // A modifier pressed alone comes with its own flag set and must still pass, so the flag by
    // itself is no reason to swallow.
    QTest::newRow("Alt alone") << uint(Alt) << true << false << false << false;
    QTest::newRow("Ctrl alone") << uint(Control) << false << true << false << false;
    QTest::newRow("Shift alone") << uint(Shift) << false << false << false << false;
    // The system menu, whose minimize and close the window refuses.
    QTest::newRow("Alt+Space") << uint(Space) << true << false << false << false;
    QTest::newRow("menu key") << uint(Apps) << false << false << false << false;
    QTest::newRow("letter L") << uint(LetterL) << false << false << false << false;
    // Ctrl+Alt+Del is the system's: the station guide covers it by policy.
    QTest::newRow("Ctrl+Alt+Del") << uint(Delete) << true << true << false << false;
}

void TestStationKeys::keys()
{
    QFETCH(uint, key);
    QFETCH(bool, alt);
    QFETCH(bool, ctrl);
    QFETCH(bool, win);
    QFETCH(bool, swallowed);
    // The braces fill the argument by position; the three flags are all bool, so swapping two
    // would compile and test the wrong combination.
    QCOMPARE(TakesAwayFromStation({key, alt, ctrl, win}), swallowed);
}

QTEST_GUILESS_MAIN(TestStationKeys)
#include "tst_stationkeys.moc"
