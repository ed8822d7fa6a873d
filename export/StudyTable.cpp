/*
 * Presents the study's rows as a grid in one of two shapes: wide, with a row per examination, or
 * long, with a row per answered statement. The constructor settles the columns and notes for each
 * where its value comes from. Cell then follows that note to the examination and fetches or works
 * out the value when asked, so writers need to know only rows, columns and kinds. A value that is
 * not there comes back as an empty cell, not as a zero.
 */
#include "StudyTable.h"

#include "ExamText.h"
#include "StatementText.h"

namespace {

// The columns before the answers, in the header's order.
enum TFixedColumn
{
    // The values index the constructor's array of fixed columns and select the case in FieldCell,
    // so a new column needs its entry at the same position in that array and a case of its own.
    ExaminationId,
    SubjectCode,
    SubjectName,
    Sex,
    BirthDate,
    AgeYears,
    StartedAt,
    StartedAtUtc,
    FinishedAt,
    Duration,
    Resumptions,
    ProgramVersion,
    StatementsSource,
    StatementsSha256,
    TimeZone,
    SourceFile,
    // Being last, it equals the number of columns above it, 16.
    FixedColumns
};
// Stops the build if a column is added here but not counted in the header. It describes the full
// wide table: without the names, two columns fewer stand before the answers.
static_assert(FixedColumns == TStudyTable::FirstAnswer);

// Pads with zeros to three digits, so 7 gives "007" and column names sort in the order of the
// statements. A longer number is not cut.
QString Number3(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

TStudyTable::TStudyTable(const std::vector<TStudyRow> &rows,
                         const std::vector<std::string> &statements,
                         const std::vector<TScoreColumn> &scores, TStudyShape shape)
    : Examinations(rows), Long(shape.Long)
{
    using K = TKind;
    // Picked by enumerator below, so the order must be that of TFixedColumn; a swap would put a
    // name and label over another field's values.
    const TColumn fixed[] = {
        {QStringLiteral("examination_id"), K::Text, QStringLiteral("Идентификатор обследования")},
        {QStringLiteral("subject_code"), K::Text, QStringLiteral("Код обследуемого")},
        {QStringLiteral("subject_name"), K::Text, QStringLiteral("Фамилия и инициалы")},
        {QStringLiteral("sex"), K::Text, QStringLiteral("Пол")},
        {QStringLiteral("birth_date"), K::Date, QStringLiteral("Дата рождения")},
        {QStringLiteral("age_years"), K::Count,
         QStringLiteral("Возраст на начало обследования, полных лет")},
        {QStringLiteral("started_at"), K::DateTime,
         QStringLiteral("Начало обследования, местное время рабочего места (без смещения от UTC)")},
        {QStringLiteral("started_at_utc"), K::DateTime, QStringLiteral("Начало обследования, UTC")},
        {QStringLiteral("finished_at"), K::DateTime,
         QStringLiteral("Конец обследования, местное время рабочего места (без смещения от UTC)")},
        {QStringLiteral("duration_s"), K::Count, QStringLiteral("Длительность обследования, с")},
        {QStringLiteral("resumptions"), K::Count,
         QStringLiteral("Сколько раз обследование продолжали после перерыва")},
        {QStringLiteral("program_version"), K::Text, QStringLiteral("Версия программы")},
        {QStringLiteral("statements_source"), K::Text, QStringLiteral("Источник утверждений")},
        {QStringLiteral("statements_sha256"), K::Text,
         QStringLiteral("Контрольная сумма утверждений")},
        {QStringLiteral("time_zone"), K::Text, QStringLiteral("Часовой пояс рабочего места")},
        {QStringLiteral("source_file"), K::Text, QStringLiteral("Файл записи")},
    };
    // The long shape takes just two of the fixed columns and uses neither statements, scores nor
    // WithoutNames; the subject's name and the source file are not among its columns in any case.
    if (Long) {
        Add(fixed[ExaminationId], {TSource::Field, ExaminationId});
        Add(fixed[SubjectCode], {TSource::Field, SubjectCode});
        Add({QStringLiteral("statement"), K::Count, QStringLiteral("Номер утверждения")},
            {TSource::Statement, 0});
        // The 0 is a filler: for the Row sources and Statement, the statement comes from LongRows,
        // not from the place.
        Add({QStringLiteral("answer"), K::Answer, QStringLiteral("Ответ")},
            {TSource::RowAnswer, 0});
        Add({QStringLiteral("response_time_s"), K::Seconds, QStringLiteral("Время ответа, с")},
            {TSource::RowTime, 0});
        Add({QStringLiteral("resumed"), K::Count,
             QStringLiteral("Ответ дан после перерыва в обследовании (1 — да, 0 — нет)")},
            {TSource::RowResumed, 0});
        Add({QStringLiteral("spoken_s"), K::Seconds,
             QStringLiteral("От показа до конца чтения вслух, с (пусто: не прозвучало)")},
            {TSource::RowSpoken, 0});
        Add({QStringLiteral("repeats"), K::Count,
             QStringLiteral("Сколько раз утверждение прочитано вслух повторно")},
            {TSource::RowRepeats, 0});
        // Each entry pairs an examination's index with a statement's index from 0. Examinations
        // with 2 and 3 answers give (0,0), (0,1), (1,0), (1,1), (1,2); one with no answers gives
        // no rows.
        for (std::size_t e = 0; e < rows.size(); ++e) {
            for (int i = 0; i < rows[e].Answered; ++i) {
                LongRows.emplace_back(e, i);
            }
        }
        return;
    }
    for (std::size_t field = 0; field < FixedColumns; ++field) {
        // The place keeps the field's own number, not its position in the header. With the name
        // left out, the sex moves up to column 2 but still reads field 3.
        if (!shape.WithoutNames || (field != SubjectName && field != SourceFile)) {
            Add(fixed[field], {TSource::Field, field});
        }
    }
    // The texts are used only when there is one for each statement. Otherwise the labels fall back
    // to numbers, which also keeps statements[i] within range.
    const bool known = statements.size() == static_cast<std::size_t>(Resource::StatementCount);
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        Add({QLatin1Char('a') + Number3(n), K::Answer,
             known ? ExamText::Statement(statements[i], StatementText::TForm::Both)
                   : QStringLiteral("Утверждение %1").arg(Number3(n))},
            {TSource::Answer, i});
    }
    // A loop of its own, so that all the times follow all the answers instead of alternating with
    // them.
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        Add({QStringLiteral("rt") + Number3(n), K::Seconds,
             QStringLiteral("Время ответа на утверждение %1, с").arg(Number3(n))},
            {TSource::Time, static_cast<std::size_t>(n - 1)});
    }
    // The index is carried over to TStudyRow::Scores, so the scorer must give its values in the
    // order of these columns.
    for (std::size_t i = 0; i < scores.size(); ++i) {
        Add({scores[i].Name, scores[i].Kind, scores[i].Label, scores[i].Decimals},
            {TSource::Score, i});
    }
}

