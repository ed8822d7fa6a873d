/*
 * Writes corrections as CSV rows, reads such rows back and applies them to an exam model. Read
 * decodes the bytes, splits them with Rows, checks the header and each later row, and returns
 * either corrections or faults. Apply replays corrections in order, comparing each old value with
 * what Value gives. Refusal makes the same comparison for a single new correction, and shares the
 * rules of Invalid with Read. Nothing here opens a file: bytes come in and go out.
 */
#include "CorrectionsCsv.h"

#include "ExamText.h"
#include "ResultsCsv.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace CorrectionsCsv {

namespace {

// The order matters: Row writes its fields in it, Read picks them by index, and the header of a
// file must equal this list exactly.
const QStringList &Columns()
{
    static const QStringList columns = {
        QStringLiteral("account"), QStringLiteral("time"), QStringLiteral("field"),
        QStringLiteral("old"),     QStringLiteral("new"),  QStringLiteral("reason"),
    };
    return columns;
}

// FieldNamed searches only this list, so a field added to TField but not here would be read back
// as unknown.
constexpr TField Fields[] = {TField::Sex, TField::BirthDate, TField::Code, TField::Name};

// Finds the number by writing out each of the three and comparing, so reading can't drift from
// what ResultsCsv::Sex writes.
std::optional<std::int8_t> SexOf(const QString &value)
{
    for (const std::int8_t sex : {std::int8_t(-1), std::int8_t(0), std::int8_t(1)}) {
        if (ResultsCsv::Sex(sex) == value) {
            return sex;
        }
    }
    return std::nullopt;
}

// The pattern fixes the written form and QDate checks the calendar. 2027-02-30 fits the pattern
// but is no date, so it gives nothing.
std::optional<TDate> DateOf(const QString &value)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate date = QDate::fromString(value, Qt::ISODate);
    if (!pattern.match(value).hasMatch() || !date.isValid()) {
        return std::nullopt;
    }
    return TDate{date.year(), date.month(), date.day()};
}

// Drops a single leading apostrophe, the guard against formulas: '=A1 reads back as =A1.
QString Unguarded(const QString &field)
{
    return field.startsWith(QLatin1Char('\'')) ? field.mid(1) : field;
}

// The rows of text, quoting undone: each with the line it starts on, or the fault that spoils it.
struct TRow
{
    int Line = 0;
    QStringList Fields;
    QString Fault;
};

// Walks the text once, one outer pass per row. A spoiled row keeps its place in the result with
// its Fault set, so Read can report it and go on to the next. An empty text gives no rows, and a
// line end after the last row adds none.
std::vector<TRow> Rows(const QString &text)
{
    std::vector<TRow> rows;
    qsizetype at = 0;
    int line = 1;
    while (at < text.size()) {
        TRow row{line, {}, {}};
        QString field;
        bool quoted = false;
        for (;;) {
            // Past the end c is a null character, which is neither a quote nor a comma, so an
            // unquoted field falls through to the end-of-row branch.
            const QChar c = at < text.size() ? text[at] : QChar();
            if (quoted) {
                if (at >= text.size()) {
                    row.Fault = QStringLiteral("кавычка не закрыта до конца файла");
                    break;
                }
                // Inside quotes a doubled quote stands for one: "a""b" gives a"b. This must be
                // tested before the closing quote below, or the first of the pair would end the
                // quoting.
                if (c == QLatin1Char('"') && at + 1 < text.size() && text[at + 1] == c) {
                    field += c;
                    at += 2;
                    continue;
                }
                quoted = c != QLatin1Char('"');
                line += c == QLatin1Char('\n') ? 1 : 0;
                if (quoted) {
                    field += c;
                }
                ++at;
                continue;
            }
            // A quote opens quoting only at the start of a field; after other characters it is
            // kept as it stands.
            if (c == QLatin1Char('"') && field.isEmpty()) {
                quoted = true;
                ++at;
            } else if (c == QLatin1Char(',')) {
                row.Fields << Unguarded(field);
                field.clear();
                ++at;
            } else if (at >= text.size() || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                row.Fields << Unguarded(field);
                // Only CRLF or the end of the text ends a row without a fault. A lone CR or LF
                // ends it too, but marks it.
                if (c == QLatin1Char('\r') && at + 1 < text.size() &&
                    text[at + 1] == QLatin1Char('\n')) {
                    ++at;
                } else if (at < text.size()) {
                    row.Fault = QStringLiteral("строки разделены иначе, чем в файлах программы");
                }
                // Steps over the LF of a CRLF pair, or over the lone separator. At the end of the
                // text it moves past the end, which stops the outer loop.
                ++at;
                break;
            } else {
                field += c;
                ++at;
            }
        }
        ++line;
        rows.push_back(std::move(row));
    }
    return rows;
}

