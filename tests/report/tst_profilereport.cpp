/*
 * Checks how many pages the profile report takes as a scoring key grows. A key with the wanted
 * number of scales is built as text and parsed, a complete record is scored with it, and the same
 * profile is drawn as PDF and as PNG, which must agree on the pages.
 */
#include "ProfileReport.h"
#include "RecordFixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

namespace {

// A key of count scales of two statements each, with a norm for women.
Scoring::TScaleKey KeyOf(int count)
{
    std::string text = "key;K\nversion;1\n";
    for (int i = 1; i <= count; ++i) {
        // Scale i takes statements i and i + 200, for example 120 and 320. Up to 200 scales, no
        // statement is used twice.
        const std::string id = "S" + std::to_string(i);
        text += "scale;" + id + ";Шкала " + std::to_string(i) + "\nyes;" + id + ";" +
                std::to_string(i) + " " + std::to_string(i + 200) + "\nnorm;" + id +
                ";female;;1;0,8\n";
    }
    const Scoring::TKeyFile file = Scoring::ParseScaleKey(text);
    if (!file.Faults.empty()) {
        // A refused key is a mistake in this helper, so the run stops here.
        qFatal("key refused");
    }
    return file.Key;
}

} // namespace

class TestProfileReport : public QObject
{
    Q_OBJECT

private slots:
    void report_isOnePageUnlessTheScalesNeedMore_data();
    void report_isOnePageUnlessTheScalesNeedMore();
};

void TestProfileReport::report_isOnePageUnlessTheScalesNeedMore_data()
{
    QTest::addColumn<int>("scales");
    QTest::addColumn<int>("pages");
    QTest::newRow("one scale") << 1 << 1;
    QTest::newRow("ten") << 10 << 1;
    QTest::newRow("forty: the table goes on") << 40 << 2;
    QTest::newRow("a hundred and twenty") << 120 << 4;
}

void TestProfileReport::report_isOnePageUnlessTheScalesNeedMore()
{
    QFETCH(int, scales);
    QFETCH(int, pages);
    const TExamModel model = RecordAfter(Resource::StatementCount);
    const Scoring::TProfile profile = Scoring::Score(model, KeyOf(scales));
    QString error;
    const QByteArray pdf = ProfileReport::Pdf(profile, model, TestProvenance(), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Counts the page objects. The word boundary leaves out /Type /Pages, the node that groups
    // them.
    static const QRegularExpression page(QStringLiteral("/Type /Page\\b(?!s)"));
    QCOMPARE(QString::fromLatin1(pdf).count(page), pages);
    const QImage png =
        QImage::fromData(ProfileReport::Png(profile, model, TestProvenance(), error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A4 at 150 dots per inch, the pages one under the other, in shades of grey.
    QCOMPARE(png.size(), QSize(1240, 1754 * pages));
    QVERIFY(png.isGrayscale());
}

QTEST_MAIN(TestProfileReport)
#include "tst_profilereport.moc"
