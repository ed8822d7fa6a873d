#pragma once

#include "CorrectionsCsv.h"
#include "Database.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The records the lab's store holds, as a psychologist's account reads them.
namespace StoreRecords {

struct THeld
{
    QString ExaminationId;
    QString Station; // the account that sent it
    // How it is named where a file is wanted: <station>/<examination_id>.csv, or .csv.partial
    // while it is unfinished.
    QString Name;
};
// Every examination, in the order of their starts.
TOutcome<std::vector<THeld>> List(TDatabase &database);
// The bytes of one, as its station sent them.
TOutcome<QByteArray> Record(TDatabase &database, const QString &examinationId);
// The corrections of one's registration, in the order they were made.
TOutcome<std::vector<CorrectionsCsv::TCorrection>> Corrections(TDatabase &database,
                                                               const QString &examinationId);

} // namespace StoreRecords