TFailure Fault(int line, const QString &message)
{
    return {message, line};
}

} // namespace

QString FieldName(TField field)
{
    switch (field) {
    case TField::Sex:
        return QStringLiteral("sex");
    case TField::BirthDate:
        return QStringLiteral("birth_date");
    case TField::Code:
        return QStringLiteral("subject_code");
    case TField::Name:
        return QStringLiteral("subject_name");
    }
    return {};
}

QString FieldShown(TField field)
{
    switch (field) {
    case TField::Sex:
        return QStringLiteral("пол");
    case TField::BirthDate:
        return QStringLiteral("дата рождения");
    case TField::Code:
        return QStringLiteral("код обследуемого");
    case TField::Name:
        return QStringLiteral("фамилия и инициалы");
    }
    return {};
}

std::optional<TField> FieldNamed(const QString &name)
{
    for (const TField field : Fields) {
        if (FieldName(field) == name) {
            return field;
        }
    }
    return std::nullopt;
}

// Gives the same text that Old and New hold, so the two can be compared directly. A missing birth
// date becomes an empty text.
QString Value(TField field, const TExamModel &model)
{
    switch (field) {
    case TField::Sex:
        return ResultsCsv::Sex(model.SubjectSex);
    case TField::BirthDate:
        return model.BirthDate ? ResultsCsv::IsoDate(*model.BirthDate) : QString();
    case TField::Code:
        return ExamText::SubjectCode(model);
    case TField::Name:
        return ExamText::SubjectName(model);
    }
    return {};
}

// An empty value is accepted for the birth date and the name, which clears them, but not for the
// sex or the code. Lengths count UTF-16 units of the value as given, spaces at its ends included.
QString Invalid(TField field, const QString &value)
{
    const bool oneLine = !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'));
    switch (field) {
    case TField::Sex:
        return SexOf(value) && !value.isEmpty() ? QString()
                                                : QStringLiteral("пол: «male» или «female»");
    case TField::BirthDate:
        return value.isEmpty() || DateOf(value)
                   ? QString()
                   : QStringLiteral("дата рождения: ГГГГ-ММ-ДД, настоящая дата");
    case TField::Code:
        return !value.trimmed().isEmpty() && value.size() <= MaxSubjectCodeLength && oneLine
                   ? QString()
                   : QStringLiteral("код: одна строка, не пустая, до %1 знаков")
                         .arg(MaxSubjectCodeLength);
    case TField::Name:
        return value.size() <= MaxSubjectNameLength && oneLine
                   ? QString()
                   : QStringLiteral("фамилия и инициалы: одна строка до %1 знаков")
                         .arg(MaxSubjectNameLength);
    }
    return {};
}

QByteArray Header()
{
    return Columns().join(QLatin1Char(',')).toUtf8() + "\r\n";
}

