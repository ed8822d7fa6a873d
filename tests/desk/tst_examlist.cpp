/*
 * Checks how the list of examinations is filtered, sorted, numbered and updated, without a window
 * or a record on disk. Rows gives four fixed examinations; a test hands them to its own
 * TExamListModel with Change, and the tests of filtering and sorting lay a TExamFilter over the
 * model and read the result back with Shown. The row numbers in the expectations are positions in
 * Rows, or follow them for rows added later, so reordering the examples there breaks the tests
 * that count on them.
 */
#include "ExamFilter.h"
#include "ExamListModel.h"

#include <QTest>

using TStatus = TExamRow::TStatus;

namespace {

TExamRow Made(const QString &code, const QString &name, const QString &started, qint64 epoch,
              TStatus status, std::vector<std::optional<int>> t = {}, QStringList flagged = {})
{
    TExamRow row;
    // The path is what the model knows a row by: Change replaces a row of the same path and adds
    // one of a new path. Built from code and epoch, it comes out the same when Rows is called
    // again, and differs between the two examinations of 0042.
    row.Path = QStringLiteral("/r/%1-%2.csv").arg(code).arg(epoch);
    row.Code = code;
    row.Name = name;
    row.Started = started;
    row.StartedEpoch = epoch;
    row.Status = status;
    row.Answered = status == TStatus::Finished ? 434 : 120;
    // An empty t leaves Scores unset, and flagged is then dropped with it. A std::nullopt inside t
    // is another case: the examination is scored, but that scale has no T.
    if (!t.empty()) {
        row.Scores = TExamRow::TScores{QStringLiteral("k"), std::move(t), std::move(flagged)};
    }
    return row;
}

// Started by the station's clock in two time zones: by the instant, Moscow's 10:00 comes
// before London's 08:00 of the same day.
TExamRows Rows()
{
    // Row 0 alone is flagged, row 1 is scored without a T on its second scale, and rows 2 and 3
    // have no scores. The first scale's 9 and 10 would change places if they were sorted as text.
    return {
        Made(QStringLiteral("0042"), QStringLiteral("Иванова А.Б."),
             QStringLiteral("2026-12-22T10:00:00+03:00"), 1797926400, TStatus::Finished, {9, 61},
             {QStringLiteral("Быстрые ответы")}),
        Made(QStringLiteral("12"), QStringLiteral("Петров В.Г."),
             QStringLiteral("2026-12-22T08:00:00+00:00"), 1797926400 + 7200, TStatus::Finished,
             {10, std::nullopt}),
        Made(QStringLiteral("0042"), QStringLiteral("Иванова А.Б."),
             QStringLiteral("2026-12-29T09:00:00+03:00"), 1798527600, TStatus::InProgress),
        Made(QStringLiteral("X-9"), QStringLiteral("сидорова"),
             QStringLiteral("2027-01-02T09:00:00+03:00"), 1798869600, TStatus::Interrupted),
    };
}

// Reads through the model's interface, so that given a filter it returns the texts in the order
// and number the filter leaves.
QStringList Shown(const QAbstractItemModel &model, int column)
{
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        shown << model.index(row, column).data().toString();
    }
    return shown;
}

} // namespace

// QTest keeps the cells of a data table by metatype, so the setter's type has to be known to the
// metatype system before it can be a column.
Q_DECLARE_METATYPE(std::function<void(TExamFilter &)>)

