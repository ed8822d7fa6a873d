#include "FaultLines.h"
#include "Provenance.h"
#include "ScaleKey.h"

#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// The lines every case starts from: a key, a version and one scale, lines 1 to 4.
const QByteArray Head = "key;K\nversion;1\nscale;A;Шкала А\nyes;A;1-3\n";

} // namespace

class TestScaleKey : public QObject
{
    Q_OBJECT

private slots:
    void spreadsheetForm_isReadAsWritten();
    void everyFault_isToldWithItsLine_data();
    void everyFault_isToldWithItsLine();
    void thresholds_replaceTheDefaults();
    void fifo_isRefusedWithoutWaiting();
    void demonstrationKey_isMarkedAndMadeForTheBuiltInStatements();
};

void TestScaleKey::spreadsheetForm_isReadAsWritten()
{
    // As Calc saves a sheet with ";" as separator: a byte-order mark, CRLF, rows padded with empty
    // cells, a quoted cell that holds the separator, decimal commas; and a tab-separated line.
    const QByteArray text = "\xEF\xBB\xBF"
                            "# comment;;;\r\n"
                            "key;\"Ключ; лаборатории\";;;\r\n"
                            "version;2.1;;;\r\n"
                            ";;;;\r\n"
                            "demonstration;;;;\r\n"
                            "scale;ЧТ;Чтение;;\r\n"
                            "yes;ЧТ;\"1, 5-7 9\";;\r\n"
                            "no\tЧТ\t434\r\n"
                            "norm;ЧТ;female;18-29;12,5;3.25\r\n"
                            "norm;ЧТ;female;30-;13;3\r\n"
                            "norm;ЧТ;male;;11;2,5\r\n"
                            "pair;1;434;opposite\r\n"
                            "band;40;60\r\n"
                            "band;30;70\r\n"
                            "reliability;ЧТ;0,85;;\r\n";
    const TOutcome<Scoring::TScaleKey> file = Scoring::ParseScaleKey(text);
    QCOMPARE(Faults(file), QStringList());
    const Scoring::TScaleKey &key = *file;
    // The quotes protect the separator: without them the name would end at the semicolon. The
    // padding cells after it add nothing to the name.
    QCOMPARE(key.Name, QStringLiteral("Ключ; лаборатории"));
    QCOMPARE(key.Version, QStringLiteral("2.1"));
    QVERIFY(key.Demonstration);
    // A SHA-256 digest is 32 bytes, so 64 characters in hexadecimal.
    QCOMPARE(key.Sha256.size(), qsizetype(64));
    QCOMPARE(key.Scales.size(), std::size_t(1));
    const Scoring::TScale &scale = key.Scales[0];
    QCOMPARE(scale.Id, QStringLiteral("ЧТ"));
    // Commas and spaces both separate statements inside the cell, and a range takes in both its
    // ends: 5-7 gives 5, 6, 7.
    QCOMPARE(scale.Yes, (std::vector<int>{1, 5, 6, 7, 9}));
    QCOMPARE(scale.No, (std::vector<int>{434}));
    QCOMPARE(scale.Norms.size(), std::size_t(3));
    // Means and deviations are whole millionths, so 12,5 becomes 12500000. The row mixes a decimal
    // comma with a decimal point (3.25) to show that both are read.
    QCOMPARE(scale.Norms[0].Mean, Scoring::TMicros(12500000));
    QCOMPARE(scale.Norms[0].Sd, Scoring::TMicros(3250000));
    // An age band left open at the top, 30-, runs up to MaxAge.
    QCOMPARE(scale.Norms[1].Ages->To, Scoring::MaxAge);
    // An empty age cell means a norm for any age, kept as an absent band rather than as a band
    // from 0 to MaxAge.
    QVERIFY(!scale.Norms[2].Ages);
    QCOMPARE(key.Pairs.size(), std::size_t(1));
    QVERIFY(!key.Pairs[0].Same);
    // Just the two bands of the text are there: the default band, which a key without band lines
    // gets, is not added to them.
    QCOMPARE(key.Bands.size(), std::size_t(2));
    QCOMPARE(key.Bands[1].High, 70);
    QCOMPARE(scale.Reliability, std::optional<Scoring::TMicros>(850000));
}

