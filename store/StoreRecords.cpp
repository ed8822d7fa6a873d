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

} // namespace StoreRecords