class TestExamList : public QObject
{
    Q_OBJECT

private slots:
    // Each filter alone, and two together, leave exactly the examinations they name.
    void filtersLeaveWhatTheyName_data()
    {
        using TSet = std::function<void(TExamFilter &)>;
        // Cells are checked against the column's type, which is why each lambda below is wrapped
        // in TSet; a bare lambda has a type of its own.
        QTest::addColumn<TSet>("set");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("code") << TSet([](TExamFilter &f) { f.SetText(QStringLiteral("004")); })
                              << QStringList{QStringLiteral("0042"), QStringLiteral("0042")};
        // The name is «сидорова» in small letters, so the match has to fold the case of Cyrillic
        // letters too.
        QTest::newRow("name, any case")
            << TSet([](TExamFilter &f) { f.SetText(QStringLiteral("СИДОР")); })
            << QStringList{QStringLiteral("X-9")};
        // Both ends belong to the range: the same day given twice still leaves that day's two
        // examinations.
        QTest::newRow("one day, by the station's date")
            << TSet([](TExamFilter &f) { f.SetDates(QDate(2026, 12, 22), QDate(2026, 12, 22)); })
            << QStringList{QStringLiteral("0042"), QStringLiteral("12")};
        // No last day leaves the range open, so both 29 December and 2 January of the next year
        // stay.
        QTest::newRow("from a day on")
            << TSet([](TExamFilter &f) { f.SetDates(QDate(2026, 12, 23), std::nullopt); })
            << QStringList{QStringLiteral("0042"), QStringLiteral("X-9")};
        QTest::newRow("in progress")
            << TSet([](TExamFilter &f) { f.SetStatus(TStatus::InProgress); })
            << QStringList{QStringLiteral("0042")};
        QTest::newRow("flagged") << TSet([](TExamFilter &f) {
            f.SetFlag(TExamFilter::TFlag::Flagged);
        }) << QStringList{QStringLiteral("0042")};
        // The conditions add up: Finished leaves rows 0 and 1, then NotFlagged takes away row 0.
        QTest::newRow("finished, not flagged") << TSet([](TExamFilter &f) {
            f.SetStatus(TStatus::Finished);
            f.SetFlag(TExamFilter::TFlag::NotFlagged);
        }) << QStringList{QStringLiteral("12")};
    }
    void filtersLeaveWhatTheyName()
    {
        QFETCH(std::function<void(TExamFilter &)>, set);
        QFETCH(QStringList, codes);
        TExamListModel model;
        model.Change(Rows());
        TExamFilter filter;
        filter.setSourceModel(&model);
        set(filter);
        // The lists are compared in order, so the expected codes are written by start.
        filter.sort(TExamListModel::StartedColumn);
        QCOMPARE(Shown(filter, TExamListModel::CodeColumn), codes);
    }

