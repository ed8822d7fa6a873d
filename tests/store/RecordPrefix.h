#pragma once

#include <QByteArray>

// A record as it stood when rows statements were answered: its header and first rows, one a
// line, as the station writes them.
inline QByteArray RecordPrefix(const QByteArray &record, int rows)
{
    qsizetype at = 0;
    for (int line = 0; line <= rows && at >= 0; ++line) {
        at = record.indexOf("\r\n", at);
        if (at >= 0) {
            at += 2;
        }
    }
    return at < 0 ? record : record.left(at);
}
