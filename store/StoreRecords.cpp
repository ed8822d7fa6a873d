/*
 * Turns rows of the store's examinations and corrections into values the program can use, and adds
 * new corrections. Listing leaves the record's bytes out; they are fetched by id, parsed
 * elsewhere, and the kept corrections are then replayed on the parsed model. Adding a correction
 * runs that same path inside one transaction, so it is judged against what the store holds at that
 * moment. No state is kept here between calls: the role, the transaction and the lock all belong
 * to the connection passed in.
 */
#include "StoreRecords.h"

#include "ResultsCsv.h"
#include "Stretches.h"

namespace StoreRecords {

namespace {

using TValue = TDatabase::TValue;

// Rows of a list made together, on one core.
constexpr int ListStretch = 4096;

// The key of the lock a correction of one examination is made under (with the id's hash).
constexpr int CorrectingLock = 74073044;

// A NULL column comes back as a null string, so isEmpty() cannot tell it from empty text.
QString Field(const TDatabase::TRow &row, std::size_t field)
{
    return row[field].value_or(QString());
}

// A column's text as the previous row's, shared, when it is the same.
class TRepeated
{
public:
    // Decodes only when the bytes differ from the previous row's: stations A, A, B are decoded
    // twice, but A, B, A three times. The isNull() test forces the first decoding, since a fresh
    // view equals an empty one.
    const QString &Of(QByteArrayView bytes)
    {
        if (Text.isNull() || bytes != Was) {
            Was = bytes;
            Text = QString::fromUtf8(bytes);
        }
        return Text;
    }

private:
    // A view into the database result, not a copy: the result must outlive this object.
    QByteArrayView Was;
    QString Text;
};

} // namespace

TOutcome<TDatabase> Connect(const QString &conninfo, int connectSeconds)
{
    TOutcome<TDatabase> opened = TDatabase::Open(conninfo, connectSeconds);
    if (!opened) {
        return opened;
    }
    // SET ROLE holds for the whole session, so it is run once, before anyone gets the connection.
    // If it fails, the failure is returned in place of the connection, and no caller works under
    // the account's own rights.
    if (const TFailures faults =
            opened.Value().Run(QStringLiteral("SET ROLE tirvane_psychologist"));
        !faults.empty()) {
        return TFailure(QStringLiteral("учётная запись в базе данных лаборатории не психолога "
                                       "(ей не дана роль tirvane_psychologist): %1")
                            .arg(faults.front().Message));
    }
    return opened;
}

// An empty ids means every examination, not none, so a caller with an empty selection must not
// pass it on expecting an empty list.
TOutcome<std::vector<THeld>> List(TDatabase &database, const QStringList &ids, bool inOrder)
{
    // The order of these columns is fixed by the indexes 0 to 12 in the loop below. Both times are
    // reckoned in seconds by the server and multiplied by 1000 before the cast, which keeps the
    // milliseconds.
    const QString columns = QStringLiteral(
        "SELECT examination_id, station, finished, subject_code, subject_name, sex, birth_date, "
        "started_at, statements_sha256, answered, left(record_sha256, 15), "
        "(date_part('epoch', received_at) * 1000)::bigint, "
        "(date_part('epoch', now() - received_at) * 1000)::bigint FROM tirvane.examinations ");
    // The id settles ties, so examinations started at the same moment keep one order from call to
    // call.
    const QString order =
        inOrder ? QStringLiteral(" ORDER BY started_at, examination_id") : QString();
    const TOutcome<TDatabase::TResult> rows =
        ids.isEmpty() ? database.Select(columns + order)
                      : database.Select(columns +
                                            QStringLiteral("WHERE examination_id = "
                                                           "ANY($1::uuid[])") +
                                            order,
                                        {TValue::Array(ids)});
    if (!rows) {
        return rows.Failures();
    }
    // Made at full size first: each stretch then writes only its own elements, and no lock is
    // needed.
    std::vector<THeld> held(static_cast<std::size_t>(rows->Rows()));
    // With 10000 rows the stretches are 0 to 4096, 4096 to 8192 and 8192 to 10000. The call
    // returns once all are done, so capturing by reference holds.
    InStretches(rows->Rows(), ListStretch, [&rows, &held](qsizetype from, qsizetype to) {
        // A lab's examinations come from a few stations, mostly with the same statements:
        // their texts are held once.
        TRepeated station;
        TRepeated statements;
        for (auto row = static_cast<int>(from); row < to; ++row) {
            THeld &one = held[static_cast<std::size_t>(row)];
            // An id and a date as the server writes them, ASCII alone.
            one.ExaminationId = QString::fromLatin1(rows->Bytes(row, 0));
            one.Station = station.Of(rows->Bytes(row, 1));
            one.Finished = rows->Bytes(row, 2) == "t";
            const QLatin1String suffix(one.Finished ? ".csv" : ".csv.partial");
            one.Name.reserve(one.Station.size() + 1 + one.ExaminationId.size() + suffix.size());
            one.Name.append(one.Station)
                .append(QLatin1Char('/'))
                .append(one.ExaminationId)
                .append(suffix);
            one.Code = rows->Text(row, 3);
            one.SubjectName = rows->Text(row, 4);
            // Text that is no number, an empty one included, gives 0; the same goes for the count
            // of answers.
            one.Sex = rows->Bytes(row, 5).toInt();
            one.BirthDate = QString::fromLatin1(rows->Bytes(row, 6));
            one.Started = rows->Text(row, 7);
            one.StatementsSha256 = statements.Of(rows->Bytes(row, 8));
            one.Answered = rows->Bytes(row, 9).toInt();
            // Fifteen hexadecimal digits are 60 bits and fit a signed 64-bit number; a sixteenth
            // could overflow, and toLongLong would then give 0.
            one.RecordDigest = rows->Bytes(row, 10).toLongLong(nullptr, 16);
            one.ReceivedMs = rows->Bytes(row, 11).toLongLong();
            one.QuietMs = rows->Bytes(row, 12).toLongLong();
        }
    });
    return held;
}

// Takes what follows the last slash, then cuts at the first dot: "st1/ab12.csv.partial" becomes
// "ab12.csv.partial", then "ab12". A bare id comes back unchanged.
QString IdOf(const QString &name)
{
    return name.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
}

// Unlike in List, an empty ids matches no row here and gives an empty hash.
TOutcome<QHash<QString, QByteArray>> Records(TDatabase &database, const QStringList &ids)
{
    // Sent as base64 text: the bytes come back exactly, whatever the connection's settings.
    const TOutcome<TDatabase::TRows> rows = database.Query(
        QStringLiteral("SELECT examination_id, encode(record, 'base64') FROM tirvane.examinations "
                       "WHERE examination_id = ANY($1::uuid[])"),
        {TValue::Array(ids)});
    if (!rows) {
        return rows.Failures();
    }
    QHash<QString, QByteArray> records;
    for (const TDatabase::TRow &row : *rows) {
        // The server breaks long base64 text into lines; fromBase64 by default skips such
        // characters, so the breaks do no harm.
        records.insert(Field(row, 0), QByteArray::fromBase64(Field(row, 1).toLatin1()));
    }
    return records;
}

// The id must be spelled as the server writes it: the query compares uuids, but the lookup below
// compares text, so an id in capitals would match in the query and still be reported as gone.
TOutcome<QByteArray> Record(TDatabase &database, const QString &examinationId)
{
    const TOutcome<QHash<QString, QByteArray>> records = Records(database, {examinationId});
    if (!records) {
        return records.Failures();
    }
    if (!records->contains(examinationId)) {
        return TFailure(
            QStringLiteral("обследования %1 в базе данных больше нет").arg(examinationId));
    }
    return records->value(examinationId);
}

TOutcome<QHash<QString, TKept>> Corrections(TDatabase &database, const QStringList &ids)
{
    // The time is written in UTC with a closing Z, so its text does not depend on the session's
    // time zone.
    const QString columns = QStringLiteral(
        "SELECT examination_id, account, "
        "to_char(made_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), field, old_value, "
        "new_value, reason FROM tirvane.corrections ");
    // Apply replays the corrections in this order, and their numbers in messages follow from it.
    const QString order = QStringLiteral(" ORDER BY examination_id, id");
    const TOutcome<TDatabase::TRows> rows =
        ids.isEmpty()
            ? database.Query(columns + order)
            : database.Query(columns + QStringLiteral("WHERE examination_id = ANY($1::uuid[])") +
                                 order,
                             {TValue::Array(ids)});
    if (!rows) {
        return rows.Failures();
    }
    QHash<QString, TKept> corrections;
    for (const TDatabase::TRow &row : *rows) {
        TKept &of = corrections[Field(row, 0)];
        // Counted from what is already kept: after two good corrections the next one is number 3.
        const int line = static_cast<int>(of.Corrections.size()) + 1;
        const std::optional<CorrectionsCsv::TField> field =
            CorrectionsCsv::FieldNamed(Field(row, 3));
        // Only the first unknown field is remembered, and the loop goes on because rows of other
        // examinations may follow. One such row is enough for Apply to refuse the whole set.
        if (!field) {
            if (of.Fault.isEmpty()) {
                of.Fault = QStringLiteral("исправление %1: неизвестное поле «%2»")
                               .arg(line)
                               .arg(Field(row, 3));
            }
            continue;
        }
        of.Corrections.push_back({Field(row, 1), Field(row, 2), *field, Field(row, 4),
                                  Field(row, 5), Field(row, 6), line});
    }
    return corrections;
}

QString Apply(const QString &examinationId, const TKept &kept, TExamModel &model)
{
    const QString where = QStringLiteral("исправления обследования %1 в базе данных лаборатории, ")
                              .arg(examinationId);
    if (!kept.Fault.isEmpty()) {
        return where + kept.Fault;
    }
    // The corrections go onto a copy, so a failure halfway leaves the caller's model as it was.
    TExamModel corrected = model;
    const TFailures faults = CorrectionsCsv::Apply(kept.Corrections, corrected);
    if (!faults.empty()) {
        return where + QStringLiteral("исправление %1: %2")
                           .arg(faults.front().Line)
                           .arg(faults.front().Message);
    }
    model = std::move(corrected);
    return {};
}

// The lock comes before any reading: a desk that had to wait then reads the corrections committed
// by the one before it, given the server's default isolation. Each way out after BEGIN must end
// the transaction, or the lock stays held and the connection stays inside it.
QString Correct(TDatabase &database, const QString &examinationId,
                const CorrectionsCsv::TCorrection &correction)
{
    const auto failed = [&database](const QString &what, const TFailures &faults) {
        database.Run(QStringLiteral("ROLLBACK"));
        return what + Failures::OnOneLine(faults);
    };
    const QString notWritten = QStringLiteral("Исправление не записано: ");
    if (TFailures faults = database.Run(QStringLiteral("BEGIN")); !faults.empty()) {
        return failed(notWritten, faults);
    }
    // Held until COMMIT or ROLLBACK, so there is no unlocking. Two ids with the same hash merely
    // wait for each other.
    if (TFailures faults = database.Run(
            QStringLiteral("SELECT pg_advisory_xact_lock($1::integer, "
                           "hashtext($2))"),
            {TValue::Text(QString::number(CorrectingLock)), TValue::Text(examinationId)});
        !faults.empty()) {
        return failed(notWritten, faults);
    }
    const TOutcome<QByteArray> bytes = Record(database, examinationId);
    if (!bytes) {
        return failed(notWritten, bytes.Failures());
    }
    const ResultsCsv::TRecord record = ResultsCsv::Read(*bytes);
    if (!record.Faults.empty()) {
        return failed(QStringLiteral("Запись не прочитана: "), record.Faults);
    }
    const TOutcome<QHash<QString, TKept>> made = Corrections(database, {examinationId});
    if (!made) {
        return failed(notWritten, made.Failures());
    }
    // The record with the earlier corrections applied. An examination without corrections gives an
    // empty TKept, which applies nothing.
    TExamModel current = record.Model;
    if (const QString why = Apply(examinationId, made->value(examinationId), current);
        !why.isEmpty()) {
        database.Run(QStringLiteral("ROLLBACK"));
        return QStringLiteral("Исправления не подходят к записи: ") + why;
    }
    if (QString refused = CorrectionsCsv::Refusal(correction, current); !refused.isEmpty()) {
        database.Run(QStringLiteral("ROLLBACK"));
        return refused;
    }
    TFailures faults = database.Run(
        QStringLiteral("INSERT INTO tirvane.corrections (examination_id, account, made_at, field, "
                       "old_value, new_value, reason) VALUES ($1::uuid, $2, $3::timestamptz, $4, "
                       "$5, $6, $7)"),
        {TValue::Text(examinationId), TValue::Text(correction.Account), TValue::Text(correction.At),
         TValue::Text(CorrectionsCsv::FieldName(correction.Field)), TValue::Text(correction.Old),
         TValue::Text(correction.New), TValue::Text(correction.Reason)});
    // The server delivers a notification only when the transaction commits, so no listener hears
    // of a correction that was rolled back.
    if (faults.empty()) {
        faults = database.Run(
            QStringLiteral("SELECT pg_notify($1, $2)"),
            {TValue::Text(QString::fromLatin1(ProgressChannel)), TValue::Text(examinationId)});
    }
    if (faults.empty()) {
        faults = database.Run(QStringLiteral("COMMIT"));
    }
    return faults.empty() ? QString() : failed(notWritten, faults);
}

} // namespace StoreRecords