void TestScaleKey::everyFault_isToldWithItsLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("faults");
    // The literals hold Cyrillic in UTF-8, so they are converted with fromUtf8 to compare equal to
    // the QString messages.
    const auto faults = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *item : list) {
            out << QString::fromUtf8(item);
        }
        return out;
    };

    QTest::newRow("unknown scale in a norm") << Head + "norm;B;male;;1;1\n"
                                             << faults({"5: неизвестная шкала «B»"});
    QTest::newRow("unknown scale in a key line, before and after the scales")
        << "yes;B;1\n" + Head + "no;C;2\n"
        << faults({"1: неизвестная шкала «B»", "6: неизвестная шкала «C»"});
    // Only 435 is told: 10 on the same line is within 1 to 434 and raises no fault of its own.
    QTest::newRow("statement above 434")
        << Head + "yes;A;10 435\n"
        << faults({"5: номер утверждения «435» — не число от 1 до 434"});
    // The end of a range is checked like a single number, so the message names 0 and not the whole
    // range 0-4.
    QTest::newRow("statement 0 in a range") << Head + "no;A;0-4\n"
                                            << faults({"5: номер утверждения «0»"});
    QTest::newRow("not a number") << Head + "no;A;7a\n" << faults({"5: номер утверждения «7a»"});
    QTest::newRow("reversed range") << Head + "no;A;9-5\n"
                                    << faults({"5: диапазон «9-5»: начало больше конца"});
    QTest::newRow("keyed twice in one scale, both directions")
        << Head + "no;A;2\n"
        << faults({"5: утверждение 2 уже отнесено к шкале «A» (ключ «Да», строка 4)"});
    QTest::newRow("keyed twice on one line")
        << Head + "no;A;8 8\n"
        << faults({"5: утверждение 8 уже отнесено к шкале «A» (ключ «Нет», строка 5)"});
    // Repeats are looked for within one scale; different scales may share statements.
    QTest::newRow("the same statement in two scales is fine") << Head + "scale;B;Б\nyes;B;1-3\n"
                                                              << QStringList();
    QTest::newRow("SD zero") << Head + "norm;A;male;;3;0\n"
                             << faults({"5: стандартное отклонение «0» должно быть больше нуля"});
    QTest::newRow("SD negative") << Head + "norm;A;male;;3;-1,5\n"
                                 << faults({"5: стандартное отклонение «-1,5» должно"});
    QTest::newRow("mean not a number") << Head + "norm;A;male;;три;1\n"
                                       << faults({"5: среднее «три» — не число"});
    // Seven decimals do not fit a value counted in millionths, and the number is refused rather
    // than rounded.
    QTest::newRow("too many decimals")
        << Head + "norm;A;male;;3;1,0000001\n"
        << faults({"5: стандартное отклонение «1,0000001» — не число"});
    // Scale A counts three statements: raw scores 0 to 3.
    QTest::newRow("a tiny SD puts T beyond 1000")
        << Head + "norm;A;male;;1;0,02\n"
        << faults({"5: норма шкалы «A» даёт Т-балл 1050 при сыром балле 3: Т-балл любого сырого "
                   "балла от 0 до 3 должен быть в пределах от −1000 до 1000"});
    // 50 + 10 · (0 − 999999) / 0,000001 = −9999989999950. The number is far outside 32 bits, so
    // the case also shows that T is worked out for this check without wrapping round.
    QTest::newRow("a far mean puts T below -1000")
        << Head + "norm;A;female;;999999;0,000001\n"
        << faults({"5: норма шкалы «A» даёт Т-балл -9999989999950 при сыром балле 0"});
    // At raw score 3, T is 50 + 10 · 3 / 0,031579 = 999,998, just inside the limit; at raw score 0
    // it is 50.
    QTest::newRow("T of 1000 at the ends is kept") << Head + "norm;A;male;;0;0,031579\n"
                                                   << QStringList();
    QTest::newRow("sex") << Head + "norm;A;unknown;;3;1\n" << faults({"5: пол «unknown»"});
    QTest::newRow("age band") << Head + "norm;A;male;30-18;3;1\n" << faults({"5: возраст «30-18»"});
    QTest::newRow("overlapping age bands")
        << Head + "norm;A;female;18-30;3;1\nnorm;A;male;18-30;3;1\nnorm;A;female;30-40;3;1\n"
        << faults({"7: возрастная группа 30-40 пересекается с группой 18-30 той же шкалы и пола в "
                   "строке 5"});
    // A norm for any age overlaps whatever band the same scale and sex already has.
    QTest::newRow("every age overlaps a band")
        << Head + "norm;A;female;18-30;3;1\nnorm;A;female;;3;1\n"
        << faults({"6: возрастная группа любой возраст пересекается с группой 18-30"});
    QTest::newRow("duplicate scale identifier")
        << Head + "scale;A;Другая\n"
        << faults({"5: шкала «A» уже объявлена в строке 3"});
    QTest::newRow("bad identifier") << Head + "scale;A B;Другая\n"
                                    << faults({"5: обозначение шкалы «A B»"});
    QTest::newRow("scale with no statements")
        << Head + "scale;B;Пустая\n"
        << faults({"5: у шкалы «B» нет ни одного утверждения"});
    QTest::newRow("statements checksum") << Head + "statements_sha256;ABC\n"
                                         << faults({"5: контрольная сумма «ABC» — не 64"});
    QTest::newRow("second name") << Head + "key;L\n"
                                 << faults({"5: строка key уже была в строке 1"});
    QTest::newRow("no name, no version, no scale")
        << QByteArray("# empty\n")
        << faults({"0: Нет строки key", "0: Нет строки version", "0: Нет ни одной шкалы"});
    QTest::newRow("unknown word") << Head + "scales;A;1\n"
                                  << faults({"5: неизвестное слово «scales»"});
    // The word itself and the empty age cell both count as fields: this line has five, and the SD
    // is the sixth.
    QTest::newRow("fields missing") << Head + "norm;A;male;;3\n"
                                    << faults({"5: в строке norm нужно полей: 6"});
    QTest::newRow("pair of one statement") << Head + "pair;4;4;same\n"
                                           << faults({"5: пара из одного и того же утверждения 4"});
    // A pair has no order, so 9 and 4 repeat 4 and 9, and a different kind does not make it a new
    // pair.
    QTest::newRow("pair twice") << Head + "pair;4;9;same\npair;9;4;opposite\n"
                                << faults({"6: пара утверждений 9 и 4 уже была"});
    QTest::newRow("pair kind") << Head + "pair;4;9;alike\n" << faults({"5: вид пары «alike»"});
    QTest::newRow("band") << Head + "band;60;40\n" << faults({"5: полоса «60»–«40»"});
    QTest::newRow("unknown threshold") << Head + "threshold;speed;1\n"
                                       << faults({"5: неизвестный порог «speed»"});
    QTest::newRow("threshold out of range") << Head + "threshold;fast_percent;120\n"
                                            << faults({"5: порог fast_percent = «120»"});
    QTest::newRow("threshold twice")
        << Head + "threshold;longest_run;20\nthreshold;longest_run;30\n"
        << faults({"6: порог longest_run уже задан в строке 5"});
    QTest::newRow("share thresholds crossed")
        << Head + "threshold;yes_percent_low;60\nthreshold;yes_percent_high;40\n"
        << faults({"6: порог yes_percent_low должен быть меньше yes_percent_high"});
    // Reliability lies strictly between 0 and 1. At 1 the divisor of the reliable change index, 10
    // · √(2 · (1 − R)), would be zero.
    QTest::newRow("reliability of 1") << Head + "reliability;A;1\n"
                                      << faults({"5: надёжность «1»: нужно число больше 0"});
    QTest::newRow("reliability of 0") << Head + "reliability;A;0,0\n"
                                      << faults({"5: надёжность «0,0»"});
    QTest::newRow("reliability of an unknown scale") << Head + "reliability;B;0,8\n"
                                                     << faults({"5: неизвестная шкала «B»"});
    QTest::newRow("reliability twice")
        << Head + "reliability;A;0,8\nreliability;A;0,7\n"
        << faults({"6: надёжность шкалы «A» уже указана в строке 5"});
    // In UTF-8, CF opens a two-byte character and must be followed by a continuation byte, which
    // F0 is not.
    QTest::newRow("not UTF-8") << Head + "scale;B;\xCF\xF0\xE8\n"
                               << faults({"5: текст не в кодировке UTF-8"});
}

