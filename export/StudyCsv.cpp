/*
 * Writes the study's table as CSV bytes: a line of column names, then one line per row, each cell
 * fetched from the table and put into text by Field according to its column's kind.
 */
#include "StudyCsv.h"

#include "ResultsCsv.h"

namespace StudyCsv {

QString Field(const TStudyTable::TCell &cell, TStudyTable::TKind kind)
{
    // Tested before the kind, so a missing answer leaves nothing between the commas and is not
    // mistaken for "0".
    if (cell.Empty) {
        return {};
    }
    using K = TStudyTable::TKind;
    switch (kind) {
    case K::Text:
        return ResultsCsv::Field(cell.Text);
    case K::Count:
        return QString::number(static_cast<qint64>(cell.Number));
    case K::Answer:
        return QLatin1String(cell.Number != 0.0 ? "1" : "0");
    case K::Seconds:
        return ResultsCsv::Seconds(cell.Number);
    case K::Date:
        return ResultsCsv::IsoDate(cell.Date);
    case K::DateTime:
        return ResultsCsv::IsoDateTime(cell.At, false);
    case K::Score:
        // Up to 12 significant digits without trailing zeros: 50.0 becomes 50 and 47.25 stays
        // 47.25.
        return QString::number(cell.Number, 'g', 12);
    }
    return {};
}

QByteArray Bytes(const TStudyTable &table)
{
    const char *const lineEnd = "\r\n";
    const std::vector<TStudyTable::TColumn> &columns = table.Columns();
    // Names do not pass through Field, so they must need no quoting.
    QByteArray bytes = table.Names().join(QLatin1Char(',')).toUtf8() + lineEnd;
    QString line;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        line.clear();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0) {
                line += QLatin1Char(',');
            }
            line += Field(table.Cell(r, c), columns[c].Kind);
        }
        bytes += line.toUtf8();
        bytes += lineEnd;
    }
    return bytes;
}

} // namespace StudyCsv
