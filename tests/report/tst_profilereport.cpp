/*
 * Checks the report drawn from a scored profile, both as finished PDF and PNG bytes and as single
 * pages whose texts and marks can be asked for with their positions. KeyOf writes and parses a
 * key, Scoring::Score applies it to a record, and Drawn paints the resulting pages. The profile
 * and the record go to the report together, so a test that changes the record does so before
 * scoring it. Positions on a drawn page are in millimetres, with y growing downwards.
 */
#include "DrawnPage.h"
#include "ProfileReport.h"
#include "RecordFixture.h"
#include "ReportPages.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The typographic minus sign. QString::number writes a hyphen instead, so expected negative values
// are put together with this character.
const QChar Minus(0x2212);

// A key of count scales of two statements each, with a norm for women; names as given.
Scoring::TScaleKey KeyOf(int count, const QByteArray &name = "Шкала", const QByteArray &more = "")
{
    // The extra lines go before the first scale, where the tests put band and statements_sha256
    // lines.
    QByteArray text = "key;K\nversion;1\n" + more;
    for (int i = 1; i <= count; ++i) {
        const QByteArray id = "S" + QByteArray::number(i);
        // For i = 1 this gives "yes;S1;1 201" and a norm of mean 1 and deviation 0,8 for women of
        // any age. The number i + 200 must stay within the 434 statements; 120 scales reach 320.
        text += "scale;" + id + ";" + name + " " + QByteArray::number(i) + "\nyes;" + id + ";" +
                QByteArray::number(i) + " " + QByteArray::number(i + 200) + "\nnorm;" + id +
                ";female;;1;0,8\n";
    }
    const TOutcome<Scoring::TScaleKey> file = Scoring::ParseScaleKey(text);
    if (!file) {
        // Ends the program, because a refused key leaves no value to return below.
        qFatal("key refused");
    }
    return *file;
}

using TDrawn = std::vector<std::unique_ptr<TDrawnPage>>;

TDrawn Drawn(const Scoring::TProfile &profile, const TExamModel &model)
{
    const TReportPages pages(profile, model, TestProvenance());
    // A paint device can be neither copied nor moved, so the vector holds pointers to the pages.
    TDrawn drawn;
    for (int page = 0; page < pages.Count(); ++page) {
        drawn.push_back(std::make_unique<TDrawnPage>());
        // The painter is destroyed at the end of each turn, so painting on a page has ended before
        // a test reads it.
        QPainter painter(drawn.back().get());
        pages.Draw(painter, page, TDrawnPage::Dpi);
    }
    return drawn;
}

// The reading seconds after 09:00:00 on the 22nd of December 2026, Moscow time.
TLocalDateTime At(int seconds)
{
    // At(952) is 9 + 0 hours, 952 / 60 = 15 minutes and 52 seconds, so 09:15:52. Seconds must not
    // be negative and must stay below 54000, where the hour would reach 24. The last figure is the
    // offset from UTC in minutes.
    return {{2026, 12, 22},
            {static_cast<std::uint16_t>(9 + seconds / 3600),
             static_cast<std::uint16_t>(seconds / 60 % 60),
             static_cast<std::uint16_t>(seconds % 60), 0},
            180};
}

// Statements two seconds apart from 09:00, each answered in one; after statement 200 the
// subject was away for 82 s and took the examination up again at 09:08:03.
TExamModel WithABreak()
{
    TExamModel m = RecordAfter(Resource::StatementCount);
    m.StartedAt = At(0);
    // Statement 200 is shown at second 400 and answered at 401; 82 seconds away make 483, which is
    // 09:08:03.
    const int resumed = 2 * 200 + 1 + 82;
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        m.Responses[n].ResponseTime = 1.0;
        // Statement 201 is shown at second 485 and 434 at 483 + 468 = 951. With its answer of one
        // second the examination ends at 952, which is 09:15:52.
        m.ShownAt[i] = n <= 200 ? At(2 * n) : At(resumed + 2 * (n - 200));
        if (n > 200) {
            // Each later statement carries the same moment, and the report is expected to count
            // them as one break.
            m.ResumedAt[i] = At(resumed);
        }
    }
    return m;
}