void TestScaleKey::everyFault_isToldWithItsLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, faults);
    const TOutcome<Scoring::TScaleKey> file = Scoring::ParseScaleKey(text);
    const QStringList found = Faults(file);
    // The counts are compared first, so that the loop below cannot index past the end of found; on
    // failure the whole list is printed.
    QVERIFY2(found.size() == faults.size(), qPrintable(found.join(QLatin1Char('\n'))));
    for (qsizetype i = 0; i < faults.size(); ++i) {
        // An expected text may be just the beginning of the message, which keeps the table short;
        // the line number is in that beginning, so it is always checked.
        QVERIFY2(found[i].startsWith(faults[i]), qPrintable(found[i]));
    }
    // The outcome holds a key exactly when there are no faults: a text with a fault gives no
    // partial key.
    QCOMPARE(file.Ok(), faults.isEmpty());
}

void TestScaleKey::thresholds_replaceTheDefaults()
{
    const TOutcome<Scoring::TScaleKey> file =
        Scoring::ParseScaleKey(Head + "threshold;fast_seconds;0,25\nthreshold;longest_run;40\n");
    QCOMPARE(Faults(file), QStringList());
    // 0,25 has an exact binary form, so the comparison needs no allowance.
    QCOMPARE(file->Thresholds.FastSeconds, 0.25);
    QCOMPARE(file->Thresholds.LongestRun, 40);
    // A threshold the text does not mention keeps the value of a default-constructed TThresholds;
    // naming some does not clear the others.
    QCOMPARE(file->Thresholds.FastPercent, Scoring::TThresholds().FastPercent);
    // With no band line the key gets one default band, which starts at 30.
    QCOMPARE(file->Bands.size(), std::size_t(1));
    QCOMPARE(file->Bands[0].Low, 30);
}

