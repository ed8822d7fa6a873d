/*
 * Checks that scoring a record and exporting a study both use the corrections file kept beside the
 * record. Before each case init() writes a fresh record into a new temporary folder; the tests add
 * corrections at the path CorrectionsFile gives for that record, run the operation and read the
 * file it wrote. Corrections that are damaged, or that do not fit the record, must leave no scores
 * and no row in the table.
 */
#include "CorrectionsCsv.h"
#include "CorrectionsFile.h"
#include "RecordFixture.h"
#include "ResultsCsv.h"
#include "ScaleKey.h"
#include "ScoreRecord.h"
#include "StudyExport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Scale A counts statements 1, 2, 4 and 6 of the fixture: raw 4. A woman's norm gives
// 50 + 10 · (4 − 2) / 1 = 70, a man's 50 + 10 · (4 − 3) / 1 = 60.
const char *const Key = "key;Ключ проверки\nversion;3\nscale;A;Первая\nyes;A;2 4 6\nno;A;1\n"
                        "norm;A;female;;2;1\nnorm;A;male;;3;1\n";

// True only if the whole content was written; a failed write returns −1, which cannot equal the
// size. The file is closed on return, so the bytes are on disk before the code under test reads
// them.
bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Builds a corrections file with a single row. The account, time and reason are fixed, as the
// tests turn only on the field and its two values; old must be what the record holds for the
// correction to apply.
QByteArray Corrected(CorrectionsCsv::TField field, const QString &old, const QString &now)
{
    return CorrectionsCsv::Header() +
           CorrectionsCsv::Row({QStringLiteral("psy"), QStringLiteral("2027-01-02T14:05:09Z"),
                                field, old, now, QStringLiteral("ошибка при регистрации")});
}

} // namespace

// --score and --export read a record with the corrections kept beside it, never the record as
// first registered when it was corrected since; corrections that cannot be used stop them.
class TestCorrected : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so corrections
    // or scores left by one row cannot reach the next.
    void init()
    {
        // Assigning a new folder destroys the previous one, with its files.
        Dir = std::make_unique<QTemporaryDir>();
        Record = Dir->filePath(QStringLiteral("20261222-090507_A-17.csv"));
        QVERIFY(Write(Record,
                      ResultsCsv::Text(RecordAfter(Resource::StatementCount), TestProvenance())));
    }

    void scoresOfTheCorrectedSubject_data()
    {
        QTest::addColumn<QByteArray>("corrections");
        QTest::addColumn<QString>("row");
        QTest::newRow("as registered")
            << QByteArray() << QStringLiteral("scale,A,Первая,4,4,70,female,");
        // Only the sex changes: the raw score stays 4 and the man's norm gives 60 in place of 70.
        QTest::newRow("sex corrected")
            << Corrected(CorrectionsCsv::TField::Sex, QStringLiteral("female"),
                         QStringLiteral("male"))
            << QStringLiteral("scale,A,Первая,4,4,60,male,");
        QTest::newRow("damaged") << QByteArray("не исправления\r\n") << QString();
        // The row is well formed, but it corrects from male while the record says female. It must
        // be refused like a damaged file, not applied.
        QTest::newRow("for another value")
            << Corrected(CorrectionsCsv::TField::Sex, QStringLiteral("male"),
                         QStringLiteral("female"))
            << QString();
    }
    void scoresOfTheCorrectedSubject()
    {
        QFETCH(QByteArray, corrections);
        QFETCH(QString, row);
        // An empty column stands for no corrections file at all, which is the usual state of a
        // record, and not for a file of zero length.
        if (!corrections.isEmpty()) {
            QVERIFY(Write(CorrectionsFile::PathFor(Record), corrections));
        }
        const TOutcome<Scoring::TScaleKey> key = Scoring::ParseScaleKey(Key);
        QVERIFY(key);
        QString told;
        const bool scored = ScoreRecord::Score(Record, *key, told);
        // Dropping the four characters of .csv gives the name the scores are expected under:
        // 20261222-090507_A-17.scores.csv.
        const QString scores = Record.chopped(4) + QStringLiteral(".scores.csv");
        if (row.isEmpty()) {
            QVERIFY(!scored);
            QVERIFY2(told.contains(QStringLiteral("исправления повреждены")) &&
                         told.contains(QStringLiteral("строка")),
                     qPrintable(told));
            // A refusal must not leave a scores file that could be taken for a valid one.
            QVERIFY(!QFile::exists(scores));
            return;
        }
        QVERIFY2(scored, qPrintable(told));
        const QStringList rows = QString::fromUtf8(Contents(scores)).split(QStringLiteral("\r\n"));
        // Row 0 is the header. QStringList::value gives an empty string when there is no row 1, so
        // a short file fails the check instead of stopping the program.
        QVERIFY2(rows.value(1).startsWith(row), qPrintable(rows.value(1)));
    }

    // The study's table has the corrected code; a record whose corrections are damaged is
    // skipped with their line.
    void exportOfTheCorrectedSubject()
    {
        const QString other = Dir->filePath(QStringLiteral("20261222-100000_C-3.csv"));
        TExamModel second = RecordAfter(Resource::StatementCount, "C-3");
        // An identifier of its own makes this a separate examination, not a second copy of the
        // first.
        second.ExaminationId = "1f8c2d4e-7a51-4b3c-9e26-d1a5f0b7c813";
        QVERIFY(Write(other, ResultsCsv::Text(second, TestProvenance())));
        QVERIFY(Write(CorrectionsFile::PathFor(Record),
                      Corrected(CorrectionsCsv::TField::Code, QStringLiteral("A-17"),
                                QStringLiteral("B-2"))));
        // The text is not the header a corrections file has to begin with, so the second record
        // counts as damaged.
        QVERIFY(Write(CorrectionsFile::PathFor(other), "account,time\r\n"));
        StudyExport::TRequest request;
        request.Out = Dir->filePath(QStringLiteral("study.csv"));
        request.Inputs = {Record, other};
        request.KnownStatements.push_back(Resource::Statements());
        const StudyExport::TResult result = StudyExport::Run(request);
        // One damaged record does not stop the export: the other is still written, and the status
        // tells that something was left out.
        QCOMPARE(result.Status, StudyExport::SomeSkipped);
        const QByteArray table = Contents(request.Out);
        // The commas on both sides make the code match as a whole cell and not as part of a longer
        // value.
        QVERIFY2(table.contains(",B-2,"), table.constData());
        QVERIFY(!table.contains(",A-17,"));
        QVERIFY(!table.contains(",C-3,"));
        QVERIFY2(
            result.Lines.join(QLatin1Char('\n')).contains(QStringLiteral("исправления повреждены")),
            qPrintable(result.Lines.join(QLatin1Char('\n'))));
    }

private:
    // Held by pointer because init() needs a new folder each time and a QTemporaryDir cannot be
    // copied.
    std::unique_ptr<QTemporaryDir> Dir;
    QString Record;
};

int main(int argc, char *argv[])
{
    // The report is drawn with Qt GUI's fonts, as --score draws it.
    QGuiApplication app(argc, argv);
    TestCorrected test;
    // qExec returns the number of failed tests, so the exit status is zero only when they pass.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_corrected.moc"
