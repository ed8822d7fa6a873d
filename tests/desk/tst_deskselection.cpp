#include "DeskFixture.h"
#include "DeskWindow.h"
#include "ExamListModel.h"
#include "FigureWindow.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

} // namespace

class TestDeskSelection : public QObject
{
    Q_OBJECT

private slots:
    // Two examinations of one subject of 75, «Чтение» (READ: yes 118 150 187 242 244 245 249
    // 392 395, no 314) raw 5, then 9 once every "yes" statement of it is answered «Да».
    // By hand, women of 40 and more (mean 5,5, SD 2,2): T 47,7 → 48 and 65,9 → 66.
    void init()
    {
        Dir = std::make_unique<QTemporaryDir>();
        Results = Dir->filePath(QStringLiteral("results"));
        TExamModel first = RecordAfter(Resource::StatementCount);
        TExamModel second = first;
        second.StartedAt.Date.Day = 29;
        second.ExaminationId = "9f8c2d4e-7a51-4b3c-9e26-d1a5f0b7c813";
        for (const int n : {118, 150, 187, 242, 244, 245, 249, 392, 395}) {
            second.Responses[n].Answer = true;
        }
        First = WriteRecord(Results, first, true);
        Second = WriteRecord(Results, second, true);
        QVERIFY(!First.isEmpty() && !Second.isEmpty());
        Desk = std::make_unique<TDeskWindow>(Dir->filePath(QStringLiteral("index.sqlite")));
        // With a retest reliability for «Чтение».
        QVERIFY(Desk->LoadKey(KeyFor(Dir->path(), "reliability;READ;0,8\n")));
        QSignalSpy listed(Desk.get(), &TDeskWindow::Listed);
        Desk->OpenFolders({Results});
        QVERIFY(listed.wait(10000));
        QCOMPARE(Desk->List().rowCount(), 2);
        Figures = nullptr;
        connect(Desk.get(), &TDeskWindow::FiguresShown, this,
                [this](TFigureWindow *window) { Figures = window; });
    }
    void cleanup() { Desk.reset(); }

