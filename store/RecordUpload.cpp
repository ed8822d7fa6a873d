#include "RecordUpload.h"

#include "ResultsCsv.h"

#include <QCryptographicHash>
#include <QStringList>

namespace RecordUpload {

QString Sha256(const QByteArray &bytes)
{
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
    const TOutcome<TDatabase::TRows> answer = database.Query(
        QStringLiteral("SELECT tirvane.put_record($1::uuid, $2::bytea, $3, $4, $5::smallint, "
                       "$6::date, $7, $8, $9::integer, $10::boolean)"),
        {TValue::Text(QString::fromStdString(model.ExaminationId)), TValue::Data(bytes),
         TValue::Text(QString::fromStdString(model.SubjectCode)),
         TValue::Text(QString::fromStdString(model.SubjectName)),
         TValue::Text(QString::number(model.SubjectSex)),
         model.BirthDate ? TValue::Text(ResultsCsv::IsoDate(*model.BirthDate)) : TValue::None(),
         TValue::Text(ResultsCsv::IsoDateTime(model.StartedAt, false)),
         TValue::Text(record.StatementsSha256),
         TValue::Text(QString::number(model.StatementsAnswered())),
         TValue::Text(finished ? QStringLiteral("true") : QStringLiteral("false"))});
    if (!answer) {
        return answer.Failures();
    }
    const QString said = answer->empty() ? QString() : answer->front().front().value_or(QString());
    if (said == u"stored") {
        return TAnswer::Stored;
    }
    if (said == u"same") {
        return TAnswer::Same;
    }
    return TAnswer::Conflict;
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
    std::set<QString> missing;
    for (const TDatabase::TRow &row : *rows) {
        missing.insert(row.front().value_or(QString()));
    }
    return missing;
}

} // namespace RecordUpload
