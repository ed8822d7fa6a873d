/*
 * Turns an examination into the bytes of a spreadsheet workbook with two sheets: one row per
 * statement left, and a list of fields with their values. Bytes starts the workbook in a temporary
 * folder, lets WriteAnswers and WriteDetails fill it through a TSheetWriter each, closes it and
 * reads the file back into memory. Both writers share one status, so a failure on the first sheet
 * also stops the second and decides the message. Texts such as sex, offsets and early dates come
 * from ResultsCsv. StandardCopies offers Bytes as the maker of the .xlsx copy.
 */
#include "ResultsXlsx.h"

#include "CRuntime.h"
#include "CopyMaker.h"
#include "ResultsCsv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace ResultsXlsx {

namespace {

const char *const AnswersSheet = "answers";
const char *const DetailsSheet = "examination";
// A date-time cell holds no time zone: the offset of each time goes into a text column of its own.
const char *const OffsetSuffix = "_utc_offset";

// The workbook owns these formats and frees them in workbook_close, so the pointers must not be
// used after it.
struct TFormats
{
    lxw_format *Date = nullptr;
    lxw_format *DateTime = nullptr;
    lxw_format *DateTimeMs = nullptr;
    lxw_format *Seconds = nullptr;
};

// A format changes only how a value is shown: with "0.000000" a cell holding 1.5 reads 1.500000,
// and calculations still use 1.5.
lxw_format *NumberFormat(lxw_workbook *book, const char *pattern)
{
    lxw_format *format = workbook_add_format(book);
    format_set_num_format(format, pattern);
    return format;
}

// Writes cells one after another and keeps the first failure; after it nothing more is written.
class TSheetWriter
{
public:
    // Keeps references to formats and status, so both must outlive the writer.
    TSheetWriter(lxw_worksheet *sheet, const TFormats &formats, lxw_error &status)
        : Sheet(sheet), Formats(formats), Status(status)
    {
        // A sheet that could not be added arrives as null. Recording that as a failure is what
        // keeps the null pointer from being used, since each method checks Status before it
        // touches Sheet. An earlier failure stays in place, as it is the one to report.
        if (!Sheet && Status == LXW_NO_ERROR) {
            Status = LXW_ERROR_MEMORY_MALLOC_FAILED;
        }
    }

    void Text(lxw_row_t row, lxw_col_t column, const QString &text)
    {
        // An empty text stays a blank cell, as the CSV's empty field does.
        if (Status == LXW_NO_ERROR && !text.isEmpty()) {
            // The UTF-8 array is a temporary that lives until the end of this statement, long
            // enough for the library to read it.
            Status = worksheet_write_string(Sheet, row, column, text.toUtf8().constData(), nullptr);
        }
    }

    // Without a format the cell gets the spreadsheet's general number display.
    void Number(lxw_row_t row, lxw_col_t column, double value, lxw_format *format = nullptr)
    {
        if (Status == LXW_NO_ERROR) {
            Status = worksheet_write_number(Sheet, row, column, value, format);
        }
    }

    // Spreadsheets count days from 1900: an earlier date is kept as its text.
    void Date(lxw_row_t row, lxw_col_t column, const TDate &date)
    {
        if (date.Year < 1900) {
            Text(row, column, ResultsCsv::IsoDate(date));
        } else if (Status == LXW_NO_ERROR) {
            // The time part is midnight, so the cell's serial number is a whole count of days.
            lxw_datetime at{date.Year, date.Month, date.Day, 0, 0, 0.0};
            Status = worksheet_write_datetime(Sheet, row, column, &at, Formats.Date);
        }
    }

    void DateTime(lxw_row_t row, lxw_col_t column, const TLocalDateTime &at, bool milliseconds)
    {
        // The whole time becomes text here, not just its date, since one cell cannot be half
        // typed.
        if (at.Date.Year < 1900) {
            Text(row, column, ResultsCsv::IsoDateTime(at, milliseconds));
        } else if (Status == LXW_NO_ERROR) {
            // The library takes seconds with their fraction: 7 s and 45 ms become 7.045. Without
            // milliseconds the fraction is dropped, not rounded, so 7 s and 999 ms stay 7.
            const double seconds =
                at.Time.Second + (milliseconds ? at.Time.Millisecond / 1000.0 : 0.0);
            lxw_datetime cell{at.Date.Year, at.Date.Month,  at.Date.Day,
                              at.Time.Hour, at.Time.Minute, seconds};
            Status = worksheet_write_datetime(Sheet, row, column, &cell,
                                              milliseconds ? Formats.DateTimeMs : Formats.DateTime);
        }
    }

    // Columns count from zero and last is included; the width is in characters. Width(9, 13, 20)
    // sets five columns.
    void Width(lxw_col_t first, lxw_col_t last, double width)
    {
        if (Status == LXW_NO_ERROR) {
            Status = worksheet_set_column(Sheet, first, last, width, nullptr);
        }
    }

