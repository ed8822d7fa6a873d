/*
 * Turns a study table and the list of input outcomes into the bytes of one workbook. Bytes opens
 * the book, adds the two sheets in order and lets WriteStudy and WriteRecords fill them, then asks
 * the book for its bytes. Both sheets are made with the same status variable, which goes to the
 * book last, so the sheets must be written before that call.
 */
#include "StudyXlsx.h"

#include "XlsxBook.h"

namespace StudyXlsx {

namespace {

// Sheet row 0 holds the column names, so table row 0 lands in sheet row 1. The column's kind, not
// the cell's content, decides which kind of cell is written.
void WriteStudy(TXlsxSheet &sheet, const TStudyTable &table, const TXlsxBook::TFormats &formats)
{
    using K = TStudyTable::TKind;
    const QStringList names = table.Names();
    sheet.Header(names);
    // The wide columns, wherever the table's shape puts them.
    const std::pair<const char *, double> widths[] = {
        {"examination_id", 38},    {"subject_code", 20},   {"subject_name", 20},
        {"started_at", 20},        {"started_at_utc", 20}, {"finished_at", 20},
        {"statements_sha256", 20}, {"source_file", 40},
    };
    // Columns are found by name because their positions depend on the table's shape. A name the
    // table lacks gives -1 and is passed over.
    for (const auto &[name, width] : widths) {
        const qsizetype at = names.indexOf(QLatin1String(name));
        if (at >= 0) {
            sheet.Width(static_cast<lxw_col_t>(at), static_cast<lxw_col_t>(at), width);
        }
    }
    const std::vector<TStudyTable::TColumn> &columns = table.Columns();
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        const auto r = static_cast<lxw_row_t>(row + 1);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const TStudyTable::TCell cell = table.Cell(row, c);
            // A missing value leaves the cell unwritten, so it can't be mistaken for a zero or an
            // empty text.
            if (cell.Empty) {
                continue;
            }
            const auto column = static_cast<lxw_col_t>(c);
            switch (columns[c].Kind) {
            case K::Text:
                sheet.Text(r, column, cell.Text);
                break;
            case K::Count:
            case K::Answer:
            case K::Score:
                sheet.Number(r, column, cell.Number);
                break;
            case K::Seconds:
                sheet.Number(r, column, cell.Number, formats.Seconds);
                break;
            case K::Date:
                sheet.Date(r, column, cell.Date);
                break;
            case K::DateTime:
                sheet.DateTime(r, column, cell.At, false);
                break;
            }
        }
    }
}

// The counter is raised before each row is written, which keeps row 0 for the header.
void WriteRecords(TXlsxSheet &sheet, const std::vector<TStudy::TOutcome> &outcomes)
{
    sheet.Header({QStringLiteral("file"), QStringLiteral("outcome"), QStringLiteral("why")});
    sheet.Width(0, 0, 60);
    sheet.Width(1, 1, 8);
    sheet.Width(2, 2, 80);
    lxw_row_t r = 0;
    for (const TStudy::TOutcome &outcome : outcomes) {
        ++r;
        sheet.Text(r, 0, outcome.Path);
        sheet.Text(r, 1, TStudy::Word(outcome));
        sheet.Text(r, 2, outcome.Why);
    }
}

} // namespace

TOutcome<QByteArray> Bytes(const TStudyTable &table, const std::vector<TStudy::TOutcome> &outcomes)
{
    TXlsxBook book(true);
    if (!book.Book()) {
        return TFailure(book.Error());
    }
    lxw_error status = LXW_NO_ERROR;
    TXlsxSheet study(workbook_add_worksheet(book.Book(), "study"), book.Formats(), status);
    WriteStudy(study, table, book.Formats());
    TXlsxSheet records(workbook_add_worksheet(book.Book(), "records"), book.Formats(), status);
    WriteRecords(records, outcomes);
    return book.Bytes(status);
}

} // namespace StudyXlsx
