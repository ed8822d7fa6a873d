#include "CorrectionsFile.h"
#include "ExamText.h"
#include "SourceFixture.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using namespace CorrectionsCsv;

Q_DECLARE_METATYPE(TCorrection)

namespace {

TCorrection Made(TField field, const QString &old, const QString &now)
{
    return {CorrectionsFile::Account(),
            QStringLiteral("2027-01-02T14:05:09Z"),
            field,
            old,
            now,
            QStringLiteral("ошибка при регистрации")};
}

} // namespace

class TestCorrectionsFile : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Dir = std::make_unique<QTemporaryDir>();
        QVERIFY(Dir->isValid());
        Model = RecordAfter(100);
        Record = WriteRecord(Dir->path(), Model, false);
        QVERIFY(!Record.isEmpty());
    }

    // Corrections pile up beside the record, each kept whole; the record itself never changes,
    // and the file belongs to the examination, not to how far it has got.
    void keepsEveryCorrectionBesideTheRecord()
    {
        const QByteArray record = Contents(Record);
        QVERIFY(!CorrectionsFile::Append(
            Record, Model, Made(TField::Sex, QStringLiteral("female"), QStringLiteral("male"))));
        QVERIFY(!CorrectionsFile::Append(
            Record, Model, Made(TField::Code, QStringLiteral("A-17"), QStringLiteral("A-71"))));
        QCOMPARE(Contents(Record), record);
        const QString finished = Record.chopped(QStringLiteral(".partial").size());
        QCOMPARE(CorrectionsFile::PathFor(finished), CorrectionsFile::PathFor(Record));
        QVERIFY(QFileInfo(CorrectionsFile::PathFor(Record))
                    .fileName()
                    .endsWith(QStringLiteral("_A-17.corrections.csv")));
        const TOutcome<std::vector<TCorrection>> loaded = CorrectionsFile::Load(Record);
        QVERIFY(loaded);
        QCOMPARE(loaded->size(), 2u);
        QCOMPARE(loaded->at(1).New, QStringLiteral("A-71"));
    }

    // What the operator may not write: each refused with why, and the file left as it was.
    void refusesWhatDoesNotFit_data()
    {
        QTest::addColumn<TCorrection>("correction");
        QTest::addColumn<QString>("says");
        QTest::newRow("old value not the record's")
            << Made(TField::Sex, QStringLiteral("male"), QStringLiteral("female"))
            << QStringLiteral("уже изменилось");
        QTest::newRow("same value")
            << Made(TField::Sex, QStringLiteral("female"), QStringLiteral("female"))
            << QStringLiteral("совпадает");
        QTest::newRow("no value") << Made(TField::Code, QStringLiteral("A-17"), QStringLiteral(" "))
                                  << QStringLiteral("не подходит");
        TCorrection unexplained = Made(TField::Code, QStringLiteral("A-17"), QStringLiteral("B"));
        unexplained.Reason.clear();
        QTest::newRow("no reason") << unexplained << QStringLiteral("причину");
    }
    void refusesWhatDoesNotFit()
    {
        QFETCH(TCorrection, correction);
        QFETCH(QString, says);
        const std::optional<TFailure> why = CorrectionsFile::Append(Record, Model, correction);
        QVERIFY(why);
        QVERIFY2(why->Message.contains(says), qPrintable(why->Message));
        QVERIFY(!QFileInfo::exists(CorrectionsFile::PathFor(Record)));
    }

    // A file damaged by hand is neither used nor added to: its line is named, its bytes kept.
    void damagedFileIsRefusedWithItsLine()
    {
        const QString path = CorrectionsFile::PathFor(Record);
        const QByteArray damaged = Header() + "psy,2027-01-02T14:05:09Z,sex,female\r\n";
        QVERIFY(WriteBytes(path, damaged));
        const TOutcome<std::vector<TCorrection>> loaded = CorrectionsFile::Load(Record);
        QVERIFY(!loaded);
        QCOMPARE(loaded.Failure().Line, 2);
        QVERIFY2(loaded.Failure().Message.contains(QStringLiteral("строка 2")),
                 qPrintable(loaded.Failure().Message));
        const std::optional<TFailure> why = CorrectionsFile::Append(
            Record, Model, Made(TField::Sex, QStringLiteral("female"), QStringLiteral("male")));
        QVERIFY(why);
        QVERIFY2(why->Message.contains(QStringLiteral("повреждён")) &&
                     why->Message.contains(QStringLiteral("строка 2")),
                 qPrintable(why->Message));
        QCOMPARE(Contents(path), damaged);
    }

    // Two desks correcting one record at once: neither loses the other's correction.
    void racingWritersKeepBoth()
    {
        constexpr int Each = 15;
        const auto correct = [this](TField field, const QString &base) {
            for (int i = 0; i < Each; ++i) {
                // Each correction starts from the value the one before left.
                const TExamModel model = [this] {
                    TExamModel m = Model;
                    CorrectionsCsv::Apply(CorrectionsFile::Load(Record).Value(), m);
                    return m;
                }();
                const QString now = base + QString::number(i);
                if (const std::optional<TFailure> why = CorrectionsFile::Append(
                        Record, Model, Made(field, CorrectionsCsv::Value(field, model), now))) {
                    qWarning("%s", qPrintable(why->Message));
                }
            }
        };
        std::thread first(correct, TField::Code, QStringLiteral("C"));
        std::thread second(correct, TField::Name, QStringLiteral("Имя "));
        first.join();
        second.join();
        const TOutcome<std::vector<TCorrection>> loaded = CorrectionsFile::Load(Record);
        QVERIFY(loaded);
        QCOMPARE(loaded->size(), std::size_t(2 * Each));
        TExamModel corrected = Model;
        QVERIFY(CorrectionsCsv::Apply(*loaded, corrected).empty());
        QCOMPARE(ExamText::SubjectCode(corrected), QStringLiteral("C%1").arg(Each - 1));
    }

    // The folder gone under the desk: the correction fails, and says so.
    void vanishedFolderFailsAloud()
    {
        QVERIFY(QDir(Dir->path()).removeRecursively());
        QVERIFY(CorrectionsFile::Append(
            Record, Model, Made(TField::Sex, QStringLiteral("female"), QStringLiteral("male"))));
        QVERIFY(!QFileInfo::exists(CorrectionsFile::PathFor(Record)));
    }

private:
    std::unique_ptr<QTemporaryDir> Dir;
    TExamModel Model;
    QString Record;
};

QTEST_GUILESS_MAIN(TestCorrectionsFile)
#include "tst_correctionsfile.moc"
