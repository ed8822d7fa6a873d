/*
 * Turns an examination model into CSV text and such text back into a model, listing faults instead
 * of guessing. Append is the writer: it starts an empty text with the header and adds the rows not
 * yet there; Text is one call of it on nothing. Read works in stages: bytes to characters, Rows to
 * split them, then a header check and a pass over the rows that fills the model. Both sides depend
 * on one column order and the same forms of dates and numbers, so a change to what is written
 * needs a matching change in what is read.
 */
#include "ResultsCsv.h"

#include "Counted.h"
#include "ExamText.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ResultsCsv {

namespace {

// The columns, in the order of Columns().
enum TColumn
{
    // Append writes its values in this order and Read picks fields out by these indexes, so this
    // list, Columns() and the meanings in ColumnName have to change together.
    SubjectCode,
    SubjectName,
    SexColumn,
    BirthDate,
    StartedAt,
    Statement,
    Answer,
    ResponseTime,
    ShownAt,
    ExaminationId,
    ProgramVersion,
    StatementsSource,
    StatementsSha256,
    TimeZone,
    ResumedAt,
    // Read aloud; a record begun before there was reading aloud ends before them.
    SpokenDuration,
    Repeats,
    ColumnCount
};
// Enumerators count from 0, so this is 15, against a ColumnCount of 17. It works as a length only
// while the columns of the earlier form stand together at the front.
constexpr int EarlierColumnCount = SpokenDuration;
const char *const LineEnd = "\r\n";
// A field starting with one of these gets an apostrophe in front, so no spreadsheet runs it; one
// that starts with an apostrophe gets another, so that the guard can always be undone.
const QString GuardedStarts = QStringLiteral("=+-@'");

// Pads to two places, 7 to 07, and does not shorten a longer number.
QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

// The list is built on the first call and handed out by reference. Its first 15 names are the
// earlier header, all 17 the present one.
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
        QStringLiteral("resumed_at"),
        QStringLiteral("spoken_s"),
        QStringLiteral("repeats"),
    };
    return columns;
}

namespace {

// The line end is part of the result for a reason: without it the 15-column header would be a
// prefix of the 17-column one, and the startsWith test in Append would take every new record for
// an earlier one.
QByteArray HeaderLine(int columns)
{
    return Columns().first(columns).join(QLatin1Char(',')).toUtf8() + LineEnd;
}

} // namespace

// The year is padded to four places and month and day to two, which is the fixed width that DateOf
// and the ten-character date part in DateTimeOf expect: 5 March 987 gives 0987-03-05.
QString IsoDate(const TDate &date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.Year, 4, 10, QLatin1Char('0'))
        .arg(TwoDigits(date.Month), TwoDigits(date.Day));
}

// Any value but 0 and 1 gives an empty field, which SexOf reads back as -1, not stated.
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

// Fixed notation with a point whatever the locale: 0.5 gives 0.500000. Read insists on exactly six
// decimals, so the precision here and the patterns there belong together.
QString Seconds(double seconds)
{
    return QString::number(seconds, 'f', 6);
}

// The sign is taken off before dividing, so that hours and minutes do not each carry one: -210 has
// magnitude 210, 210 / 60 is 3 and 210 % 60 is 30, which gives -03:30. Zero is written +00:00.
QString UtcOffset(int minutes)
{
    const int magnitude = minutes < 0 ? -minutes : minutes;
    return QLatin1Char(minutes < 0 ? '-' : '+') + TwoDigits(magnitude / 60) + QLatin1Char(':') +
           TwoDigits(magnitude % 60);
}

// Gives 2024-03-05T09:07:02.045+03:00 with milliseconds and the same without .045 otherwise.
// DateTimeOf must be asked for the same choice, since it refuses the other form.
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

// The guard goes on before the quoting, so the apostrophe ends up inside the quotes; reading
// undoes the two in reverse, Rows first and Unguarded after. For example =1,"a" becomes '=1,"a"
// and then "'=1,""a""".
QString Field(const QString &text)
{
    QString field = text;
    if (!field.isEmpty() && GuardedStarts.contains(field.front())) {
        field.prepend(QLatin1Char('\''));
    }
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
        field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer pair is added; the other way round the outer
        // pair would be doubled too.
        field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}

