/*
 * Turns an examination into CSV text. Append does the work: it writes the header into an empty
 * text and then adds rows only for statements not yet there, so the caller must keep text and rows
 * together between calls. Text is the same work done once from nothing. The small formatters give
 * dates, times and numbers one fixed form whatever the system's locale.
 */
#include "ResultsCsv.h"

namespace ResultsCsv {

namespace {

const char *const LineEnd = "\r\n";

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

// The order is that in which Append joins its fields: five for the subject, four for the
// statement, five for provenance. A column added here needs its field there.
const QStringList &Columns()
{
    static const QStringList columns = {
        QStringLiteral("subject_code"),
        QStringLiteral("subject_name"),
        QStringLiteral("sex"),
        QStringLiteral("birth_date"),
        QStringLiteral("started_at"),
        QStringLiteral("statement"),
        QStringLiteral("answer"),
        QStringLiteral("response_time_s"),
        QStringLiteral("shown_at"),
        QStringLiteral("examination_id"),
        QStringLiteral("program_version"),
        QStringLiteral("statements_source"),
        QStringLiteral("statements_sha256"),
        QStringLiteral("time_zone"),
    };
    return columns;
}

QString IsoDate(const TDate &date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.Year, 4, 10, QLatin1Char('0'))
        .arg(TwoDigits(date.Month), TwoDigits(date.Day));
}

// Any other value gives an empty field, not a guess.
QString Sex(std::int8_t sex)
{
    switch (sex) {
    case 0:
        return QStringLiteral("male");
    case 1:
        return QStringLiteral("female");
    default:
        return {};
    }
}

// The sign is taken off first, so that division and remainder work on a positive number: -210
// gives 210, then 3 and 30, hence -03:30.
QString UtcOffset(int minutes)
{
    const int magnitude = minutes < 0 ? -minutes : minutes;
    return QLatin1Char(minutes < 0 ? '-' : '+') + TwoDigits(magnitude / 60) + QLatin1Char(':') +
           TwoDigits(magnitude % 60);
}

QString IsoDateTime(const TLocalDateTime &at, bool milliseconds)
{
    QString text = IsoDate(at.Date) + QLatin1Char('T') + TwoDigits(at.Time.Hour) +
                   QLatin1Char(':') + TwoDigits(at.Time.Minute) + QLatin1Char(':') +
                   TwoDigits(at.Time.Second);
    if (milliseconds) {
        text += QStringLiteral(".%1").arg(at.Time.Millisecond, 3, 10, QLatin1Char('0'));
    }
    return text + UtcOffset(at.UtcOffsetMinutes);
}

// The apostrophe goes in before the quoting, so it ends up inside the quotes: =1,2 becomes '=1,2
// and then "'=1,2".
QString Field(const QString &text)
{
    QString field = text;
    // A leading apostrophe is guarded too, so that one apostrophe less is always the text typed.
    if (!field.isEmpty() && QStringLiteral("=+-@'").contains(field.front())) {
        field.prepend(QLatin1Char('\''));
    }
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
        field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer pair is added, or the outer ones would be
        // doubled as well.
        field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}

void Append(const TExamModel &model, const TProvenance &provenance, QByteArray &text, int &rows)
{
    // An empty text overrides whatever rows says, so the count cannot skip statements the text
    // lacks.
    if (text.isEmpty()) {
        text = Columns().join(QLatin1Char(',')).toUtf8() + LineEnd;
        rows = 0;
    }
    const int left = model.StatementsLeft();
    if (rows >= left) {
        return;
    }
    // The subject's and the provenance columns are the same on every row.
    const QString subject = Field(QString::fromStdString(model.SubjectCode)) + QLatin1Char(',') +
                            Field(QString::fromStdString(model.SubjectName)) + QLatin1Char(',') +
                            Sex(model.SubjectSex) + QLatin1Char(',') +
                            (model.BirthDate ? IsoDate(*model.BirthDate) : QString()) +
                            QLatin1Char(',') + IsoDateTime(model.StartedAt, false) +
                            QLatin1Char(',');
    const QString provenanceFields =
        QLatin1Char(',') + Field(QString::fromStdString(model.ExaminationId)) + QLatin1Char(',') +
        Field(provenance.ProgramVersion) + QLatin1Char(',') + Field(provenance.StatementsSource) +
        QLatin1Char(',') + Field(provenance.StatementsSha256) + QLatin1Char(',') +
        Field(provenance.TimeZone);
    QString added;
    // With rows 3 and left 5 this adds statements 4 and 5. Responses is indexed by statement
    // number, ShownAt from zero, hence n - 1 below.
    for (int n = rows + 1; n <= left; ++n) {
        const TResponse &response = model.Responses[n];
        added += subject + QString::number(n) + QLatin1Char(',') +
                 QLatin1Char(response.Answer ? '1' : '0') + QLatin1Char(',') +
                 QString::number(response.ResponseTime, 'f', 6) + QLatin1Char(',') +
                 IsoDateTime(model.ShownAt[static_cast<std::size_t>(n - 1)], true) +
                 provenanceFields + QLatin1String(LineEnd);
    }
    // Rows are gathered first and appended in one go, and the count moves with them, so the next
    // call starts right after the last row.
    text += added.toUtf8();
    rows = left;
}

QByteArray Text(const TExamModel &model, const TProvenance &provenance)
{
    QByteArray text;
    int rows = 0;
    Append(model, provenance, text, rows);
    return text;
}

} // namespace ResultsCsv
