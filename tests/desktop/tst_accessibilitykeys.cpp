/*
 * Checks that WithoutHotkeys clears the hotkey bit of four accessibility features and leaves their
 * other bits, and that ParseSaved takes back what SavedText writes and refuses other text. A
 * feature's flags are optional: an empty value means the system did not tell of it, which must
 * stay distinct from flags of 0. The data functions feed their rows to the test function of the
 * same name.
 */
#include "AccessibilityKeys.h"

#include <QTest>

class TestAccessibilityKeys : public QObject
{
    Q_OBJECT

private slots:
    void withoutHotkeys_keepsTheFeaturesAsTheyAre();
    void saved_readBackAsWritten_data();
    void saved_readBackAsWritten();
    void saved_otherTextRefused_data();
    void saved_otherTextRefused();
};

namespace {

// The features' own flags: on (bit 0), available (bit 1), the hotkey active (bit 2), its
// confirmation (bit 3), its sound (bit 4).
constexpr std::uint32_t On = 0x1, Available = 0x2, Hotkey = 0x4, Confirm = 0x8, Sound = 0x10;

} // namespace

void TestAccessibilityKeys::withoutHotkeys_keepsTheFeaturesAsTheyAre()
{
    // All four start at 0x1E, so with the hotkey bit 0x4 cleared 0x1A is expected.
    const TAccessibilityFlags windowsDefaults{
        Available | Hotkey | Confirm | Sound, Available | Hotkey | Confirm | Sound,
        Available | Hotkey | Confirm | Sound, Available | Hotkey | Confirm | Sound};
    const TAccessibilityFlags silenced = WithoutHotkeys(windowsDefaults);
    for (const auto &flags :
         {silenced.StickyKeys, silenced.FilterKeys, silenced.ToggleKeys, silenced.HighContrast}) {
        QCOMPARE(*flags, Available | Confirm | Sound);
    }
    // A feature the user has on stays on; one the system did not tell of stays untold.
    const TAccessibilityFlags inUse{On | Available | Hotkey, std::nullopt, Available, On};
    const TAccessibilityFlags kept{On | Available, std::nullopt, Available, On};
    QVERIFY(WithoutHotkeys(inUse) == kept);
}

void TestAccessibilityKeys::saved_readBackAsWritten_data()
{
    QTest::addColumn<std::uint32_t>("sticky");
    QTest::addColumn<bool>("filterTold");
    QTest::newRow("all four told") << (Available | Hotkey) << true;
    // With all 32 bits set, the largest value must come through the text without loss.
    QTest::newRow("one not told") << std::uint32_t(0xFFFFFFFF) << false;
}

void TestAccessibilityKeys::saved_readBackAsWritten()
{
    QFETCH(std::uint32_t, sticky);
    QFETCH(bool, filterTold);
    // The third feature is told as 0 while the second may be untold, so the text has to keep the
    // two apart.
    const TAccessibilityFlags flags{
        sticky, filterTold ? std::optional<std::uint32_t>(0x7E) : std::nullopt, 0u, Hotkey};
    const std::optional<TAccessibilityFlags> read = ParseSaved(SavedText(flags));
    // Ends the test on a refusal, before an empty optional would be dereferenced.
    QVERIFY(read);
    QVERIFY(*read == flags);
}

void TestAccessibilityKeys::saved_otherTextRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("an unknown name") << QByteArray("MouseKeys=0x00000004\n");
    QTest::newRow("a name twice") << QByteArray("StickyKeys=0x00000004\nStickyKeys=0x00000000\n");
    QTest::newRow("no value") << QByteArray("StickyKeys\n");
    QTest::newRow("not hexadecimal") << QByteArray("StickyKeys=0x0000000G\n");
    QTest::newRow("too short") << QByteArray("StickyKeys=0x4\n");
    // Both entries are well formed by themselves, so the refusal can come from the empty line
    // alone.
    QTest::newRow("a blank line") << QByteArray("StickyKeys=0x00000004\n\nFilterKeys=0x00000004\n");
    QTest::newRow("a name that only begins so") << QByteArray("StickyKeysX=0x00000004\n");
}

void TestAccessibilityKeys::saved_otherTextRefused()
{
    QFETCH(QByteArray, text);
    QVERIFY(!ParseSaved(text.toStdString()));
}

QTEST_GUILESS_MAIN(TestAccessibilityKeys)
#include "tst_accessibilitykeys.moc"