    // Sorted by what the column means: the start by its instant, not its text; T scores as
    // numbers, a scale without a norm below every score.
    void sortsByMeaning_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("codes");
        // The column is an int, and the enumerator is cast to match it.
        QTest::newRow("started") << int(TExamListModel::StartedColumn)
                                 << QStringList{QStringLiteral("0042"), QStringLiteral("12"),
                                                QStringLiteral("0042"), QStringLiteral("X-9")};
        QTest::newRow("first scale") << int(TExamListModel::FirstScaleColumn)
                                     << QStringList{QStringLiteral("0042"), QStringLiteral("X-9"),
                                                    QStringLiteral("0042"), QStringLiteral("12")};
        // Rows 1, 2 and 3 have no T here and come first, in the order of Rows; row 0 with 61 comes
        // last.
        QTest::newRow("second scale, none below a score")
            << int(TExamListModel::FirstScaleColumn + 1)
            << QStringList{QStringLiteral("12"), QStringLiteral("0042"), QStringLiteral("X-9"),
                           QStringLiteral("0042")};
    }
    void sortsByMeaning()
    {
        QFETCH(int, column);
        QFETCH(QStringList, codes);
        TExamListModel model;
        // Gives the model its scale columns: A is FirstScaleColumn and B the one after it, showing
        // the T at the same place in a row's scores.
        model.SetScales({QStringLiteral("A"), QStringLiteral("B")});
        model.Change(Rows());
        TExamFilter filter;
        filter.setSourceModel(&model);
        filter.sort(column);
        // Rows of equal keys keep the order they came in.
        QCOMPARE(Shown(filter, TExamListModel::CodeColumn), codes);
    }

    // One code's examinations are retests of one subject, numbered by when they started, and
    // renumbered when one more comes or one goes.
    void retestsAreNumberedByStart()
    {
        TExamListModel model;
        TExamRows rows = Rows();
        model.Change(rows);
        QCOMPARE(model.index(0, TExamListModel::RetestColumn).data().toString(),
                 QStringLiteral("1 из 2"));
        QCOMPARE(model.index(2, TExamListModel::RetestColumn).data().toString(),
                 QStringLiteral("2 из 2"));
        // A code with a single examination has no number to show.
        QCOMPARE(model.index(1, TExamListModel::RetestColumn).data().toString(), QString());
        TExamRow earlier = rows[0];
        earlier.Path = QStringLiteral("/r/earlier.csv");
        // A day before row 0 and under a new path, it is added as row 4 yet numbered first, which
        // pushes row 2 from second to third.
        earlier.StartedEpoch -= 86400;
        model.Change({earlier});
        QCOMPARE(model.index(4, TExamListModel::RetestColumn).data().toString(),
                 QStringLiteral("1 из 3"));
        QCOMPARE(model.index(2, TExamListModel::RetestColumn).data().toString(),
                 QStringLiteral("3 из 3"));
        model.Remove({earlier.Path});
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.index(2, TExamListModel::RetestColumn).data().toString(),
                 QStringLiteral("2 из 2"));
        // Retests answers with row numbers in the model, not with the numbers shown in the column.
        QCOMPARE(model.Retests(QStringLiteral("0042")), (QList<int>{0, 2}));
        // A copy of one of them, in another file, is the same examination.
        TExamRow copy = rows[2];
        copy.Path = QStringLiteral("/r/copy.csv");
        copy.ExaminationId = QStringLiteral("e-2");
        TExamRow original = rows[2];
        original.ExaminationId = QStringLiteral("e-2");
        // Row 2 is told again under its own path, now with an id, and the copy with the same id is
        // added as row 4. The copy is not counted, so row 2 stays the second of two.
        model.Change({original, copy});
        QCOMPARE(model.index(2, TExamListModel::RetestColumn).data().toString(),
                 QStringLiteral("2 из 2"));
        QCOMPARE(model.Retests(QStringLiteral("0042")).size(), 2);
        QCOMPARE(model.index(4, TExamListModel::RetestColumn).data().toString(),
                 QStringLiteral("копия"));
    }

    // A row told again (the examination moved on) changes in place, never doubles.
    void rowToldAgainChangesInPlace()
    {
        TExamListModel model;
        model.Change(Rows());
        // Same path as the row already listed, so only the count differs: 120 becomes 121, and the
        // status names the statement after the last answered, 122.
        TExamRow moved = Rows()[2];
        moved.Answered = 121;
        model.Change({moved});
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.index(2, TExamListModel::AnsweredColumn).data().toInt(), 121);
        QCOMPARE(model.index(2, TExamListModel::StatusColumn).data().toString(),
                 QStringLiteral("идёт: утверждение 122"));
    }

    // Rows told again together (a source completing its list) reach a sorted list wherever
    // they are, the first and the last as much as those between.
    void rowsToldAgainTogetherAreSortedAgain()
    {
        TExamListModel model;
        model.SetScales({QStringLiteral("A")});
        model.Change(Rows());
        TExamFilter filter;
        filter.setSourceModel(&model);
        filter.sort(TExamListModel::FirstScaleColumn);
        TExamRows again = Rows();
        // Before the change the order is rows 2, 3, 0, 1. With 70 for row 0 and 95 for row 3 it
        // has to become 2, 1, 0, 3.
        again[0].Scores->T = {70};
        again[3].Scores = TExamRow::TScores{QStringLiteral("k"), {95}, {}};
        // Told in the reverse of their order in the model, and with no new call to sort: the
        // filter has to put them in place by itself.
        model.Change({again[3], again[0]});
        QCOMPARE(Shown(filter, TExamListModel::CodeColumn),
                 (QStringList{QStringLiteral("0042"), QStringLiteral("12"), QStringLiteral("0042"),
                              QStringLiteral("X-9")}));
        // The codes alone can't tell the two examinations of 0042 apart; the scores show that the
        // third is row 0.
        QCOMPARE(Shown(filter, TExamListModel::FirstScaleColumn).mid(2),
                 (QStringList{QStringLiteral("70"), QStringLiteral("95")}));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(TestExamList)
#include "tst_examlist.moc"
