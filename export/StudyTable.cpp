#include "StudyTable.h"

#include "StatementText.h"

namespace {

// The columns before the answers, in the header's order.
enum TFixedColumn
{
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
    FixedColumns
};
static_assert(FixedColumns == TStudyTable::FirstAnswer);

QString Number3(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

TStudyTable::TStudyTable(const std::vector<TStudyRow> &rows,
                         const std::vector<std::string> &statements,
                         const std::vector<TScoreColumn> &scores)
    : Examinations(rows)
{
    using K = TKind;
    Header = {
        {QStringLiteral("examination_id"), K::Text, QStringLiteral("Идентификатор обследования")},
        {QStringLiteral("subject_code"), K::Text, QStringLiteral("Код обследуемого")},
        {QStringLiteral("subject_name"), K::Text, QStringLiteral("Фамилия и инициалы")},
        {QStringLiteral("sex"), K::Text, QStringLiteral("Пол")},
        {QStringLiteral("birth_date"), K::Date, QStringLiteral("Дата рождения")},
        {QStringLiteral("age_years"), K::Count,
         QStringLiteral("Возраст на начало обследования, полных лет")},
        {QStringLiteral("started_at"), K::DateTime,
         QStringLiteral("Начало обследования, местное время")},
        {QStringLiteral("started_at_utc"), K::DateTime, QStringLiteral("Начало обследования, UTC")},
        {QStringLiteral("finished_at"), K::DateTime,
         QStringLiteral("Конец обследования, местное время")},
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
    const bool known = statements.size() == static_cast<std::size_t>(Resource::StatementCount);
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        Header.push_back(
            {QLatin1Char('a') + Number3(n), K::Answer,
             known ? QString::fromStdString(StatementText::Resolved(
                         statements[static_cast<std::size_t>(n - 1)], StatementText::TForm::Both))
                   : QStringLiteral("Утверждение %1").arg(Number3(n))});
    }
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        Header.push_back({QStringLiteral("rt") + Number3(n), K::Seconds,
                          QStringLiteral("Время ответа на утверждение %1, с").arg(Number3(n))});
    }
    for (const TScoreColumn &score : scores) {
        Header.push_back({score.Name, K::Score, score.Label});
    }
}

QStringList TStudyTable::Names() const
{
    QStringList names;
    for (const TColumn &column : Header) {
        names << column.Name;
    }
    return names;
}

TStudyTable::TCell TStudyTable::Cell(const TStudyRow &row, std::size_t column) const
{
    TCell cell;
    const auto text = [&cell](const QString &value) {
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
    if (column >= FirstScore) {
        const std::size_t i = column - FirstScore;
        if (i < row.Scores.size() && row.Scores[i]) {
            number(*row.Scores[i]);
        }
        return cell;
    }
    if (column >= FirstAnswer) {
        const bool isAnswer = column < FirstTime;
        const std::size_t i = column - (isAnswer ? FirstAnswer : FirstTime);
        if (static_cast<int>(i) < row.Answered) {
            number(isAnswer ? row.Answers[i] : row.Times[i]);
        }
        return cell;
    }
    switch (column) {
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
        if (const std::optional<int> age = row.AgeYears()) {
            number(*age);
        }
        break;
    case StartedAt:
        at(row.StartedAt);
        break;
    case StartedAtUtc:
        at(TStudyRow::InUtc(row.StartedAt));
        break;
    case FinishedAt:
        if (row.FinishedAt) {
            at(*row.FinishedAt);
        }
        break;
    case Duration:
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