// text and rows describe one state and must be passed on together: rows is the number of statement
// rows already in text. An empty text resets it, so a stale count does no harm there.
void Append(const TExamModel &model, const TProvenance &provenance, QByteArray &text, int &rows)
{
    if (text.isEmpty()) {
        text = HeaderLine(ColumnCount);
        rows = 0;
    }
    // A record goes on in the columns it began with.
    const bool spoken = !text.startsWith(HeaderLine(EarlierColumnCount));
    // With no new statement text stays as it is, which for a record without answers means the
    // header alone.
    const int left = model.StatementsAnswered();
    if (rows >= left) {
        return;
    }
    // The subject's and the provenance columns are the same on every row.
    const QString subject =
        Field(ExamText::SubjectCode(model)) + QLatin1Char(',') +
        Field(ExamText::SubjectName(model)) + QLatin1Char(',') + Sex(model.SubjectSex) +
        QLatin1Char(',') + (model.BirthDate ? IsoDate(*model.BirthDate) : QString()) +
        QLatin1Char(',') + IsoDateTime(model.StartedAt, false) + QLatin1Char(',');
    // Free text goes through Field; sex, dates and numbers are written directly, as their forms
    // hold no comma, quote or line break.
    const QString provenanceFields = QLatin1Char(',') + Field(ExamText::ExaminationId(model)) +
                                     QLatin1Char(',') + Field(provenance.ProgramVersion) +
                                     QLatin1Char(',') + Field(provenance.StatementsSource) +
                                     QLatin1Char(',') + Field(provenance.StatementsSha256) +
                                     QLatin1Char(',') + Field(provenance.TimeZone);
    // Rows gather here and reach text in one step at the end, just before rows is raised to match.
    QString added;
    // Row n belongs to statement n. With rows at 3 and left at 5 the loop makes rows 4 and 5.
    for (int n = rows + 1; n <= left; ++n) {
        const TResponse &response = model.Responses[n];
        // Responses is indexed by the statement number itself, ShownAt and ResumedAt from 0:
        // statement 1 is Responses[1] and ShownAt[0].
        const auto i = static_cast<std::size_t>(n - 1);
        added += subject + QString::number(n) + QLatin1Char(',') +
                 QLatin1Char(response.Answer ? '1' : '0') + QLatin1Char(',') +
                 Seconds(response.ResponseTime) + QLatin1Char(',') +
                 IsoDateTime(model.ShownAt[i], true) + provenanceFields + QLatin1Char(',') +
                 (model.ResumedAt[i] ? IsoDateTime(*model.ResumedAt[i], false) : QString());
        // Must agree with the header at the top of text, or Read would refuse the row for its
        // number of columns. An absent duration leaves an empty field, while the repeats are
        // written even when 0.
        if (spoken) {
            added += QLatin1Char(',') +
                     (response.SpokenDuration ? Seconds(*response.SpokenDuration) : QString()) +
                     QLatin1Char(',') + QString::number(response.Repeats);
        }
        added += QLatin1String(LineEnd);
    }
    text += added.toUtf8();
    rows = left;
}

// Needs a model with every statement answered, because it reads the last onset and the last
// response without checking that they were filled in.
TLocalDateTime FinishedAt(const TExamModel &model)
{
    const TLocalDateTime &shown = model.ShownAt[Resource::StatementCount - 1];
    // The zone is a fixed offset in seconds, hence the 60. No daylight saving rule can shift the
    // sum, and the offset returned is still the right one.
    const QDateTime onset(
        QDate(shown.Date.Year, shown.Date.Month, shown.Date.Day),
        QTime(shown.Time.Hour, shown.Time.Minute, shown.Time.Second, shown.Time.Millisecond),
        QTimeZone(shown.UtcOffsetMinutes * 60));
    // Adding through QDateTime carries over midnight, month and year: an onset at 23:59:59.500
    // with a response of 1.2346 s, rounded to 1235 ms, ends at 00:00:00.735 the next day.
    const QDateTime left = onset.addMSecs(
        std::llround(model.Responses[Resource::StatementCount].ResponseTime * 1000.0));
    const QDate date = left.date();
    const QTime time = left.time();
    return {{date.year(), date.month(), date.day()},
            {static_cast<std::uint16_t>(time.hour()), static_cast<std::uint16_t>(time.minute()),
             static_cast<std::uint16_t>(time.second()), static_cast<std::uint16_t>(time.msec())},
            shown.UtcOffsetMinutes};
}

