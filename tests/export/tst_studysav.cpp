/*
 * Checks that StudySav::Cut shortens a text to a limit counted in UTF-8 bytes, not letters, and
 * ends on a whole character. A table of short samples covers characters of one to four bytes; the
 * built-in statements then go through the same cut at MaxLabelBytes.
 */
#include "StudySav.h"

#include <QStringDecoder>
#include <QTest>

class TestStudySav : public QObject
{
    Q_OBJECT

private slots:
    void cut_endsOnACharacterBoundary_data();
    void cut_endsOnACharacterBoundary();
    void cut_everyBuiltInStatementFitsTheLabelLimit();
};

void TestStudySav::cut_endsOnACharacterBoundary_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("cut");

    QTest::newRow("short enough") << "Да" << 4 << "Да";
    QTest::newRow("Latin") << "abcdef" << 4 << "abcd";
    // Two bytes a letter: the fifth byte is the first half of the third letter.
    QTest::newRow("Cyrillic, limit inside a letter") << "абвгд" << 5 << "аб";
    QTest::newRow("Cyrillic, limit after a letter") << "абвгд" << 6 << "абв";
    QTest::newRow("three bytes") << "a€€" << 6 << "a€";
    QTest::newRow("four bytes") << "a😀b" << 4 << "a";
}

void TestStudySav::cut_endsOnACharacterBoundary()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, cut);

    // Half a letter left at the end would decode to a replacement character and so differ from the
    // expected text.
    QCOMPARE(QString::fromUtf8(StudySav::Cut(text, limit)), cut);
}

void TestStudySav::cut_everyBuiltInStatementFitsTheLabelLimit()
{
    for (const std::string &statement : Resource::Statements()) {
        const QString text = QString::fromStdString(statement);
        // A UTF-8 character takes at most four bytes, so a cut that drops only what does not fit
        // ends at most three bytes below the limit. The last check in the loop rests on this.
        const QByteArray cut = StudySav::Cut(text, StudySav::MaxLabelBytes);
        QVERIFY(cut.size() <= StudySav::MaxLabelBytes);
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(cut);
        QVERIFY(!utf8.hasError());
        QVERIFY(text.startsWith(decoded));
        // Only what does not fit is left out.
        QVERIFY(cut.size() == static_cast<qsizetype>(statement.size()) ||
                cut.size() > StudySav::MaxLabelBytes - 4);
    }
}

QTEST_GUILESS_MAIN(TestStudySav)
#include "tst_studysav.moc"
