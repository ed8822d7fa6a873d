#pragma once

#include "CorrectionsCsv.h"
#include "Database.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// The records the lab's store holds, as a psychologist's account reads them, and the corrections
// kept for them.
namespace StoreRecords {

// Connects as conninfo says and acts as the psychologist's role from then on, whatever else the
// account may do: the server holds the desk and the export to reading and correcting.
TOutcome<TDatabase> Connect(const QString &conninfo, int connectSeconds = 10);

struct THeld
{
    QString ExaminationId;
    QString Station; // the account that sent it
    // How it is named where a file is wanted: <station>/<examination_id>.csv, or .csv.partial
    // while it is unfinished.
    QString Name;
    // What the store tells of it without its record, as the station registered it.
    QString Code;
    QString SubjectName;
    int Sex = 0;
    QString BirthDate; // YYYY-MM-DD, or empty
    QString Started;   // as the record writes it
    QString StatementsSha256;
    int Answered = 0;
    bool Finished = false;
    // The first 60 bits of its record's SHA-256: enough to tell one record of it from another.
    qint64 RecordDigest = 0;
    qint64 ReceivedMs = 0; // when the store last took a record of it, in ms since the epoch
    qint64 QuietMs = 0;    // how long ago that was, by the server's clock
};
// Every examination, or only those of ids; in the order of their starts unless any order will do
// (the server then has no list to sort).
TOutcome<std::vector<THeld>> List(TDatabase &database, const QStringList &ids = {},
                                  bool inOrder = true);
// The examination a name of List's is.
QString IdOf(const QString &name);

// The bytes of one, as its station sent them.
TOutcome<QByteArray> Record(TDatabase &database, const QString &examinationId);
// The same for several at once, by id; an id the store no longer holds is left out.
TOutcome<QHash<QString, QByteArray>> Records(TDatabase &database, const QStringList &ids);

// The corrections of one examination in the order they were made, Line numbering them from 1.
struct TKept
{
    std::vector<CorrectionsCsv::TCorrection> Corrections;
    QString Fault; // one of them names no field of the program's: none can be used
};
// The corrections of every examination that has any, or of those of ids.
TOutcome<QHash<QString, TKept>> Corrections(TDatabase &database, const QStringList &ids = {});
// Applies kept to model, the subject of examination id as recorded; why they cannot be, with the
// correction at fault, or empty (model then corrected).
QString Apply(const QString &examinationId, const TKept &kept, TExamModel &model);
// Adds correction to those of examination id, one desk at a time: refused as a correction of a
// folder is, checked against the record and the corrections the store holds at that moment. The
// record itself is never changed; every desk listening is told. Why, or empty.
QString Correct(TDatabase &database, const QString &examinationId,
                const CorrectionsCsv::TCorrection &correction);

// The channel the store tells of every examination added, moved on or corrected, by its id.
constexpr const char *ProgressChannel = "tirvane_progress";

} // namespace StoreRecords