// Header and Places grow only together, which keeps Places[c] the source of the column Header[c].
void TStudyTable::Add(const TColumn &column, TPlace place)
{
    Header.push_back(column);
    Places.push_back(place);
}

QStringList TStudyTable::Names() const
{
    QStringList names;
    for (const TColumn &column : Header) {
        names << column.Name;
    }
    return names;
}

std::size_t TStudyTable::RowCount() const
{
    // Not the number of examinations in the long shape, but that of all their answers together.
    return Long ? LongRows.size() : Examinations.size();
}

// Neither index is checked: row must be below RowCount() and column below the number of columns.
TStudyTable::TCell TStudyTable::Cell(std::size_t row, std::size_t column) const
{
    const TPlace &place = Places[column];
    const TStudyRow &examination = Examinations[Long ? LongRows[row].first : row];
    // Stays 0 in the wide shape, where the sources that use it do not occur.
    const auto statement = static_cast<std::size_t>(Long ? LongRows[row].second : 0);
    TCell cell;
    const auto number = [&cell](double value) {
        cell.Empty = false;
        cell.Number = value;
    };
    switch (place.Source) {
    case TSource::Field:
        return FieldCell(examination, place.Index);
    case TSource::Answer:
    case TSource::Time:
        // Slots past the last answer hold zeros, which would read as "Нет" given in 0 seconds.
        // With 3 answered, indices 0 to 2 have values and the rest stay empty.
        if (static_cast<int>(place.Index) < examination.Answered) {
            number(place.Source == TSource::Answer ? examination.Answers[place.Index]
                                                   : examination.Times[place.Index]);
        }
        break;
    case TSource::Score:
        // Scores is empty when the study was read without a scorer, so the columns may outnumber
        // the values.
        if (place.Index < examination.Scores.size()) {
            const TStudyRow::TScore &score = examination.Scores[place.Index];
            // A number goes before a text; with neither, the cell is empty.
            if (score.Number) {
                number(*score.Number);
            } else if (!score.Text.isEmpty()) {
                cell.Empty = false;
                cell.Text = score.Text;
            }
        }
        break;
    case TSource::Statement:
        number(static_cast<double>(statement + 1));
        break;
    case TSource::RowAnswer:
        // No check against Answered is needed, since LongRows lists only answered statements.
        number(examination.Answers[statement]);
        break;
    case TSource::RowTime:
        number(examination.Times[statement]);
        break;
    case TSource::RowResumed:
        number(examination.Resumed[statement]);
        break;
    case TSource::RowSpoken:
        // Empty where the reading was not heard, which a 0 would hide.
        if (examination.Spoken[statement]) {
            number(*examination.Spoken[statement]);
        }
        break;
    case TSource::RowRepeats:
        number(examination.Repeats[statement]);
        break;
    }
    return cell;
}

