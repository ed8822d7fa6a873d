#include "StoreRecords.h"

namespace StoreRecords {

TOutcome<std::vector<THeld>> List(TDatabase &database)
{
    const TOutcome<TDatabase::TRows> rows = database.Query(
        QStringLiteral("SELECT examination_id, station, finished FROM tirvane.examinations "
                       "ORDER BY started_at, examination_id"));
    if (!rows) {
        return rows.Failures();
    }
    std::vector<THeld> held;
    for (const TDatabase::TRow &row : *rows) {
        const QString id = row[0].value_or(QString());
        const QString station = row[1].value_or(QString());
        const bool finished = row[2].value_or(QString()) == u"t";
        held.push_back({id, station,
                        QStringLiteral("%1/%2.csv%3")
                            .arg(station, id, finished ? QString() : QStringLiteral(".partial"))});
    }
    return held;
}

TOutcome<QByteArray> Record(TDatabase &database, const QString &examinationId)
{
    // Sent as base64 text: the bytes come back exactly, whatever the connection's settings.
    const TOutcome<TDatabase::TRows> rows =
        database.Query(QStringLiteral("SELECT encode(record, 'base64') FROM tirvane.examinations "
                                      "WHERE examination_id = $1::uuid"),
                       {TDatabase::TValue::Text(examinationId)});
    if (!rows) {
        return rows.Failures();
    }
    if (rows->empty() || !rows->front().front()) {
        return TFailure(
            QStringLiteral("обследования %1 в базе данных больше нет").arg(examinationId));
    }
    return QByteArray::fromBase64(rows->front().front()->toLatin1(), QByteArray::Base64Encoding);
}

TOutcome<std::vector<CorrectionsCsv::TCorrection>> Corrections(TDatabase &database,
                                                               const QString &examinationId)
{
    const TOutcome<TDatabase::TRows> rows = database.Query(
        QStringLiteral("SELECT account, to_char(made_at AT TIME ZONE 'UTC', "
                       "'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), field, old_value, new_value, reason "
                       "FROM tirvane.corrections WHERE examination_id = $1::uuid "
                       "ORDER BY made_at, id"),
        {TDatabase::TValue::Text(examinationId)});
    if (!rows) {
        return rows.Failures();
    }
    // Each numbered as it comes, for a fault's place.
    std::vector<CorrectionsCsv::TCorrection> corrections;
    for (const TDatabase::TRow &row : *rows) {
        const std::optional<CorrectionsCsv::TField> field =
            CorrectionsCsv::FieldNamed(row[2].value_or(QString()));
        if (!field) {
            return TFailure(QStringLiteral("исправление обследования %1 в базе данных относится к "
                                           "неизвестному полю «%2»")
                                .arg(examinationId, row[2].value_or(QString())));
        }
        corrections.push_back({row[0].value_or(QString()), row[1].value_or(QString()), *field,
                               row[3].value_or(QString()), row[4].value_or(QString()),
                               row[5].value_or(QString()),
                               static_cast<int>(corrections.size()) + 1});
    }
    return corrections;
}

} // namespace StoreRecords
