#pragma once

#include "Failure.h"
#include "ResultsCsv.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Record files found by name and read: the one way to a record on disk for the station, the
// headless commands and the export alike.
namespace RecordFiles {

enum class TKind
{
    Unfinished, // <stem>.csv.partial
    Finished,   // <stem>.csv
    Any,
};

// What a folder's listing takes.
struct TListing
{
    TKind Kind = TKind::Any;
    bool Recursive = false; // the subfolders' records too
    bool Hidden = false;    // records of hidden names too
    // Pipes, devices and sockets of a record's name too, so that their reader says why they are
    // not read rather than leave them out unsaid.
    bool Special = false;
};

// The records of folder as listing asks, by their paths relative to it (a subfolder's as
// "sub/name", a linked subfolder's too, each real folder once), in that order: never a copy
// beside one (<stem>.scores.csv, a moved record, a note), whatever its name ends with, nor a
// study table the export wrote or a scores file, under any name. A folder that does not exist
// has none.
QStringList Names(const QString &folder, const TListing &listing = {});

// The files that paths name: a file as it is, a folder's records as Names lists them, each
// file once (by its path with every link resolved), in the order of the paths. Refused when a
// path names nothing.
TOutcome<QStringList> Named(const QStringList &paths, const TListing &listing);

// The bytes of the file at path. Only a regular file is opened, without waiting on what may have
// taken its place, and only when it is no larger than a record can be
// (ResultsCsv::MaxRecordBytes).
TOutcome<QByteArray> Bytes(const QString &path);

// The record at path; one that cannot be read holds that one failure, at line 0.
ResultsCsv::TRecord Read(const QString &path);
// Its header and first row alone, which say whose examination it is: a finished record need not
// be read whole only to be found.
ResultsCsv::TRecord ReadHead(const QString &path);

} // namespace RecordFiles