// The y of the axis' labels 0, 10, … at the chart's left edge: its top and bottom.
std::pair<double, double> AxisEnds(const TDrawnPage &page)
{
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    // Without a matching label the ends stay at 1e9 and -1e9, a range in which no mark can lie.
    double top = 1e9;
    double bottom = -1e9;
    for (const TDrawnPage::TText &text : page.Texts()) {
        // Only plain digits within 25 mm of the left edge count as axis labels, which keeps out
        // the scores written inside the chart.
        if (text.At.x() < 25 && number.match(text.Text).hasMatch()) {
            top = std::min(top, text.At.y());
            bottom = std::max(bottom, text.At.y());
        }
    }
    return {top, bottom};
}

} // namespace

class TestProfileReport : public QObject
{
    Q_OBJECT

private slots:
    void report_isOnePageUnlessTheScalesNeedMore_data();
    void report_isOnePageUnlessTheScalesNeedMore();
    void everyPage_namesTheSubjectAndTheDay();
    void longScaleNames_wrapAndAreNeverCut();
    void tScoresOfAnySize_areDrawnInsideTheChartWithTheirValue_data();
    void tScoresOfAnySize_areDrawnInsideTheChartWithTheirValue();
    void bandWithinABand_isDarker();
    void subject_datesAgeAndDurationWithAndWithoutBreaks();
    void birthAfterTheStart_isToldSo();
    void keyThatNamesNoStatements_isSaidToBeUnchecked();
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
    const TOutcome<QByteArray> pdf = ProfileReport::Pdf(profile, model, TestProvenance());
    // QVERIFY2 leaves the test on failure, so the bytes are not read from a failed outcome.
    QVERIFY2(pdf, qPrintable(Failures::Described(pdf.Failures())));
    // Matches the object of a single page but not the page tree, whose type is /Pages.
    static const QRegularExpression page(QStringLiteral("/Type /Page\\b(?!s)"));
    // Latin-1 turns each byte into one character, so the binary parts of the PDF cannot disturb
    // the search.
    QCOMPARE(QString::fromLatin1(*pdf).count(page), pages);
    const TOutcome<QByteArray> pngBytes = ProfileReport::Png(profile, model, TestProvenance());
    QVERIFY2(pngBytes, qPrintable(Failures::Described(pngBytes.Failures())));
    // 210 mm · 150 / 25.4 is 1240 dots and 297 mm gives 1754, so the four pages of 120 scales make
    // 7016 rows.
    const QImage png = QImage::fromData(*pngBytes);
    // A4 at 150 dots per inch, the pages one under the other, in shades of grey.
    QCOMPARE(png.size(), QSize(1240, 1754 * pages));
    QVERIFY(png.isGrayscale());
}

void TestProfileReport::everyPage_namesTheSubjectAndTheDay()
{
    const TExamModel model = RecordAfter(Resource::StatementCount);
    const TDrawn pages = Drawn(Scoring::Score(model, KeyOf(40)), model);
    // Forty scales need a second page; without it the loop would say nothing about continued
    // pages.
    QCOMPARE(pages.size(), std::size_t(2));
    for (const auto &page : pages) {
        QVERIFY2(page->All().contains(QStringLiteral("A-17 · Иванова А.Б. · 22.12.2026")),
                 qPrintable(page->All()));
    }
}

void TestProfileReport::longScaleNames_wrapAndAreNeverCut()
{
    // Eighty characters, as long as the key allows.
    const QByteArray name = "Длинное название шкалы, которое никак не помещается в одну строку "
                            "таблицы";
    const TExamModel model = RecordAfter(Resource::StatementCount);
    const TDrawn pages = Drawn(Scoring::Score(model, KeyOf(12, name)), model);
    QString all;
    for (const auto &page : pages) {
        all += page->All();
    }
    // U+2026 is the ellipsis with which Qt ends an elided text.
    QVERIFY(!all.contains(QChar(0x2026)));
    // Every word of every name is there, the last scale's included.
    const QString words = all.simplified();
    // A wrapped name may break between any two words, so each word is looked for by itself. Twelve
    // is one for each scale; there may be more, since a short word can also occur elsewhere on the
    // page.
    for (const QString &word : QString::fromUtf8(name).split(QLatin1Char(' '))) {
        QVERIFY2(words.count(word) >= 12, qPrintable(word));
    }
    QVERIFY(words.contains(QStringLiteral("S12")));
}

