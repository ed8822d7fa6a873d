#pragma once

#include "CorrectionsCsv.h"
#include "Database.h"

#include <QByteArray>
#include <QString>
#include <set>
#include <utility>
#include <vector>

// One record sent to the store, as its bytes stand on the station's disk.
namespace RecordUpload {

enum class TAnswer
{
    Stored,   // the store holds it now
    Same,     // the store held it already, byte for byte
    Conflict, // the store holds this examination otherwise: what was sent is kept aside
    Absent,   // the store holds no finished record it could belong to
};

// Sends bytes, a record as the station writes it (finished: the final record, not the partial
// one), for its examination. A record with faults is not sent: the first one is told.
TOutcome<TAnswer> Put(TDatabase &database, const QByteArray &bytes, bool finished);

// A finished record as the station holds it: its examination and the SHA-256 of its bytes.
struct THeld
{
    QString ExaminationId;
    QString Sha256;
};
// Of held, the examinations the store lacks as they are held.
TOutcome<std::set<QString>> Missing(TDatabase &database, const std::vector<THeld> &held);

// Sends bytes as the copy of kind suffix (".scores.csv") of a finished examination; a copy
// of an examination the store lacks is Absent.
TOutcome<TAnswer> PutCopy(TDatabase &database, const QString &examinationId, const QString &suffix,
                          const QByteArray &bytes);

// A copy as the station holds it beside a finished record.
struct THeldCopy
{
    QString ExaminationId;
    QString Suffix;
    QString Sha256;
};
// Of held, those the store lacks as they are held: examination and suffix.
TOutcome<std::set<std::pair<QString, QString>>> MissingCopies(TDatabase &database,
                                                              const std::vector<THeldCopy> &held);

// Sends one correction of an examination's registration; one of an examination the store lacks
// is Absent.
TOutcome<TAnswer> PutCorrection(TDatabase &database, const QString &examinationId,
                                const CorrectionsCsv::TCorrection &correction);

QString Sha256(const QByteArray &bytes);

} // namespace RecordUpload
