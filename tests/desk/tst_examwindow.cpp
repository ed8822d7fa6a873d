/*
 * Checks one examination from the desk's side: the dialog that takes a correction, and the window
 * with its report, answers and printing. Before each test init writes a complete record into a
 * fresh folder, loads a key into a desk and waits until the desk has listed the record. The tests
 * then compare what the dialog and the window give with Model, the same examination in memory. A
 * correction goes to the desk's source of examinations, and from there both the list and the open
 * window have to take it up.
 */
#include "AnswersTable.h"
#include "CorrectionDialog.h"
#include "CorrectionsFile.h"
#include "DeskFixture.h"
#include "DeskWindow.h"
#include "ExamListModel.h"
#include "ExamWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Finds the box by its object name, so the dialog has to keep the name "buttons". The button stays
// the dialog's own.
QPushButton *OkOf(const TCorrectionDialog &dialog)
{
    return dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttons"))
        ->button(QDialogButtonBox::Ok);
}

} // namespace

class TestExamWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Dir = std::make_unique<QTemporaryDir>();
        Results = Dir->filePath(QStringLiteral("results"));
        Model = RecordAfter(Resource::StatementCount);
        Record = WriteRecord(Results, Model, true);
        QVERIFY(!Record.isEmpty());
        Desk = std::make_unique<TDeskWindow>(Dir->filePath(QStringLiteral("index.sqlite")));
        QVERIFY(Desk->LoadKey(KeyFor(Dir->path())));
        // The spy stands before the folders are opened. Its wait counts only signals that come
        // while it waits, so Listed has to arrive from the event loop, after OpenFolders has
        // returned.
        QSignalSpy listed(Desk.get(), &TDeskWindow::Listed);
        Desk->OpenFolders({Results});
        QVERIFY(listed.wait(10000));
    }
    // The desk goes before its folder does: Dir is replaced only by the next init, and the index
    // lies in it.
    void cleanup() { Desk.reset(); }

    // The dialog lets through only a correction it can keep: a value the field may hold, other
    // than the one it holds, and a reason.
    void correctionDialogAcceptsOnlyWhatFits_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("accepted");
        const auto date = int(CorrectionsCsv::TField::BirthDate);
        const auto code = int(CorrectionsCsv::TField::Code);
        QTest::newRow("date") << date << QStringLiteral("1996-01-01") << QStringLiteral("опечатка")
                              << true;
        QTest::newRow("no such date")
            << date << QStringLiteral("1996-02-30") << QStringLiteral("опечатка") << false;
        QTest::newRow("no reason") << date << QStringLiteral("1996-01-01") << QString() << false;
        // A reason is given, so only the value being the one already held can refuse it.
        QTest::newRow("same code")
            << code << QStringLiteral("A-17") << QStringLiteral("x") << false;
        QTest::newRow("code") << code << QStringLiteral("A-71") << QStringLiteral("x") << true;
    }
    void correctionDialogAcceptsOnlyWhatFits()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        QFETCH(bool, accepted);
        TCorrectionDialog dialog(Model);
        auto *fields = dialog.findChild<QComboBox *>(QStringLiteral("field"));
        // The fields are looked up by the enum value kept as item data, so their order in the box
        // doesn't matter.
        fields->setCurrentIndex(fields->findData(field));
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("newValue"));
        // What is typed replaces the text selected here instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, value);
        // Typed as a paste would bring it: key clicks are ASCII only.
        dialog.findChild<QLineEdit *>(QStringLiteral("reason"))->setText(reason);
        QCOMPARE(OkOf(dialog)->isEnabled(), accepted);
        if (accepted) {
            const CorrectionsCsv::TCorrection correction = dialog.Correction();
            QCOMPARE(correction.New, value);
            // The old value is kept in the form the corrections file uses, hence the comparison
            // through Value.
            QCOMPARE(correction.Old, CorrectionsCsv::Value(correction.Field, Model));
            QCOMPARE(correction.Account, CorrectionsFile::Account());
        }
    }

    // The report on screen, the answers, the printed pages; then a birth date corrected moves
    // the subject of 75 to the norms of 18-39: «Чтение» (READ) has raw 5, so T goes from
    // 50 + 10·(5 − 5,5)/2,2 = 47,7 → 48 to 50 + 10·(5 − 5)/2 = 50, in the list and the report.
    void correctionMovesTheSubjectToOtherNorms()
    {
        const int row = Desk->List().RowOf(Record);
        QVERIFY(row >= 0);
        // A plain index, not a persistent one: it serves again after the correction only because
        // the row changes in place and none comes or goes.
        const QModelIndex read = Desk->List().index(row, TExamListModel::FirstScaleColumn);
        QCOMPARE(Desk->List().headerData(read.column(), Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("READ"));
        QCOMPARE(read.data().toInt(), 48);

        auto *window = new TExamWindow(Desk->Examinations(), Record, Desk->Key(), Desk.get());
        QSignalSpy loaded(window, &TExamWindow::Loaded);
        window->show();
        QVERIFY(loaded.wait(10000));
        QCOMPARE(window->Reading().Pages.size(), 1);
        const auto *answers = window->findChild<TAnswersTable *>();
        // One row for each statement, counted from 0, so row 18 below is the 19th.
        QCOMPARE(answers->rowCount(), Resource::StatementCount);
        // As the subject, a woman, read it.
        QCOMPARE(answers->item(18, 1)->text(),
                 QStringLiteral("Я часто сомневаюсь, правильно ли поступила."));
        // The window scores the record with the desk's key and has to agree with the list's 48.
        QCOMPARE(*window->Reading().Profile->Scales[0].T, 48);

        // Shared, because the printing ends only after PrintTo has returned, and the printer has
        // to last until then.
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        const QString printed = Dir->filePath(QStringLiteral("printed.pdf"));
        printer->setOutputFileName(printed);
        printer->setFullPage(true);
        QSignalSpy done(window, &TExamWindow::Printed);
        window->PrintTo(printer);
        QVERIFY(done.wait(10000));
        QCOMPARE(done.first().first().toBool(), true);
        QFile file(printed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");

        // On 22 December 2026 a subject born on 1951-11-11 is 75, and one born on 1996-11-11 is
        // 30, which is what moves her to the norms of 18-39.
        CorrectionsCsv::TCorrection correction{
            CorrectionsFile::Account(),        QStringLiteral("2027-01-02T14:05:09Z"),
            CorrectionsCsv::TField::BirthDate, QStringLiteral("1951-11-11"),
            QStringLiteral("1996-11-11"),      QStringLiteral("год рождения набран неверно")};
        // An empty text means the correction was kept. Neither the window nor the list is told of
        // it here, so both have to learn of it from the source, in their own time.
        QCOMPARE(SourceOf()->Correct(Record, correction), QString());
        QTRY_COMPARE_WITH_TIMEOUT(*window->Reading().Profile->Scales[0].T, 50, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(read.data().toInt(), 50, 5000);
        QVERIFY(window->Reading().Exam.Corrected());
        QVERIFY(window->findChild<QLabel *>(QStringLiteral("notice"))
                    ->text()
                    .contains(QStringLiteral("Данные исправлены")));
        // The result is false when the report was saved; the size then shows that the file isn't
        // just an empty shell.
        QVERIFY(!window->SaveReportPdf(Dir->filePath(QStringLiteral("saved.pdf"))));
        QVERIFY(QFileInfo(Dir->filePath(QStringLiteral("saved.pdf"))).size() > 1000);
    }

private:
    // The desk keeps its hold on the source; the bare pointer is for use while the desk lives.
    TExamSource *SourceOf() const { return Desk->Examinations().get(); }

    std::unique_ptr<QTemporaryDir> Dir;
    QString Results;
    // Stays as first written: a correction goes to the record by its path and doesn't touch this.
    TExamModel Model;
    QString Record;
    std::unique_ptr<TDeskWindow> Desk;
};

QTEST_MAIN(TestExamWindow)
#include "tst_examwindow.moc"