    // The count in the status bar follows the filter as it narrows and widens the list, and the
    // list as an examination comes that the filter hides.
    void countFollowsTheFilterAndTheList()
    {
        auto *filter = Desk->findChild<QLineEdit *>(QStringLiteral("textFilter"));
        const auto *count = Desk->findChild<QLabel *>(QStringLiteral("count"));
        QVERIFY(filter && count);
        QCOMPARE(count->text(), QStringLiteral("показано 2 из 2"));
        filter->setText(QStringLiteral("нет такого"));
        QCOMPARE(count->text(), QStringLiteral("показано 0 из 2"));
        TExamModel third = RecordAfter(Resource::StatementCount);
        third.ExaminationId = "3b0e6f1a-2c4d-4e8f-9a7b-5c6d7e8f9a0b";
        third.StartedAt.Date.Day = 30;
        QVERIFY(!WriteRecord(Results, third, true).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(count->text(), QStringLiteral("показано 0 из 3"), 10000);
        filter->clear();
        QCOMPARE(count->text(), QStringLiteral("показано 3 из 3"));
    }

    // The retests on one page: the T scores, their change and the reliable change index,
    // 18 / (10 · √(2 · (1 − 0,8))) = 2,85, marked.
    void retestsComparedOnOnePage()
    {
        Desk->Table().selectRow(0);
        Desk->CompareRetests();
        QTRY_VERIFY_WITH_TIMEOUT(Figures != nullptr, 10000);
        const TFigurePage &page = Figures->Page();
        QCOMPARE(page.Series.size(), 2u);
        QVERIFY(page.Series[0].Label.contains(QStringLiteral("2026-12-22")));
        QVERIFY(page.Series[1].Label.contains(QStringLiteral("2026-12-29")));
        QCOMPARE(page.Head.size(), 1 + 2 + 2);
        QCOMPARE(page.Rows[0],
                 (QStringList{QStringLiteral("READ"), QStringLiteral("48"), QStringLiteral("66"),
                              QStringLiteral("+18"), QStringLiteral("2,85 *")}));
        QVERIFY(page.Marked[0]);
        // No reliability in the key for «Поездки»: no index.
        QCOMPARE(page.Rows[1].last(), QStringLiteral("—"));
    }

    // Both examinations summarised: READ's T mean (48 + 66) / 2 = 57, SD 18 / √2 = 12,7,
    // median 57; its raw mean 7, SD 4 / √2 = 2,8.
    void summaryAsComputedByHand()
    {
        Desk->Table().selectAll();
        Desk->SummarizeSelection();
        QTRY_VERIFY_WITH_TIMEOUT(Figures != nullptr, 10000);
        const TFigurePage &page = Figures->Page();
        QCOMPARE(
            page.Rows[0],
            (QStringList{QStringLiteral("READ"), QStringLiteral("2"), QStringLiteral("57,0"),
                         QStringLiteral("12,7"), QStringLiteral("57,0"), QStringLiteral("2"),
                         QStringLiteral("7,0"), QStringLiteral("2,8"), QStringLiteral("7,0")}));
        QCOMPARE(page.Series.size(), 1u);
        QCOMPARE(*page.Series[0].T[0], 57.0);
        const QString pdf = Dir->filePath(QStringLiteral("summary.pdf"));
        QVERIFY(!Figures->SavePdf(pdf));
        QVERIFY(Contents(pdf).startsWith("%PDF-"));
    }

    // Scoring the selection writes beside each record the files --score writes; exporting it
    // writes the table and the group's summary beside it.
    void scoredAndExportedLikeTheCommands()
    {
        Desk->Table().selectAll();
        QSignalSpy scored(Desk.get(), &TDeskWindow::Scored);
        Desk->ScoreSelection();
        QVERIFY(scored.wait(20000));
        QCOMPARE(scored.first().at(1).toBool(), true);
        const QString stem = First.chopped(4);
        for (const char *suffix : {".scores.csv", ".report.pdf", ".report.png"}) {
            QVERIFY2(QFileInfo::exists(stem + QLatin1String(suffix)), suffix);
        }
        QVERIFY(Contents(stem + QStringLiteral(".scores.csv")).contains("READ"));

        QSignalSpy exported(Desk.get(), &TDeskWindow::Exported);
        const QString table = Dir->filePath(QStringLiteral("study.csv"));
        Desk->ExportSelection(table, {});
        QVERIFY(exported.wait(20000));
        QVERIFY2(exported.first().at(1).toBool(),
                 qPrintable(exported.first().at(0).toStringList().join(QLatin1Char('\n'))));
        QVERIFY(Contents(table).contains("scale_READ_t"));
        const QByteArray summary = Contents(Dir->filePath(QStringLiteral("study.summary.csv")));
        QVERIFY2(summary.contains("READ,2,\"57,0\""), summary.constData());
        QVERIFY(Contents(table).contains("Иванова"));

        // With the export's own options: no names, a row per answer.
        const QString anonymous = Dir->filePath(QStringLiteral("anonymous.csv"));
        Desk->ExportSelection(anonymous, {false, false, true, true});
        QVERIFY(exported.wait(20000));
        const QByteArray rows = Contents(anonymous);
        QVERIFY(!rows.isEmpty() && !rows.contains("Иванова"));
        QCOMPARE(rows.count("\r\n"), 1 + 2 * Resource::StatementCount);
    }

private:
    std::unique_ptr<QTemporaryDir> Dir;
    QString Results;
    QString First;
    QString Second;
    std::unique_ptr<TDeskWindow> Desk;
    TFigureWindow *Figures = nullptr; // the last page shown, the desk's child
};

QTEST_MAIN(TestDeskSelection)
#include "tst_deskselection.moc"