TStudyTable::TCell TStudyTable::FieldCell(const TStudyRow &row, std::size_t field) const
{
    TCell cell;
    const auto text = [&cell](const QString &value) {
        // An empty text makes an empty cell, so a sex not given counts as missing like an absent
        // date.
        cell.Empty = value.isEmpty();
        cell.Text = value;
    };
    const auto number = [&cell](double value) {
        cell.Empty = false;
        cell.Number = value;
    };
    const auto at = [&cell](const TLocalDateTime &value) {
        cell.Empty = false;
        cell.At = value;
    };
    switch (field) {
    case ExaminationId:
        text(row.ExaminationId);
        break;
    case SubjectCode:
        text(row.SubjectCode);
        break;
    case SubjectName:
        text(row.SubjectName);
        break;
    case Sex:
        text(row.Sex);
        break;
    case BirthDate:
        if (row.BirthDate) {
            cell.Empty = false;
            cell.Date = *row.BirthDate;
        }
        break;
    case AgeYears:
        // The test is whether there is an age, not whether it is above zero, so an age of 0 is
        // still written.
        if (const std::optional<int> age = row.AgeYears()) {
            number(*age);
        }
        break;
    case StartedAt:
        at(row.StartedAt);
        break;
    case StartedAtUtc:
        // Both start columns hold one instant. This one can be compared across workplaces in
        // different time zones, and its date may differ from the local one.
        at(TStudyRow::InUtc(row.StartedAt));
        break;
    case FinishedAt:
        if (row.FinishedAt) {
            at(*row.FinishedAt);
        }
        break;
    case Duration:
        // Absent for an unfinished examination, so a partial row has neither finish nor duration.
        if (const std::optional<std::int64_t> duration = row.DurationSeconds()) {
            number(static_cast<double>(*duration));
        }
        break;
    case Resumptions:
        number(row.Resumptions);
        break;
    case ProgramVersion:
        text(row.ProgramVersion);
        break;
    case StatementsSource:
        text(row.StatementsSource);
        break;
    case StatementsSha256:
        text(row.StatementsSha256);
        break;
    case TimeZone:
        text(row.TimeZone);
        break;
    case SourceFile:
        text(row.SourceFile);
        break;
    default:
        break;
    }
    return cell;
}