// An ordinary blocking open of a FIFO for reading waits until some process opens it for writing.
// Nobody does here, so a loader that opened the path that way would hang the test instead of
// failing it.
void TestScaleKey::fifo_isRefusedWithoutWaiting()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("key"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const TOutcome<Scoring::TScaleKey> file = Scoring::LoadScaleKey(fifo);
    QCOMPARE(Faults(file).size(), 1);
    QVERIFY(Faults(file).first().startsWith(QStringLiteral("0: Это не обычный файл")));
}

void TestScaleKey::demonstrationKey_isMarkedAndMadeForTheBuiltInStatements()
{
    const TOutcome<Scoring::TScaleKey> file =
        Scoring::LoadScaleKey(QStringLiteral(TIRVANE_CONTENT_DIR "/demo-scales.txt"));
    QCOMPARE(Faults(file), QStringList());
    QVERIFY(file->Demonstration);
    QVERIFY(file->Scales.size() >= 3 && file->Scales.size() <= 4);
    // The key names the statements it was made for by their checksum. A change to the built-in
    // statements must therefore be followed by a new checksum in the demonstration key, or this
    // comparison fails.
    QCOMPARE(file->StatementsSha256, TProvenance::StatementsChecksum(Resource::Statements()));
    for (const Scoring::TScale &scale : file->Scales) {
        QVERIFY2(scale.Norms.size() >= 2, qPrintable(scale.Id));
    }
}

QTEST_GUILESS_MAIN(TestScaleKey)
#include "tst_scalekey.moc"
