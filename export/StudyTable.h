#pragma once

#include "StudyRow.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// How the study's table is laid out.
struct TStudyShape
{
    // Without the subject's name and the record's path: a table to hand on.
    bool WithoutNames = false;
    // A row per examination and statement answered.
    bool Long = false;
};

// The study as one table, its columns named and typed once for every format that writes it:
// wide, a row per examination, or long, a row per examination and statement.
class TStudyTable
{
public:
    enum class TKind
    {
        Text,
        Count,   // a whole number
        Answer,  // 1 for "Да", 0 for "Нет"
        Seconds, // a response time, to the microsecond
        Date,
        DateTime, // a local reading, shown without its offset where a format holds none
        Score,    // a number with Decimals places
    };
    struct TColumn
    {
        QString Name;
        TKind Kind = TKind::Text;
        // For people: the statement's text for an answer.
        QString Label;
        int Decimals = 0; // of a score
    };
    // One cell's value; Empty where the record has none.
    struct TCell
    {
        bool Empty = true;
        QString Text;
        double Number = 0.0;
        TDate Date;
        TLocalDateTime At;
    };
    // A column of scores or indicators: its name, what it is, and how its values are shown.
    struct TScoreColumn
    {
        QString Name;
        QString Label;
        TKind Kind = TKind::Score;
        int Decimals = 0;
    };
    // statements: the texts the answers' labels are taken from, empty when the records'
    // statements are not known here.
    TStudyTable(const std::vector<TStudyRow> &rows, const std::vector<std::string> &statements,
                const std::vector<TScoreColumn> &scores = {}, TStudyShape shape = {});

    const std::vector<TColumn> &Columns() const { return Header; }
    QStringList Names() const;
    std::size_t RowCount() const;
    TCell Cell(std::size_t row, std::size_t column) const;

    // In the wide table with names: the first column of the answers, of the response times and
    // of the scores.
    static constexpr std::size_t FirstAnswer = 16;
    static constexpr std::size_t FirstTime = FirstAnswer + Resource::StatementCount;
    static constexpr std::size_t FirstScore = FirstTime + Resource::StatementCount;

private:
    // Where a column's values come from: a field of the examination, the answer or time of a
    // statement, a score, or in the long table the row's statement.
    enum class TSource
    {
        Field,
        Answer,
        Time,
        Score,
        Statement,
        RowAnswer,
        RowTime,
        RowResumed,
        RowSpoken,
        RowRepeats,
    };
    struct TPlace
    {
        TSource Source = TSource::Field;
        std::size_t Index = 0; // the field, the statement (from 0) or the score
    };
    void Add(const TColumn &column, TPlace place);
    TCell FieldCell(const TStudyRow &row, std::size_t field) const;

    const std::vector<TStudyRow> &Examinations;
    std::vector<TColumn> Header;
    std::vector<TPlace> Places;
    bool Long = false;
    // In the long table: the examination and statement (from 0) of each row.
    std::vector<std::pair<std::size_t, int>> LongRows;
};
