/*
 * Checks two facts recorded about where an examination came from: the checksum of the statements
 * and the system's time zone name. The checksum is compared with known SHA-256 values and then
 * between statement files that differ in their bytes but not in their texts. The time zone is read
 * through the TZ variable, which the test changes for the whole process and puts back.
 */
#include "Provenance.h"
#include "StatementFile.h"

#include <QTest>

namespace {

// 434 distinct statements in a statements file's bytes, lines ended by lineEnd.
QByteArray StatementsFile(const QByteArray &bom, const QByteArray &lineEnd, bool lastEnded)
{
    QByteArray bytes = bom;
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        bytes += "Утверждение для проверки номер " + QByteArray::number(n);
        // Without lastEnded the last statement ends with the file, and it must still count as the
        // same text.
        if (n < Resource::StatementCount || lastEnded) {
            bytes += lineEnd;
        }
    }
    return bytes;
}

} // namespace

class TestProvenance : public QObject
{
    Q_OBJECT

private slots:
    void checksum_isSha256OfTextsEachEndedByLineFeed();
    void checksum_sameTextsAgree_data();
    void checksum_sameTextsAgree();
    void timeZone_onlyIanaNames_data();
    void timeZone_onlyIanaNames();
};

void TestProvenance::checksum_isSha256OfTextsEachEndedByLineFeed()
{
    // sha256sum of a file holding "a\n" and of one holding "a\nб\n".
    QCOMPARE(TProvenance::StatementsChecksum({"a"}),
             QStringLiteral("87428fc522803d31065e7bce3cf03fe475096631e5e07bbd7a0fde60c4cf25c7"));
    QCOMPARE(TProvenance::StatementsChecksum({"a", "б"}),
             QStringLiteral("dfc7c7492cd3fd2564a951094a633ceacabaa60898a952a6ba5fd6304aa31c1b"));
}

void TestProvenance::checksum_sameTextsAgree_data()
{
    QTest::addColumn<QByteArray>("bom");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<bool>("lastEnded");
    QTest::newRow("CRLF") << QByteArray() << QByteArray("\r\n") << true;
    QTest::newRow("byte-order mark, CRLF")
        << QByteArray("\xEF\xBB\xBF") << QByteArray("\r\n") << true;
    QTest::newRow("last line not ended") << QByteArray() << QByteArray("\n") << false;
}

void TestProvenance::checksum_sameTextsAgree()
{
    QFETCH(QByteArray, bom);
    QFETCH(QByteArray, lineEnd);
    QFETCH(bool, lastEnded);
    const TOutcome<Resource::TStatements> canonical =
        Resource::ParseStatements(StatementsFile("", "\n", true));
    const TOutcome<Resource::TStatements> other =
        Resource::ParseStatements(StatementsFile(bom, lineEnd, lastEnded));
    // Both files must have parsed before the outcomes are dereferenced below.
    QVERIFY(canonical && other);
    QCOMPARE(TProvenance::StatementsChecksum(*other), TProvenance::StatementsChecksum(*canonical));

    // The counterpart: one full stop more in the last statement has to change the checksum, or
    // equal sums would prove little.
    std::vector<std::string> changed = *other;
    changed.back() += ".";
    QVERIFY(TProvenance::StatementsChecksum(changed) !=
            TProvenance::StatementsChecksum(*canonical));
}

void TestProvenance::timeZone_onlyIanaNames_data()
{
    QTest::addColumn<QByteArray>("tz");
    QTest::addColumn<QString>("name");
    QTest::newRow("area and city")
        << QByteArray("Europe/Moscow") << QStringLiteral("Europe/Moscow");
    QTest::newRow("not in Qt's list") << QByteArray("Etc/UTC") << QStringLiteral("Etc/UTC");
    QTest::newRow("UTC") << QByteArray("UTC") << QStringLiteral("UTC");
    // A valid TZ setting that gives an offset but names no zone, so the result is empty.
    QTest::newRow("a rule, not a name") << QByteArray("MSK-3") << QString();
    QTest::newRow("no such zone") << QByteArray("Europe/Atlantis") << QString();
}

void TestProvenance::timeZone_onlyIanaNames()
{
    QFETCH(QByteArray, tz);
    QFETCH(QString, name);
    // Kept apart from the value because qgetenv returns an empty array both for an unset variable
    // and for an empty one.
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    const QByteArray before = qgetenv("TZ");
    qputenv("TZ", tz);
    const QString zone = TProvenance::SystemTimeZone();
    // TZ is restored before the comparison, since a failing QCOMPARE returns from the function and
    // would leave the changed zone to later rows.
    if (wasSet) {
        qputenv("TZ", before);
    } else {
        qunsetenv("TZ");
    }
    QCOMPARE(zone, name);
}

QTEST_GUILESS_MAIN(TestProvenance)
#include "tst_provenance.moc"