// Going through Append gives a record made at once the same bytes as one grown statement by
// statement with the same provenance.
QByteArray Text(const TExamModel &model, const TProvenance &provenance)
{
    QByteArray text;
    int rows = 0;
    Append(model, provenance, text, rows);
    return text;
}

namespace {

// Field's guard undone.
QString Unguarded(const QString &field)
{
    return field.startsWith(QLatin1Char('\'')) ? field.mid(1) : field;
}

// Tries each code through Sex and compares the results, so the words are spelled in one place
// only. Empty text matches -1; an unknown word gives nullopt, which Read reports.
std::optional<std::int8_t> SexOf(const QString &text)
{
    for (const std::int8_t sex : {std::int8_t(-1), std::int8_t(0), std::int8_t(1)}) {
        if (Sex(sex) == text) {
            return sex;
        }
    }
    return std::nullopt;
}

// The pattern settles the form and QDate the calendar: 2023-02-29 matches the pattern but is no
// day and gives nullopt.
std::optional<TDate> DateOf(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const TDate date{match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt()};
    if (!QDate(date.Year, date.Month, date.Day).isValid()) {
        return std::nullopt;
    }
    return date;
}

// As IsoDateTime writes it, with or without the milliseconds.
std::optional<TLocalDateTime> DateTimeOf(const QString &text, bool milliseconds)
{
    // The date part is taken as any ten characters and left to DateOf to judge. Group 5, the
    // milliseconds, is optional here so that one pattern serves both forms; whether it was
    // captured must then equal what the caller asked for.
    static const QRegularExpression pattern(QStringLiteral(
        "^(.{10})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{3}))?([+-])(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch() || match.hasCaptured(5) != milliseconds) {
        return std::nullopt;
    }
    const std::optional<TDate> date = DateOf(match.captured(1));
    const int hour = match.captured(2).toInt();
    const int minute = match.captured(3).toInt();
    const int second = match.captured(4).toInt();
    const int offsetHours = match.captured(7).toInt();
    const int offsetMinutes = match.captured(8).toInt();
    if (!date || hour > 23 || minute > 59 || second > 59 || offsetHours > 23 ||
        offsetMinutes > 59) {
        return std::nullopt;
    }
    // The sign applies to the whole offset: -03:30 is 3 * 60 + 30 = 210, negated to -210.
    const int offset = offsetHours * 60 + offsetMinutes;
    return TLocalDateTime{*date,
                          {static_cast<std::uint16_t>(hour), static_cast<std::uint16_t>(minute),
                           static_cast<std::uint16_t>(second),
                           static_cast<std::uint16_t>(match.captured(5).toInt())},
                          match.captured(6) == QLatin1String("-") ? -offset : offset};
}

// One row of the text as the writer made it: its fields unquoted, and where it starts.
struct TRow
{
    int Line = 0;
    QStringList Fields;
    bool Ended = false; // by the writer's line end
    // The first damage met while splitting the row, ready for the operator; empty when the row
    // could be split.
    QString Fault;
};

// A column as the operator knows it, index from 0.
QString ColumnName(qsizetype index)
{
    static const char *const meanings[ColumnCount] = {
        "код обследуемого",
        "фамилия и инициалы",
        "пол",
        "дата рождения",
        "начало обследования",
        "номер утверждения",
        "ответ",
        "время ответа",
        "время показа",
        "идентификатор обследования",
        "версия программы",
        "источник утверждений",
        "контрольная сумма утверждений",
        "часовой пояс",
        "время продолжения",
        "длительность чтения вслух",
        "число повторов",
    };
    return index < ColumnCount ? QStringLiteral("«%1»").arg(QString::fromUtf8(meanings[index]))
                               : QStringLiteral("номер %1").arg(index + 1);
}

// Splits text into rows, quoting undone. Line numbers count the lines of the file, so a field
// holding a line break moves the next row's number on.
std::vector<TRow> Rows(const QString &text)
{
    std::vector<TRow> rows;
    const qsizetype size = text.size();
    qsizetype at = 0;
    int line = 1;
    // Looking past the end gives a null character, which equals none of the separators, so the
    // tests below can look one ahead without a bounds check of their own.
    const auto next = [&](qsizetype i) { return i < size ? text[i] : QChar(); };
    while (at < size) {
        TRow row;
        row.Line = line;
        for (;;) {
            QString field;
            if (next(at) == QLatin1Char('"')) {
                ++at;
                for (;;) {
                    // A quote that is not closed swallows the rest of the text. The row then has
                    // no line end, and Read reports it as cut off.
                    if (at >= size) {
                        break;
                    }
                    const QChar c = text[at];
                    // The doubled quote has to be tested before the single one, which would
                    // otherwise end the field early: "a""b" reads as a"b.
                    if (c == QLatin1Char('"') && next(at + 1) == QLatin1Char('"')) {
                        field += c;
                        at += 2;
                    } else if (c == QLatin1Char('"')) {
                        ++at;
                        break;
                    } else {
                        // Counted here because a line break inside quotes does not end the row;
                        // the one that does is counted after it.
                        line += c == QLatin1Char('\n') ? 1 : 0;
                        field += c;
                        ++at;
                    }
                }
                const QChar after = next(at);
                if (at < size && after != QLatin1Char(',') && after != QLatin1Char('\r') &&
                    row.Fault.isEmpty()) {
                    row.Fault = QStringLiteral("строка повреждена: после кавычки в столбце %1 "
                                               "идёт «%2»")
                                    .arg(ColumnName(row.Fields.size()))
                                    .arg(after);
                }
            }
            // Reads an unquoted field. After a well-formed quoted one it finds a separator or the
            // end at once and adds nothing.
            while (at < size && text[at] != QLatin1Char(',') && text[at] != QLatin1Char('\r') &&
                   text[at] != QLatin1Char('\n')) {
                if (text[at] == QLatin1Char('"') && row.Fault.isEmpty()) {
                    row.Fault = QStringLiteral("строка повреждена: лишняя кавычка в столбце %1")
                                    .arg(ColumnName(row.Fields.size()));
                }
                field += text[at++];
            }
            // The field is added even when empty, so a row ending in a comma has an empty last
            // field and the column count stays true.
            row.Fields << field;
            if (next(at) != QLatin1Char(',')) {
                break;
            }
            ++at;
        }
        // Taking the line end here means that text ending in CRLF yields no empty row after the
        // last.
        if (next(at) == QLatin1Char('\r') && next(at + 1) == QLatin1Char('\n')) {
            row.Ended = true;
            at += 2;
        } else if (at < size) {
            if (row.Fault.isEmpty()) {
                row.Fault = QStringLiteral(
                    "строки разделены иначе, чем в записях программы: файл, по-видимому, "
                    "пересохранён в другой программе");
            }
            // The rest of the line is not read: the row is refused in any case.
            while (at < size && text[at] != QLatin1Char('\n')) {
                ++at;
            }
            row.Ended = at < size;
            ++at;
        }
        ++line;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Fields from..to-1 of two rows say the same once their guards are undone: a needless guard that
// an editor added and the writer leaves off does not make a record of two.
bool Same(const TRow &row, const TRow &other, int from, int to)
{
    for (int i = from; i < to; ++i) {
        if (Unguarded(row.Fields[i]) != Unguarded(other.Fields[i])) {
            return false;
        }
    }
    return true;
}

QString Quoted(const QString &text)
{
    return QStringLiteral("«%1»").arg(text);
}

// The columns of reading aloud, as Append writes them.
template <typename TFault>
void ReadSpoken(const QStringList &f, TResponse &response, const TFault &fault)
{
    static const QRegularExpression seconds(QStringLiteral("^-?\\d+\\.\\d{6}$"));
    // Nine digits at most, so that toInt cannot overflow: 999999999 still fits in an int.
    static const QRegularExpression count(QStringLiteral("^\\d{1,9}$"));
    if (!f[SpokenDuration].isEmpty()) {
        if (seconds.match(f[SpokenDuration]).hasMatch()) {
            response.SpokenDuration = f[SpokenDuration].toDouble();
        } else {
            fault(u"длительность чтения вслух "_s + Quoted(f[SpokenDuration]) +
                  u" записана не в формате программы"_s);
        }
    }
    if (count.match(f[Repeats]).hasMatch()) {
        response.Repeats = f[Repeats].toInt();
    } else {
        fault(u"число повторов "_s + Quoted(f[Repeats]) + u" — не число"_s);
    }
}

} // namespace

// Faults found before the rows return at once with an unfilled model. In the rows, a fault that
// makes the following ones unreadable ends the loop, and the others are gathered so that the
// operator sees them together.
TRecord Read(const QByteArray &bytes)
{
    TRecord record;
    TFailures &faults = record.Faults;
    // Left out, not refused: it holds nothing, and an editor may have added it.
    const QByteArray mark("\xEF\xBB\xBF");
    QByteArray unmarked = bytes.startsWith(mark) ? bytes.mid(mark.size()) : bytes;
    // Line ends that dos2unix or git made LF throughout are the record's CRLF again: read as
    // written, and a resumed record goes on in CRLF.
    if (!unmarked.contains('\r') && unmarked.contains('\n')) {
        unmarked.replace("\n", "\r\n");
    }
    // The flag keeps a further mark as a character instead of dropping it silently, so that the
    // header comparison refuses it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8(unmarked);
    if (utf8.hasError()) {
        faults.push_back({QStringLiteral("файл повреждён: часть текста не читается")});
        return record;
    }
    const std::vector<TRow> rows = Rows(text);
    if (rows.empty()) {
        faults.push_back({QStringLiteral("файл пуст: в нём нет даже строки заголовка"), 1});
        return record;
    }
    if (!rows.front().Fault.isEmpty()) {
        faults.push_back({rows.front().Fault, 1});
        return record;
    }
    const QString header = rows.front().Fields.join(QLatin1Char(','));
    const qsizetype columns = rows.front().Fields.size();
    // The count is tested first because first(columns) needs a length within the list. A header
    // without its line end is refused too: a row added to it would run on in the same line.
    if ((columns != ColumnCount && columns != EarlierColumnCount) ||
        header != Columns().first(columns).join(QLatin1Char(',')) || !rows.front().Ended) {
        faults.push_back(
            {QStringLiteral("строка заголовка отличается от заголовка записи обследования: "
                            "этот файл не запись обследования"),
             1});
        return record;
    }

    TExamModel &m = record.Model;
    const auto fault = [&faults](const TRow &row, const QString &message) {
        faults.push_back({message, row.Line});
    };
    // These point into rows, which is const and so does not move its elements. previous is the
    // last row whose statement was accepted.
    const TRow *first = nullptr;
    const TRow *previous = nullptr;
    // The highest statement number accepted so far, 0 before the first.
    int left = 0;
    for (auto row = rows.begin() + 1; row != rows.end(); ++row) {
        const QStringList &f = row->Fields;
        // A row that does not split as written leaves the rest of the file unreadable.
        if (!row->Fault.isEmpty()) {
            fault(*row, row->Fault);
            break;
        }
        if (!row->Ended) {
            fault(*row,
                  QStringLiteral("файл обрывается посреди этой строки: она записана не целиком"));
            break;
        }
        // This check has to come before any f[...] below, since the column indexes are used
        // without further tests.
        if (f.size() != columns) {
            fault(*row, Resource::Counted(int(f.size()), "столбец", "столбца", "столбцов") +
                            QStringLiteral(", а должно быть %1").arg(columns));
            break;
        }

        // The first row sets what the later ones are compared with. A bad value here gets a
        // neutral one in the model and a fault beside it, so that reading can go on.
        if (!first) {
            first = &*row;
            const std::optional<std::int8_t> sex = SexOf(f[SexColumn]);
            const std::optional<TDate> birth = DateOf(f[BirthDate]);
            const std::optional<TLocalDateTime> started = DateTimeOf(f[StartedAt], false);
            ExamText::SetSubjectCode(m, Unguarded(f[SubjectCode]));
            ExamText::SetSubjectName(m, Unguarded(f[SubjectName]));
            m.SubjectSex = sex.value_or(-1);
            m.BirthDate = birth;
            m.StartedAt = started.value_or(TLocalDateTime{});
            ExamText::SetExaminationId(m, Unguarded(f[ExaminationId]));
            // Source, program version and time zone are taken from this row alone; a later row
            // that differs in them raises no fault.
            record.StatementsSource = Unguarded(f[StatementsSource]);
            record.StatementsSha256 = Unguarded(f[StatementsSha256]);
            record.ProgramVersion = Unguarded(f[ProgramVersion]);
            record.TimeZone = Unguarded(f[TimeZone]);
            if (!sex) {
                fault(*row, u"непонятное значение пола "_s + Quoted(f[SexColumn]) +
                                u": пол может быть мужской, женский или не указан"_s);
            }
            // An empty birth date is a valid answer, written when the model has none, and so is
            // told apart from one that cannot be read.
            if (!birth && !f[BirthDate].isEmpty()) {
                fault(*row, u"дата рождения "_s + Quoted(f[BirthDate]) + u" — не дата"_s);
            }
            if (!started) {
                fault(*row, u"начало обследования "_s + Quoted(f[StartedAt]) + u" — не время"_s);
            }
        } else if (!Same(*row, *first, SubjectCode, Statement)) {
            fault(*row, QStringLiteral("другой обследуемый или другое начало обследования, чем "
                                       "в строке %1")
                            .arg(first->Line));
        } else if (!Same(*row, *first, ExaminationId, ExaminationId + 1)) {
            fault(*row, QStringLiteral("другой идентификатор обследования, чем в строке %1")
                            .arg(first->Line));
        } else if (!Same(*row, *first, StatementsSha256, StatementsSha256 + 1)) {
            fault(*row,
                  QStringLiteral("другой набор утверждений, чем в строке %1").arg(first->Line));
        }

        bool isNumber = false;
        // toInt alone is too lenient: 05 or +5 would pass as 5. Writing n out again and comparing
        // catches them. The range check protects the indexing of Responses and ShownAt below.
        const int n = f[Statement].toInt(&isNumber);
        if (!isNumber || n < 1 || n > Resource::StatementCount ||
            f[Statement] != QString::number(n)) {
            fault(*row, u"номер утверждения "_s + Quoted(f[Statement]) +
                            QStringLiteral(" — не число от 1 до %1").arg(Resource::StatementCount));
            break;
        }
        // A repeated or backward number is reported and its row skipped, so the values already in
        // the model stay. previous is set here, because n is at least 1 and left therefore too.
        if (n <= left) {
            fault(
                *row,
                n == left
                    ? QStringLiteral("утверждение %1 уже было в строке %2")
                          .arg(n)
                          .arg(previous->Line)
                    : QStringLiteral("утверждение %1 идёт после утверждения %2").arg(n).arg(left));
            continue;
        }
        // A gap is reported once and the row still read. With left at 4 and n at 7 the message
        // names 5–6; with n at 6 it names 5 alone.
        if (n > left + 1) {
            fault(*row,
                  n == left + 2
                      ? QStringLiteral("пропущено утверждение %1").arg(left + 1)
                      : QStringLiteral("пропущены утверждения %1–%2").arg(left + 1).arg(n - 1));
        }
        // Moved on before the values are checked, so that a bad value in this row does not make
        // the next one look like a gap.
        left = n;
        previous = &*row;

        const auto i = static_cast<std::size_t>(n - 1);
        static const QRegularExpression seconds(QStringLiteral("^\\d+\\.\\d{6}$"));
        const std::optional<TLocalDateTime> shown = DateTimeOf(f[ShownAt], true);
        const std::optional<TLocalDateTime> resumed = DateTimeOf(f[ResumedAt], false);
        if (f[Answer] != QLatin1String("0") && f[Answer] != QLatin1String("1")) {
            fault(*row, u"непонятный ответ "_s + Quoted(f[Answer]) +
                            u": в записи ответ бывает только 1 (да) или 0 (нет)"_s);
        }
        if (!seconds.match(f[ResponseTime]).hasMatch()) {
            fault(*row, u"время ответа "_s + Quoted(f[ResponseTime]) +
                            u" записано не в формате программы"_s);
        }
        if (!shown) {
            fault(*row, u"время показа "_s + Quoted(f[ShownAt]) + u" — не время"_s);
        }
        if (!resumed && !f[ResumedAt].isEmpty()) {
            fault(*row, u"время продолжения "_s + Quoted(f[ResumedAt]) + u" — не время"_s);
        }
        // Faulty fields still get a value, such as 0 for an unreadable time, but the fault beside
        // it keeps record.Text empty. Duration and repeats keep their defaults in a record of the
        // earlier form.
        m.Responses[n] = {f[Answer] == QLatin1String("1"), f[ResponseTime].toDouble()};
        if (columns == ColumnCount) {
            ReadSpoken(f, m.Responses[n], [&](const QString &message) { fault(*row, message); });
        }
        m.ShownAt[i] = shown.value_or(TLocalDateTime{});
        m.ResumedAt[i] = resumed;
    }

    // A header alone gives 1; after statement 30 it is 31.
    m.CurrentStatement = left + 1;
    record.LastRowLine = previous ? previous->Line : 1;
    if (faults.empty()) {
        // This is the text without the mark and with CRLF line ends, the form that Append adds
        // rows to.
        record.Text = unmarked;
    }
    return record;
}

} // namespace ResultsCsv
