#pragma once

#include "ExamModel.h"

#include <QString>

// The names of a record's files: <stem>.csv.partial while the test runs, <stem>.csv once it is
// finished, and its copies <stem><suffix> beside it. The stem is <YYYYMMDD-HHMMSS>_<code>, from the
// F1 that started the test and the subject code made safe for any file system.
namespace RecordName {

// The subject code as a safe part of a file name.
QString SafeCode(const QString &code);
// The stem the record of an examination started at startedAt is first offered.
QString Base(const TLocalDateTime &startedAt, const QString &code);

QString Final(const QString &stem);
QString Partial(const QString &stem);
// The stem of an unfinished record's file name; empty when it is not one.
QString PartialStem(const QString &fileName);
// The stem of a finished record's file name; empty when it is not one.
QString FinalStem(const QString &fileName);
// The stem of a record's file name, finished or not; empty when it is none. A stem never holds a
// dot (a code's dots become "_"), so a copy beside it such as <stem>.scores.csv is none.
QString Stem(const QString &fileName);
bool IsRecord(const QString &fileName);

} // namespace RecordName