QByteArray Row(const TCorrection &c)
{
    const QStringList fields = {c.Account, c.At, FieldName(c.Field), c.Old, c.New, c.Reason};
    QStringList written;
    for (const QString &field : fields) {
        written << ResultsCsv::Field(field);
    }
    return written.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

TRead Read(const QByteArray &bytes)
{
    TRead read;
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray body = bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes;
    const QString text = QString::fromUtf8(body);
    if (text.toUtf8() != body) {
        read.Faults.push_back(Fault(0, QStringLiteral("файл не в кодировке UTF-8")));
        return read;
    }
    const std::vector<TRow> rows = Rows(text);
    if (rows.empty() || rows.front().Fields != Columns()) {
        read.Faults.push_back(Fault(
            1, QStringLiteral("заголовок должен быть «%1»").arg(Columns().join(QLatin1Char(',')))));
        return read;
    }
    static const QRegularExpression utc(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    // Row 0 is the header. Each later row adds at most one fault, the first found, and the loop
    // goes on so that one reading reports all the bad rows.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const TRow &row = rows[i];
        if (!row.Fault.isEmpty()) {
            read.Faults.push_back(Fault(row.Line, row.Fault));
            continue;
        }
        if (row.Fields.size() != Columns().size()) {
            read.Faults.push_back(Fault(row.Line, QStringLiteral("полей %1, а должно быть %2")
                                                      .arg(row.Fields.size())
                                                      .arg(Columns().size())));
            continue;
        }
        const std::optional<TField> field = FieldNamed(row.Fields[2]);
        // Sex only fills the place of an unknown field: the first check below then sets wrong, and
        // the correction is dropped.
        TCorrection c{row.Fields[0], row.Fields[1], field.value_or(TField::Sex),
                      row.Fields[3], row.Fields[4], row.Fields[5],
                      row.Line};
        QString wrong;
        if (!field) {
            wrong = QStringLiteral("неизвестное поле «%1»").arg(row.Fields[2]);
        } else if (!utc.match(c.At).hasMatch() ||
                   !QDateTime::fromString(c.At, Qt::ISODate).isValid()) {
            wrong = QStringLiteral("время «%1» не в виде ГГГГ-ММ-ДДTЧЧ:ММ:ССZ").arg(c.At);
        } else if (const QString invalid = Invalid(c.Field, c.New); !invalid.isEmpty()) {
            wrong = QStringLiteral("новое значение «%1» не подходит: %2").arg(c.New, invalid);
        } else if (c.Reason.trimmed().isEmpty()) {
            wrong = QStringLiteral("не указана причина исправления");
        }
        if (!wrong.isEmpty()) {
            read.Faults.push_back(Fault(row.Line, wrong));
            continue;
        }
        read.Corrections.push_back(c);
    }
    // One bad row discards all the corrections, since later ones may build on the one that could
    // not be read.
    if (!read.Faults.empty()) {
        read.Corrections.clear();
    }
    return read;
}

TFailures Apply(const std::vector<TCorrection> &corrections, TExamModel &model)
{
    // The work is done on a copy that replaces model only after the last correction, so a mismatch
    // halfway changes nothing.
    TExamModel corrected = model;
    for (const TCorrection &c : corrections) {
        // The old value is compared with the corrected copy, not the record, so corrections can
        // chain: A1 to A2, then A2 to A3 passes, while a second one from A1 is a fault.
        if (Value(c.Field, corrected) != c.Old) {
            return {Fault(c.Line, QStringLiteral("%1 в записи «%2», а исправление сделано для «%3»")
                                      .arg(FieldShown(c.Field), Value(c.Field, corrected), c.Old))};
        }
        switch (c.Field) {
        case TField::Sex:
            // Relies on New having passed Invalid, as Read ensures; for any other word SexOf would
            // be empty and must not be dereferenced.
            corrected.SubjectSex = *SexOf(c.New);
            break;
        case TField::BirthDate:
            corrected.BirthDate = c.New.isEmpty() ? std::nullopt : DateOf(c.New);
            break;
        case TField::Code:
            ExamText::SetSubjectCode(corrected, c.New);
            break;
        case TField::Name:
            ExamText::SetSubjectName(corrected, c.New);
            break;
        }
    }
    model = std::move(corrected);
    return {};
}

// The checks run from the value itself to its fit with the current state, and the first that fails
// gives the message. The current value is compared before New and Old are, so a stale correction
// is reported as stale even when it changes nothing.
QString Refusal(const TCorrection &correction, const TExamModel &current)
{
    if (const QString invalid = Invalid(correction.Field, correction.New); !invalid.isEmpty()) {
        return QStringLiteral("Новое значение не подходит: ") + invalid;
    }
    if (correction.Reason.trimmed().isEmpty()) {
        return QStringLiteral("Укажите причину исправления.");
    }
    if (Value(correction.Field, current) != correction.Old) {
        return QStringLiteral("Поле «%1» уже изменилось: в записи «%2».")
            .arg(FieldShown(correction.Field), Value(correction.Field, current));
    }
    if (correction.New == correction.Old) {
        return QStringLiteral("Новое значение совпадает с прежним.");
    }
    return {};
}

} // namespace CorrectionsCsv
