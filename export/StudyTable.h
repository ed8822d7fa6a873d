#pragma once

#include "StudyRow.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// The study as one wide table: a row per examination, its columns named and typed once for
// every format that writes it.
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
        Score,
    };
    struct TColumn
    {
        QString Name;
        TKind Kind = TKind::Text;
        // For people: the statement's text for an answer.
        QString Label;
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
    // A score column: its name and what it is.
    struct TScoreColumn
    {
        QString Name;
        QString Label;
    };

    // statements: the texts the answers' labels are taken from, empty when the records'
    // statements are not known here.
    TStudyTable(const std::vector<TStudyRow> &rows, const std::vector<std::string> &statements,
                const std::vector<TScoreColumn> &scores = {});

    const std::vector<TColumn> &Columns() const { return Header; }
    QStringList Names() const;
    const std::vector<TStudyRow> &Rows() const { return Examinations; }
    TCell Cell(const TStudyRow &row, std::size_t column) const;

    // The first column of the answers, of the response times and of the scores.
    static constexpr std::size_t FirstAnswer = 16;
    static constexpr std::size_t FirstTime = FirstAnswer + Resource::StatementCount;
    static constexpr std::size_t FirstScore = FirstTime + Resource::StatementCount;

private:
    const std::vector<TStudyRow> &Examinations;
    std::vector<TColumn> Header;
};
