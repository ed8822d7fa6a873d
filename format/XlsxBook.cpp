/*
 * Wraps libxlsxwriter: a workbook is built in a temporary folder, filled through sheets and read
 * back as bytes. The constructor stops at its first failure and keeps the reason in Why, which
 * Bytes returns when there is no workbook. Sheets write only while their shared status shows no
 * error, so the first failure is the one reported. Bytes closes the workbook and comes last, after
 * all the cells.
 */
#include "XlsxBook.h"

#include "CRuntime.h"
#include "ResultsCsv.h"

#include <QDir>
#include <QFile>

namespace {

// The format belongs to the workbook and is freed with it, so it must not be used after the close.
lxw_format *NumberFormat(lxw_workbook *book, const char *pattern)
{
    lxw_format *format = workbook_add_format(book);
    format_set_num_format(format, pattern);
    return format;
}

// The library's failures in the program's own words: its English never reaches the screen.
QString LibraryReason(lxw_error status)
{
    // Codes are grouped by what the operator can do about them. A code not listed is still
    // reported by its number.
    switch (status) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("не хватает памяти, чтобы составить таблицу");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("не удалось записать или прочитать временные файлы таблицы в %1")
            .arg(QDir::toNativeSeparators(QDir::tempPath()));
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("не удалось упаковать таблицу: на диске временных файлов нет места "
                              "или он неисправен");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("текст поля длиннее, чем вмещает ячейка таблицы");
    default:
        return QStringLiteral("сбой при составлении таблицы (код %1)").arg(int(status));
    }
}

} // namespace

// The library prints numbers with the C runtime's printf, which follows the locale.
TXlsxBook::TXlsxBook(bool constantMemory) : Numbers(std::make_unique<CRuntime::TCNumbers>())
{
    if (!Scratch.isValid()) {
        Why = QStringLiteral("не удалось создать временную папку в %1")
                  .arg(QDir::toNativeSeparators(QDir::tempPath()));
        return;
    }
    if (!Numbers->Ok()) {
        Why = QStringLiteral("не удалось выбрать формат чисел для электронной таблицы");
        return;
    }
    Path = Scratch.filePath(QStringLiteral("book.xlsx"));
    // options.tmpdir points into this array, so it has a name to keep it alive through
    // workbook_new_opt.
    QByteArray folder = CRuntime::FileName(Scratch.path());
    lxw_workbook_options options{};
    options.tmpdir = folder.data();
    // In constant memory mode the library writes out each row as the next begins, so cells must
    // then be written in row order.
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    Workbook = workbook_new_opt(CRuntime::FileName(Path).constData(), &options);
    if (!Workbook) {
        Why = QStringLiteral("не удалось начать файл электронной таблицы");
        return;
    }
    // Made only once the workbook exists, as each format is added to it.
    Standard.Date = NumberFormat(Workbook, "yyyy-mm-dd");
    Standard.DateTime = NumberFormat(Workbook, "yyyy-mm-dd hh:mm:ss");
    Standard.DateTimeMs = NumberFormat(Workbook, "yyyy-mm-dd hh:mm:ss.000");
    Standard.Seconds = NumberFormat(Workbook, "0.000000");
}

TXlsxBook::~TXlsxBook()
{
    // Reached when Bytes was not called. The members outlive this body, so the folder and the
    // number format are still in place while the library writes.
    if (Workbook) {
        workbook_close(Workbook);
    }
}