// The axis reaches from 0 to 120 at its widest, so the rows cover a score within it, one on its
// lower end and some beyond both ends, 121 being the first above.
void TestProfileReport::tScoresOfAnySize_areDrawnInsideTheChartWithTheirValue_data()
{
    QTest::addColumn<long long>("t");
    QTest::newRow("an ordinary score") << 64LL;
    QTest::newRow("nought") << 0LL;
    QTest::newRow("negative") << -12LL;
    QTest::newRow("just above the axis at its widest") << 121LL;
    QTest::newRow("a thousand") << 1000LL;
    QTest::newRow("minus a thousand") << -1000LL;
}

void TestProfileReport::tScoresOfAnySize_areDrawnInsideTheChartWithTheirValue()
{
    QFETCH(long long, t);
    const TExamModel model = RecordAfter(Resource::StatementCount);
    Scoring::TProfile profile = Scoring::Score(model, KeyOf(3));
    // T is set after scoring, so the key's norm need not lead to it. The scales before and after
    // keep their computed scores.
    profile.Scales[1].T = t;
    const TDrawn pages = Drawn(profile, model);
    const TDrawnPage &page = *pages.front();
    const auto [top, bottom] = AxisEnds(page);
    // The axis is printable whatever the scores: 0 to 120 at its widest.
    QVERIFY2(bottom - top < 60, qPrintable(page.All()));
    // One mark for each scale: a score beyond the axis is still marked, and the loop below
    // requires the mark to lie at the chart's edge or inside.
    QCOMPARE(page.Marks().size(), std::size_t(3));
    for (const QPointF &mark : page.Marks()) {
        // A label's baseline lies a little under its line.
        QVERIFY2(
            mark.y() >= top - 3 && mark.y() <= bottom + 1,
            qPrintable(QStringLiteral("%1 outside %2..%3").arg(mark.y()).arg(top).arg(bottom)));
    }
    // For -12 this is U+2212 followed by "12".
    const QString value = t < 0 ? Minus + QString::number(-t) : QString::number(t);
    // The condition on x leaves out the axis labels; otherwise the label "0" would pass for a
    // score of 0. The lambda takes top and bottom as copies because C++17 cannot capture
    // structured bindings directly.
    const auto label = std::find_if(page.Texts().begin(), page.Texts().end(),
                                    [&, top = top, bottom = bottom](const TDrawnPage::TText &text) {
                                        return text.Text == value && text.At.x() > 25 &&
                                               text.At.y() >= top - 3 && text.At.y() <= bottom + 1;
                                    });
    QVERIFY2(label != page.Texts().end(), qPrintable(value));
    // And in the table, with a minus sign rather than a hyphen.
    QVERIFY(!page.All().contains(QStringLiteral("-%1").arg(-t)) || t >= 0);
}

void TestProfileReport::bandWithinABand_isDarker()
{
    const TExamModel model = RecordAfter(Resource::StatementCount);
    const Scoring::TProfile profile =
        Scoring::Score(model, KeyOf(1, "Шкала", "band;30;70\nband;40;60\n"));
    const TOutcome<QByteArray> pngBytes = ProfileReport::Png(profile, model, TestProvenance());
    QVERIFY(pngBytes);
    const QImage png = QImage::fromData(*pngBytes);
    const TDrawn pages = Drawn(profile, model);
    // The labels' baselines are where the drawing puts them at 150 dpi too: the y of T = 30,
    // 40, … as the axis draws them, sampled between the lines, near the chart's left edge.
    std::map<int, double> lineAt;
    for (const TDrawnPage::TText &text : pages.front()->Texts()) {
        if (text.At.x() < 25 &&
            QStringList({u"20"_s, u"30"_s, u"40"_s, u"50"_s, u"60"_s, u"70"_s, u"80"_s})
                .contains(text.Text)) {
            lineAt[text.Text.toInt()] = text.At.y();
        }
    }
    // All seven must be found, because lineAt[] in the lambda below would quietly insert 0 for a
    // missing label.
    QCOMPARE(lineAt.size(), std::size_t(7));
    // Takes the height midway between two labels, less 1 mm because a baseline lies a little under
    // its line, and turns millimetres into dots: 27 mm is 27 · 150 / 25.4, column 159. The first
    // page is at the top of the PNG, so its positions need no shift.
    const auto grey = [&](int from, int to) {
        const double mm = (lineAt[from] + lineAt[to]) / 2 - 1;
        return qGray(
            png.pixel(static_cast<int>(27 * 150 / 25.4), static_cast<int>(mm * 150 / 25.4)));
    };
    // A larger grey is lighter. 70 to 80 lies outside both bands, 30 to 40 only in the outer one
    // and 40 to 50 in both.
    const int outside = grey(70, 80);
    const int outer = grey(30, 40);
    const int inner = grey(40, 50);
    QVERIFY2(outside > outer && outer > inner,
             qPrintable(QStringLiteral("%1 %2 %3").arg(outside).arg(outer).arg(inner)));
}

