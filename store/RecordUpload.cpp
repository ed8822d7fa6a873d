/*
 * Sends records, copies and corrections to the store through the functions of schema tirvane, one
 * SELECT per call, and turns the word they return into a TAnswer. Missing and MissingCopies send
 * only ids, kinds and checksums, and tell what is still to be sent with Put and PutCopy. The
 * grants decide who may call: tirvane_station for records and the two Missing questions,
 * tirvane_psychologist for corrections, both for copies. A failed query comes back as its
 * failures, not as an answer.
 */
#include "RecordUpload.h"

#include "ExamText.h"
#include "ResultsCsv.h"

#include <QCryptographicHash>
#include <QStringList>

namespace RecordUpload {

namespace {

// The function's one word as an answer.
TOutcome<TAnswer> Answer(const TOutcome<TDatabase::TRows> &rows)
{
    if (!rows) {
        return rows.Failures();
    }
    const QString said = rows->empty() ? QString() : rows->front().front().value_or(QString());
    if (said == u"stored") {
        return TAnswer::Stored;
    }
    if (said == u"same") {
        return TAnswer::Same;
    }
    if (said == u"missing") {
        return TAnswer::Absent;
    }
    // No row, a NULL or an unknown word ends here too, so an unclear answer is not taken for
    // success.
    return TAnswer::Conflict;
}

} // namespace

QString Sha256(const QByteArray &bytes)
{
    // Lower-case hex, as encode(sha256(...), 'hex') gives in the store: the SQL compares checksums
    // as plain text.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

TOutcome<TAnswer> Put(TDatabase &database, const QByteArray &bytes, bool finished)
{
    const ResultsCsv::TRecord record = ResultsCsv::Read(bytes);
    if (!record.Faults.empty()) {
        return TFailure(Failures::OnOneLine(record.Faults));
    }
    const TExamModel &model = record.Model;
    using TValue = TDatabase::TValue;
    // A record may move on but not back: with 40 answers held unfinished, 45 from the same station
    // for the same subject, start and statements are stored, 30 are a Conflict, and once a
    // finished record is held, so are any other bytes. A missing birth date goes as NULL.
    const TOutcome<TDatabase::TRows> answer = database.Query(
        QStringLiteral("SELECT tirvane.put_record($1::uuid, $2::bytea, $3, $4, $5::smallint, "
                       "$6::date, $7, $8, $9::integer, $10::boolean)"),
        {TValue::Text(ExamText::ExaminationId(model)), TValue::Data(bytes),
         TValue::Text(ExamText::SubjectCode(model)), TValue::Text(ExamText::SubjectName(model)),
         TValue::Text(QString::number(model.SubjectSex)),
         model.BirthDate ? TValue::Text(ResultsCsv::IsoDate(*model.BirthDate)) : TValue::None(),
         TValue::Text(ResultsCsv::IsoDateTime(model.StartedAt, false)),
         TValue::Text(record.StatementsSha256),
         TValue::Text(QString::number(model.StatementsAnswered())),
         TValue::Text(finished ? QStringLiteral("true") : QStringLiteral("false"))});
    return Answer(answer);
}

TOutcome<TAnswer> PutCopy(TDatabase &database, const QString &examinationId, const QString &suffix,
                          const QByteArray &bytes)
{
    using TValue = TDatabase::TValue;
    // Needs the store at step 2 or later: put_copy of step 1 returns a boolean, whose "t" or "f"
    // would read as Conflict here.
    return Answer(
        database.Query(QStringLiteral("SELECT tirvane.put_copy($1::uuid, $2, $3::bytea)"),
                       {TValue::Text(examinationId), TValue::Text(suffix), TValue::Data(bytes)}));
}

TOutcome<std::set<std::pair<QString, QString>>> MissingCopies(TDatabase &database,
                                                              const std::vector<THeldCopy> &held)
{
    QStringList ids;
    QStringList suffixes;
    QStringList checksums;
    // unnest pairs the arrays by position, so all three must grow together.
    for (const THeldCopy &copy : held) {
        ids << copy.ExaminationId;
        suffixes << copy.Suffix;
        checksums << copy.Sha256;
    }
    using TValue = TDatabase::TValue;
    const TOutcome<TDatabase::TRows> rows = database.Query(
        QStringLiteral("SELECT * FROM tirvane.missing_copies($1::uuid[], $2::text[], $3::text[])"),
        {TValue::Array(ids), TValue::Array(suffixes), TValue::Array(checksums)});
    if (!rows) {
        return rows.Failures();
    }
    std::set<std::pair<QString, QString>> missing;
    for (const TDatabase::TRow &row : *rows) {
        missing.emplace(row[0].value_or(QString()), row[1].value_or(QString()));
    }
    return missing;
}

TOutcome<TAnswer> PutCorrection(TDatabase &database, const QString &examinationId,
                                const CorrectionsCsv::TCorrection &correction)
{
    using TValue = TDatabase::TValue;
    // All seven values together identify a correction: sent twice alike it answers Same, with one
    // of them changed it is added as another.
    return Answer(database.Query(
        QStringLiteral("SELECT tirvane.put_correction($1::uuid, $2, $3::timestamptz, $4, $5, $6, "
                       "$7)"),
        {TValue::Text(examinationId), TValue::Text(correction.Account), TValue::Text(correction.At),
         TValue::Text(CorrectionsCsv::FieldName(correction.Field)), TValue::Text(correction.Old),
         TValue::Text(correction.New), TValue::Text(correction.Reason)}));
}

TOutcome<std::set<QString>> Missing(TDatabase &database, const std::vector<THeld> &held)
{
    QStringList ids;
    QStringList checksums;
    for (const THeld &record : held) {
        ids << record.ExaminationId;
        checksums << record.Sha256;
    }
    const TOutcome<TDatabase::TRows> rows =
        database.Query(QStringLiteral("SELECT tirvane.missing_records($1::uuid[], $2::text[])"),
                       {TDatabase::TValue::Array(ids), TDatabase::TValue::Array(checksums)});
    if (!rows) {
        return rows.Failures();
    }
    // From step 2 on, a record kept aside as a conflict from this same account is not listed
    // either, so it is not sent again and again.
    std::set<QString> missing;
    for (const TDatabase::TRow &row : *rows) {
        missing.insert(row.front().value_or(QString()));
    }
    return missing;
}

} // namespace RecordUpload
