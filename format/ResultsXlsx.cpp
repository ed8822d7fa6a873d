/*
 * Lays out a finished examination as a workbook of two sheets, one row per statement on the first
 * and one row per detail on the second. Bytes makes the book, hands each sheet to its writer and
 * asks the book for the file's bytes. Both sheets share one status, so the writers need no checks
 * of their own: a failed cell shows up in what Bytes returns. Text forms come from ResultsCsv, to
 * keep the two formats alike.
 */
#include "ResultsXlsx.h"

#include "ExamText.h"
#include "ResultsCsv.h"
#include "XlsxBook.h"

namespace ResultsXlsx {

namespace {

const char *const AnswersSheet = "answers";
const char *const DetailsSheet = "examination";
// A date-time cell holds no time zone: the offset of each time goes into a text column of its own.
const char *const OffsetSuffix = "_utc_offset";

// One row per statement left, with the CSV's columns in the CSV's order, then the offsets.
void WriteAnswers(TXlsxSheet &sheet, const TExamModel &model, const TProvenance &provenance,
                  const TXlsxBook::TFormats &formats)
{
    // A copy of the CSV's 17 names, to which the offsets add columns 17 to 19. The cells below use
    // plain numbers, so a new CSV column means renumbering everything after it, the widths
    // included.
    QStringList names = ResultsCsv::Columns();
    names << QStringLiteral("started_at") + QLatin1String(OffsetSuffix)
          << QStringLiteral("shown_at") + QLatin1String(OffsetSuffix)
          << QStringLiteral("resumed_at") + QLatin1String(OffsetSuffix);
    sheet.Header(names);
    sheet.Width(0, 1, 20);
    sheet.Width(3, 3, 12);
    sheet.Width(4, 4, 20);
    sheet.Width(7, 7, 16);
    sheet.Width(8, 8, 24);
    sheet.Width(9, 13, 20);
    sheet.Width(14, 14, 20);
    sheet.Width(15, 15, 16);

    const QString code = ExamText::SubjectCode(model);
    const QString name = ExamText::SubjectName(model);
    const QString sex = ResultsCsv::Sex(model.SubjectSex);
    const QString examinationId = ExamText::ExaminationId(model);
    // n serves as statement number and as sheet row, since row 0 holds the header.
    for (int n = 1; n <= model.StatementsAnswered(); ++n) {
        const auto row = static_cast<lxw_row_t>(n);
        const TResponse &response = model.Responses[n];
        const TLocalDateTime &shown = model.ShownAt[static_cast<std::size_t>(n - 1)];
        const std::optional<TLocalDateTime> &resumed =
            model.ResumedAt[static_cast<std::size_t>(n - 1)];
        sheet.Text(row, 0, code);
        sheet.Text(row, 1, name);
        sheet.Text(row, 2, sex);
        // Without a birth date the cell stays blank, as the CSV field stays empty.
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
        if (resumed) {
            sheet.DateTime(row, 14, *resumed, false);
        }
        if (response.SpokenDuration) {
            sheet.Number(row, 15, ResultsCsv::Seconds(*response.SpokenDuration).toDouble(),
                         formats.Seconds);
        }
        sheet.Number(row, 16, response.Repeats);
        sheet.Text(row, 17, ResultsCsv::UtcOffset(model.StartedAt.UtcOffsetMinutes));
        sheet.Text(row, 18, ResultsCsv::UtcOffset(shown.UtcOffsetMinutes));
        // The offset follows the time in column 14: both are filled or both are blank.
        if (resumed) {
            sheet.Text(row, 19, ResultsCsv::UtcOffset(resumed->UtcOffsetMinutes));
        }
    }
}

// Two columns: what, and its value as a typed cell.
void WriteDetails(TXlsxSheet &sheet, const TExamModel &model, const TProvenance &provenance)
{
    sheet.Header({QStringLiteral("field"), QStringLiteral("value")});
    sheet.Width(0, 0, 24);
    sheet.Width(1, 1, 66);

    lxw_row_t row = 1;
    // Holds row by reference and raises it in the second write, after both cells of the line are
    // placed. An empty value still takes its row, so the list of fields is the same for every
    // examination.
    const auto text = [&sheet, &row](const char *field, const QString &value) {
        sheet.Text(row, 0, QString::fromLatin1(field));
        sheet.Text(row++, 1, value);
    };
    // Takes two rows: started_at, then started_at_utc_offset through text. The joined name is a
    // temporary, which lives until the call that uses it is over.
    const auto time = [&sheet, &row, &text](const char *field, const TLocalDateTime &at) {
        sheet.Text(row, 0, QString::fromLatin1(field));
        sheet.DateTime(row++, 1, at, false);
        text((QByteArray(field) + OffsetSuffix).constData(),
             ResultsCsv::UtcOffset(at.UtcOffsetMinutes));
    };

    text("subject_code", ExamText::SubjectCode(model));
    text("subject_name", ExamText::SubjectName(model));
    text("sex", ResultsCsv::Sex(model.SubjectSex));
    // Written without the helpers because it is a date cell that may be missing. The row is
    // therefore raised by hand below, with or without a date.
    sheet.Text(row, 0, QStringLiteral("birth_date"));
    if (model.BirthDate) {
        sheet.Date(row, 1, *model.BirthDate);
    }
    ++row;
    time("started_at", model.StartedAt);
    time("finished_at", model.FinishedAt);
    text("examination_id", ExamText::ExaminationId(model));
    text("program_version", provenance.ProgramVersion);
    text("statements_source", provenance.StatementsSource);
    text("statements_sha256", provenance.StatementsSha256);
    text("time_zone", provenance.TimeZone);
    text("station", provenance.Station);
}

} // namespace

TOutcome<QByteArray> Bytes(const TExamModel &model, const TProvenance &provenance)
{
    TXlsxBook book;
    // Without a workbook there is nothing to add sheets to, so the book's own reason is returned
    // first.
    if (!book.Book()) {
        return TFailure(book.Error());
    }
    // Declared before the sheets because they keep a reference to it. Once the first sheet fails,
    // the second writes nothing.
    lxw_error status = LXW_NO_ERROR;
    TXlsxSheet answers(workbook_add_worksheet(book.Book(), AnswersSheet), book.Formats(), status);
    WriteAnswers(answers, model, provenance, book.Formats());
    TXlsxSheet details(workbook_add_worksheet(book.Book(), DetailsSheet), book.Formats(), status);
    WriteDetails(details, model, provenance);
    // This closes the workbook, so neither sheet may be written to afterwards.
    return book.Bytes(status);
}

} // namespace ResultsXlsx
