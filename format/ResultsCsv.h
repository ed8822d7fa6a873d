#pragma once

#include "ExamModel.h"
#include "Failure.h"
#include "Provenance.h"
#include "Resource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The examination record as CSV: UTF-8, RFC 4180, a header row and one row per statement left.
namespace ResultsCsv {

// The header's column names, in order. A record begun before reading aloud was recorded has all
// but the last two (spoken_s, repeats); it is read as one, and goes on without them.
const QStringList &Columns();

QByteArray Text(const TExamModel &model, const TProvenance &provenance);
// Brings text, which holds the header and the first `rows` statements (or nothing), up to every
// statement left. A statement once left never changes, so its row is made only once.
void Append(const TExamModel &model, const TProvenance &provenance, QByteArray &text, int &rows);

// One field, quoted where needed. Text that a spreadsheet would run as a formula, and text that
// begins with an apostrophe, gets a leading apostrophe: removing exactly one leading apostrophe
// from a field that has one gives the text back.
QString Field(const QString &text);

// The forms the record's columns take, shared with its other formats.
QString IsoDate(const TDate &date);
QString IsoDateTime(const TLocalDateTime &at, bool milliseconds);
QString UtcOffset(int minutes);
QString Sex(std::int8_t sex);
// A response time as recorded: seconds to the microsecond.
QString Seconds(double seconds);
// When the last statement was left, as a record of all the statements has it: the onset of the
// last and its response time, to the nearest millisecond, on the onset's clock.
TLocalDateTime FinishedAt(const TExamModel &model);

// A record of all the statements is some hundred kilobytes, a megabyte and a half at most with the
// longest code and name registration takes; one far larger is not a record.
constexpr qint64 MaxRecordBytes = 16 << 20;

// A record read back.
struct TRecord
{
    // The subject, the start, the examination's id and the statements left, CurrentStatement the
    // one after them; a record of the header alone holds no subject.
    TExamModel Model;
    // The statements it was made with: their source as first recorded, and their checksum; the
    // program that began it and the station's time zone.
    QString StatementsSource;
    QString StatementsSha256;
    QString ProgramVersion;
    QString TimeZone;
    // The text as read, so that its rows go on unchanged; empty when there are faults.
    QByteArray Text;
    // Every fault found, each with its line; empty when the text is a record as Text writes it.
    TFailures Faults;
    // The line the last statement's row starts on; 1, the header's, when there is none.
    int LastRowLine = 1;
};

// Reads text as Text writes it, guessing nothing: the header, one subject, one start, one
// examination and one set of statements on every row, statements 1..N in order with none left
// out, answers 0 or 1, times as written. A byte-order mark, which some editors add, is left out
// of Text, so that it is never written back; a field's guard apostrophe is undone before fields
// are compared. Whether the record may be continued is not its concern.
TRecord Read(const QByteArray &bytes);

} // namespace ResultsCsv
