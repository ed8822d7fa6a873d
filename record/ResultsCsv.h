#pragma once

#include "ExamModel.h"
#include "Resource.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The examination record as CSV: UTF-8, RFC 4180, a header row and one row per statement left.
namespace ResultsCsv {

QByteArray Text(const TExamModel &model);
// Brings text, which holds the header and the first `rows` statements (or nothing), up to every
// statement left. A statement once left never changes, so its row is made only once.
void Append(const TExamModel &model, QByteArray &text, int &rows);

// One field, quoted where needed; text that a spreadsheet would run as a formula is defused.
QString Field(const QString &text);

QString IsoDateTime(const TLocalDateTime &at, bool milliseconds);

using Resource::TFault;

// An unfinished record read back.
struct TRecord
{
    // The subject, the start and the statements left, CurrentStatement the one after them.
    TExamModel Model;
    // The text as read, so that its rows go on unchanged; empty when there are faults.
    QByteArray Text;
    // Every fault found, each with its line; empty when the record may be continued.
    std::vector<TFault> Faults;
};

// Reads text as Text writes it, guessing nothing: the header, one subject and one start on
// every row, statements 1..N in order with none left out and N below the last, answers 0 or 1,
// times as written.
TRecord Read(const QByteArray &text);

} // namespace ResultsCsv