void TestProfileReport::subject_datesAgeAndDurationWithAndWithoutBreaks()
{
    TExamModel model = WithABreak();
    // The offset changes alike in the start, the showings and the resumptions, so the clock times
    // and the spans between them stay the same. Only the zone is told differently: -300 minutes is
    // UTC−05:00.
    model.StartedAt.UtcOffsetMinutes = -300;
    for (auto &shown : model.ShownAt) {
        shown.UtcOffsetMinutes = -300;
    }
    for (auto &resumed : model.ResumedAt) {
        // Only the statements after 200 have a moment of resumption.
        if (resumed) {
            resumed->UtcOffsetMinutes = -300;
        }
    }
    const QString all = Drawn(Scoring::Score(model, KeyOf(2)), model).front()->All();
    // The birthday in November has passed by the 22nd of December, so the age is the full 2026 −
    // 1951 = 75.
    QVERIFY2(all.contains(QStringLiteral("11.11.1951 (75 лет)")), qPrintable(all));
    QVERIFY(
        all.contains(QStringLiteral("22.12.2026 09:00 (UTC") + Minus + QStringLiteral("05:00)")));
    // 09:00:00 to 09:15:52, of which 82 s away.
    QVERIFY2(all.contains(QStringLiteral("Продолжительность")), qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("15 мин 52 с")));
    QVERIFY(all.contains(QStringLiteral("Без перерывов")));
    // 952 s less 82 s are 870 s, which is 14 min 30 s.
    QVERIFY(all.contains(QStringLiteral("14 мин 30 с")));
    QVERIFY(all.contains(QStringLiteral("1, в сумме 1 мин 22 с")));
}

void TestProfileReport::birthAfterTheStart_isToldSo()
{
    TExamModel model = RecordAfter(Resource::StatementCount);
    model.BirthDate = TDate{2072, 5, 1};
    // The norm is bound to an age band, so without a usable age the scale has no T and must give
    // the reason.
    const Scoring::TScaleKey key =
        *Scoring::ParseScaleKey("key;K\nversion;1\nscale;A;А\nyes;A;1\nnorm;A;female;18-;1;1\n");
    const QString all = Drawn(Scoring::Score(model, key), model).front()->All();
    QVERIFY2(all.contains(QStringLiteral("01.05.2072 (позже начала обследования)")),
             qPrintable(all));
    // The reason given for the missing norm, apart from the remark beside the birth date.
    QVERIFY(all.contains(QStringLiteral("дата рождения позже начала обследования")));
    // A date that is given but impossible must not be reported as missing.
    QVERIFY(!all.contains(QStringLiteral("не указана")));
}

void TestProfileReport::keyThatNamesNoStatements_isSaidToBeUnchecked()
{
    const TExamModel model = RecordAfter(Resource::StatementCount);
    const QString unchecked = Drawn(Scoring::Score(model, KeyOf(2)), model).front()->All();
    QVERIFY2(unchecked.contains(QStringLiteral("не проверено, что ключ составлен для этих")),
             qPrintable(unchecked));
    // A SHA-256 has 64 hexadecimal digits, so the parser takes this line. Once the key names a
    // checksum of its statements, the remark must be gone.
    const QString checked =
        Drawn(Scoring::Score(model,
                             KeyOf(2, "Шкала", "statements_sha256;" + QByteArray(64, 'a') + "\n")),
              model)
            .front()
            ->All();
    QVERIFY(!checked.contains(QStringLiteral("не проверено")));
}

// Painting text needs fonts and so a QGuiApplication, which QTEST_MAIN sets up.
QTEST_MAIN(TestProfileReport)
#include "tst_profilereport.moc"