TOutcome<QByteArray> TXlsxBook::Bytes(lxw_error status)
{
    if (!Workbook) {
        return TFailure(Why);
    }
    // Closing writes the file and frees the workbook, also after a failure.
    const lxw_error closed = workbook_close(Workbook);
    // Cleared at once, or the destructor would close and free the workbook a second time.
    Workbook = nullptr;
    // A failed cell is the earlier cause and is kept; the result of closing counts only when the
    // cells went well.
    if (status == LXW_NO_ERROR) {
        status = closed;
    }
    if (status != LXW_NO_ERROR) {
        return TFailure(LibraryReason(status));
    }
    QFile file(Path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
    }
    // An empty result also covers a file that did not open. Comparing the sizes catches a file
    // read only in part.
    if (bytes.isEmpty() || file.error() != QFileDevice::NoError || bytes.size() != file.size()) {
        return TFailure(
            QStringLiteral("не удалось прочитать составленную таблицу из временной папки"));
    }
    return bytes;
}

TXlsxSheet::TXlsxSheet(lxw_worksheet *sheet, const TXlsxBook::TFormats &formats, lxw_error &status)
    : Sheet(sheet), Formats(formats), Status(status)
{
    // A sheet that could not be made becomes an error here, and that error keeps the methods below
    // from using the null pointer. A failure from before is not overwritten.
    if (!Sheet && Status == LXW_NO_ERROR) {
        Status = LXW_ERROR_MEMORY_MALLOC_FAILED;
    }
}

void TXlsxSheet::Text(lxw_row_t row, lxw_col_t column, const QString &text)
{
    // An empty text leaves the cell blank. Other text is stored as a string, so =1+1 stays text
    // and needs no apostrophe as in the CSV.
    if (Status == LXW_NO_ERROR && !text.isEmpty()) {
        Status = worksheet_write_string(Sheet, row, column, text.toUtf8().constData(), nullptr);
    }
}

void TXlsxSheet::Number(lxw_row_t row, lxw_col_t column, double value, lxw_format *format)
{
    if (Status == LXW_NO_ERROR) {
        Status = worksheet_write_number(Sheet, row, column, value, format);
    }
}

void TXlsxSheet::Date(lxw_row_t row, lxw_col_t column, const TDate &date)
{
    // Excel's calendar starts in 1900, so an earlier date, such as 1899-12-31, is written as text
    // in the CSV's form. Text checks the status itself.
    if (date.Year < 1900) {
        Text(row, column, ResultsCsv::IsoDate(date));
    } else if (Status == LXW_NO_ERROR) {
        lxw_datetime at{date.Year, date.Month, date.Day, 0, 0, 0.0};
        Status = worksheet_write_datetime(Sheet, row, column, &at, Formats.Date);
    }
}

void TXlsxSheet::DateTime(lxw_row_t row, lxw_col_t column, const TLocalDateTime &at,
                          bool milliseconds)
{
    if (at.Date.Year < 1900) {
        Text(row, column, ResultsCsv::IsoDateTime(at, milliseconds));
    } else if (Status == LXW_NO_ERROR) {
        // The library takes seconds with a fraction: 7 s and 45 ms become 7.045. Without
        // milliseconds the fraction is dropped, to match the cell's format.
        const double seconds = at.Time.Second + (milliseconds ? at.Time.Millisecond / 1000.0 : 0.0);
        lxw_datetime cell{at.Date.Year, at.Date.Month,  at.Date.Day,
                          at.Time.Hour, at.Time.Minute, seconds};
        Status = worksheet_write_datetime(Sheet, row, column, &cell,
                                          milliseconds ? Formats.DateTimeMs : Formats.DateTime);
    }
}

void TXlsxSheet::Width(lxw_col_t first, lxw_col_t last, double width)
{
    if (Status == LXW_NO_ERROR) {
        Status = worksheet_set_column(Sheet, first, last, width, nullptr);
    }
}

void TXlsxSheet::Header(const QStringList &names)
{
    // Names go into row 0, so the data starts at row 1.
    for (qsizetype column = 0; column < names.size(); ++column) {
        Text(0, static_cast<lxw_col_t>(column), names[column]);
    }
    if (Status == LXW_NO_ERROR) {
        // Keeps the top row in view while scrolling. The call returns no status, and the check
        // before it also keeps a null sheet out.
        worksheet_freeze_panes(Sheet, 1, 0);
    }
}
