#pragma once

#include "Database.h"

#include <QByteArray>
#include <QString>
#include <set>
#include <vector>

// One record sent to the store, as its bytes stand on the station's disk.
namespace RecordUpload {

enum class TAnswer
{
    Stored,   // the store holds it now
    Same,     // the store held it already, byte for byte
    Conflict, // the store holds this examination otherwise: what was sent is kept aside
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

QString Sha256(const QByteArray &bytes);

} // namespace RecordUpload