    void FreezeHeader()
    {
        // Freezing reports no error of its own, but the check is still needed: it keeps a missing
        // sheet from being passed on.
        if (Status == LXW_NO_ERROR) {
            worksheet_freeze_panes(Sheet, 1, 0);
        }
    }

private:
    lxw_worksheet *Sheet;
    const TFormats &Formats;
    lxw_error &Status;
};

// Takes row 0, so the callers' data must start at row 1.
void Header(TSheetWriter &sheet, const QStringList &names)
{
    for (qsizetype column = 0; column < names.size(); ++column) {
        sheet.Text(0, static_cast<lxw_col_t>(column), names[column]);
    }
    sheet.FreezeHeader();
}

// One row per statement left, with the CSV's columns in the CSV's order, then the offsets.
void WriteAnswers(TSheetWriter &sheet, const TExamModel &model, const TProvenance &provenance,
                  const TFormats &formats)
{
    // The column numbers below are written out by hand and must match the order of
    // ResultsCsv::Columns(). The CSV's columns take 0 to 14 and the three offsets 15 to 17; a
    // column added to the CSV shifts the offset headings, and the numbers here have to move with
    // them.
    QStringList names = ResultsCsv::Columns();
    names << QStringLiteral("started_at") + QLatin1String(OffsetSuffix)
          << QStringLiteral("shown_at") + QLatin1String(OffsetSuffix)
          << QStringLiteral("resumed_at") + QLatin1String(OffsetSuffix);
    Header(sheet, names);
    sheet.Width(0, 1, 20);
    sheet.Width(3, 3, 12);
    sheet.Width(4, 4, 20);
    sheet.Width(7, 7, 16);
    sheet.Width(8, 8, 24);
    sheet.Width(9, 13, 20);
    sheet.Width(14, 14, 20);

    const QString code = QString::fromStdString(model.SubjectCode);
    const QString name = QString::fromStdString(model.SubjectName);
    const QString sex = ResultsCsv::Sex(model.SubjectSex);
    const QString examinationId = QString::fromStdString(model.ExaminationId);
    // Three ways of counting meet here. Row 0 is the header, so statement n goes into row n;
    // Responses is indexed by the statement's number, while ShownAt and ResumedAt start at zero.
    // Statement 3 is row 3, Responses[3] and ShownAt[2]. With no statement left the sheet holds
    // its header alone.
    for (int n = 1; n <= model.StatementsLeft(); ++n) {
        const auto row = static_cast<lxw_row_t>(n);
        const TResponse &response = model.Responses[n];
        const TLocalDateTime &shown = model.ShownAt[static_cast<std::size_t>(n - 1)];
        const std::optional<TLocalDateTime> &resumed =
            model.ResumedAt[static_cast<std::size_t>(n - 1)];
        sheet.Text(row, 0, code);
        sheet.Text(row, 1, name);
        sheet.Text(row, 2, sex);
        // An unknown birth date leaves the cell blank, so the later columns keep their places.
        if (model.BirthDate) {
            sheet.Date(row, 3, *model.BirthDate);
        }
        sheet.DateTime(row, 4, model.StartedAt, false);
        sheet.Number(row, 5, n);
        sheet.Number(row, 6, response.Answer ? 1 : 0);
        // The CSV's own value, so that the two agree cell for cell.
        sheet.Number(row, 7, ResultsCsv::Seconds(response.ResponseTime).toDouble(),
                     formats.Seconds);
        sheet.DateTime(row, 8, shown, true);
        sheet.Text(row, 9, examinationId);
        sheet.Text(row, 10, provenance.ProgramVersion);
        sheet.Text(row, 11, provenance.StatementsSource);
        sheet.Text(row, 12, provenance.StatementsSha256);
        sheet.Text(row, 13, provenance.TimeZone);
        // Present only for a statement at which the examination was resumed; for the others this
        // column and its offset in column 17 stay blank.
        if (resumed) {
            sheet.DateTime(row, 14, *resumed, false);
        }
        // Each offset is taken from its own time, as the clock may change between the start and a
        // later statement.
        sheet.Text(row, 15, ResultsCsv::UtcOffset(model.StartedAt.UtcOffsetMinutes));
        sheet.Text(row, 16, ResultsCsv::UtcOffset(shown.UtcOffsetMinutes));
        if (resumed) {
            sheet.Text(row, 17, ResultsCsv::UtcOffset(resumed->UtcOffsetMinutes));
        }
    }
}

// Two columns: what, and its value as a typed cell.
void WriteDetails(TSheetWriter &sheet, const TExamModel &model, const TProvenance &provenance)
{
    Header(sheet, {QStringLiteral("field"), QStringLiteral("value")});
    sheet.Width(0, 0, 24);
    sheet.Width(1, 1, 66);

    // The next free row, shared by both lambdas and the birth date below. Each field must move it
    // on once, or the next one overwrites it.
    lxw_row_t row = 1;
    const auto text = [&sheet, &row](const char *field, const QString &value) {
        sheet.Text(row, 0, QString::fromLatin1(field));
        sheet.Text(row++, 1, value);
    };
    // Uses two rows, the time and then its offset. Started_at lands in rows 5 and 6, so
    // finished_at follows in rows 7 and 8.
    const auto time = [&sheet, &row, &text](const char *field, const TLocalDateTime &at) {
        sheet.Text(row, 0, QString::fromLatin1(field));
        sheet.DateTime(row++, 1, at, false);
        text((QByteArray(field) + OffsetSuffix).constData(),
             ResultsCsv::UtcOffset(at.UtcOffsetMinutes));
    };

    text("subject_code", QString::fromStdString(model.SubjectCode));
    text("subject_name", QString::fromStdString(model.SubjectName));
    text("sex", ResultsCsv::Sex(model.SubjectSex));
    // Written without the lambdas because the value is a date cell. The field's name and its row
    // are kept even when the date is unknown, so the rows below stand at the same place in every
    // workbook.
    sheet.Text(row, 0, QStringLiteral("birth_date"));
    if (model.BirthDate) {
        sheet.Date(row, 1, *model.BirthDate);
    }
    ++row;
    time("started_at", model.StartedAt);
    time("finished_at", model.FinishedAt);
    text("examination_id", QString::fromStdString(model.ExaminationId));
    text("program_version", provenance.ProgramVersion);
    text("statements_source", provenance.StatementsSource);
    text("statements_sha256", provenance.StatementsSha256);
    text("time_zone", provenance.TimeZone);
    text("station", provenance.Station);
}

// The library's failures in the program's own words: its English never reaches the screen.
QString LibraryReason(lxw_error status)
{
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
    // Any other failure is told by its number, which still tells one cause from another.
    default:
        return QStringLiteral("сбой при составлении таблицы (код %1)").arg(int(status));
    }
}

} // namespace

QByteArray Bytes(const TExamModel &model, const TProvenance &provenance, QString &error)
{
    // The library needs a file of its own and scratch files: both go into a folder only this
    // user can read, removed with everything in it on return.
    const QTemporaryDir scratch;
    // Failures up to the workbook's creation return at once, as there is no workbook yet that
    // would have to be closed.
    if (!scratch.isValid()) {
        error = QStringLiteral("не удалось создать временную папку в %1")
                    .arg(QDir::toNativeSeparators(QDir::tempPath()));
        return {};
    }
    const QString path = scratch.filePath(QStringLiteral("record.xlsx"));
    QByteArray folder = CRuntime::FileName(scratch.path());
    // The library prints numbers with the C runtime's printf, which follows the locale.
    const CRuntime::TCNumbers numbers;
    // The object has to live past workbook_close, because the sheets' numbers are printed there.
    // Under a locale with a decimal comma 1.5 would otherwise be printed as 1,5, which is not a
    // valid number in the file.
    if (!numbers.Ok()) {
        error = QStringLiteral("не удалось выбрать формат чисел для электронной таблицы");
        return {};
    }
    // Value initialisation leaves the other options at zero, which is off. The folder given as
    // tmpdir keeps the library's scratch files beside the workbook.
    lxw_workbook_options options{};
    options.tmpdir = folder.data();
    lxw_workbook *book = workbook_new_opt(CRuntime::FileName(path).constData(), &options);
    if (!book) {
        error = QStringLiteral("не удалось начать файл электронной таблицы");
        return {};
    }

    TFormats formats;
    formats.Date = NumberFormat(book, "yyyy-mm-dd");
    formats.DateTime = NumberFormat(book, "yyyy-mm-dd hh:mm:ss");
    formats.DateTimeMs = NumberFormat(book, "yyyy-mm-dd hh:mm:ss.000");
    formats.Seconds = NumberFormat(book, "0.000000");

    // Shared by both writers, so it must be declared before them and start without an error.
    lxw_error status = LXW_NO_ERROR;
    TSheetWriter answers(workbook_add_worksheet(book, AnswersSheet), formats, status);
    WriteAnswers(answers, model, provenance, formats);
    TSheetWriter details(workbook_add_worksheet(book, DetailsSheet), formats, status);
    WriteDetails(details, model, provenance);
    // Closing writes the file and frees the workbook, also after a failure above.
    const lxw_error closed = workbook_close(book);
    // A failure while filling the sheets came first and is the cause to report; the result of
    // closing counts only when the filling went well.
    if (status == LXW_NO_ERROR) {
        status = closed;
    }
    if (status != LXW_NO_ERROR) {
        error = LibraryReason(status);
        return {};
    }

    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
    }
    // An empty result covers a file that could not be opened, and the comparison of sizes catches
    // a read that stopped early. A truncated workbook is thus never returned as a good one.
    if (bytes.isEmpty() || file.error() != QFileDevice::NoError || bytes.size() != file.size()) {
        error = QStringLiteral("не удалось прочитать составленную таблицу из временной папки");
        return {};
    }
    return bytes;
}

} // namespace ResultsXlsx

// Each entry gives the copy's suffix, its name for messages and the function that makes its bytes.
// Another kind of copy needs a function with the same parameters as Bytes.
TCopyMakers StandardCopies()
{
    return {{QStringLiteral(".xlsx"), QStringLiteral("копию результатов для электронных таблиц"),
             &ResultsXlsx::Bytes}};
}
