/*
 * Builds an SPSS system file in memory with ReadStat. The table is gone through twice: once to
 * measure the text columns, then to write the rows, because every variable with its width, labels
 * and format has to be declared before writing begins. The library hands its output to Append,
 * which collects it in one byte array. A single status runs through the writing, so the first
 * failure stops all further calls and is what the caller gets instead of the bytes.
 */
#include "StudySav.h"

#include <QDate>
#include <memory>
#include <readstat.h>

namespace StudySav {

namespace {

// SPSS counts seconds from the start of the Gregorian calendar.
const qint64 SpssEpochDay = QDate(1582, 10, 14).toJulianDay();

// Midnight of the date: 15 October 1582 is one day past the epoch and gives 86400.
double SpssSeconds(const TDate &date)
{
    return static_cast<double>(
        (QDate(date.Year, date.Month, date.Day).toJulianDay() - SpssEpochDay) * 86400);
}

// The clock as it was read, without offset or milliseconds; a UTC column must therefore be given a
// reading already converted.
double SpssSeconds(const TLocalDateTime &at)
{
    return SpssSeconds(at.Date) + at.Time.Hour * 3600 + at.Time.Minute * 60 + at.Time.Second;
}

// ReadStat's callback for output; context is the byte array given to readstat_begin_writing_sav.
// Returning the full length tells the library that everything was taken.
ssize_t Append(const void *data, size_t length, void *context)
{
    static_cast<QByteArray *>(context)->append(static_cast<const char *>(data),
                                               static_cast<qsizetype>(length));
    return static_cast<ssize_t>(length);
}

// Lets unique_ptr free the writer on each way out of Bytes, the early returns included.
struct TWriterFree
{
    void operator()(readstat_writer_t *writer) const { readstat_writer_free(writer); }
};

// The widest value of a text column in bytes: the format stores strings at a fixed width.
std::vector<std::size_t> TextWidths(const TStudyTable &table)
{
    const std::vector<TStudyTable::TColumn> &columns = table.Columns();
    // Starting from 1 gives a text column a usable width even when its cells are all empty or
    // there are no rows. The entries of other columns are not used.
    std::vector<std::size_t> widths(columns.size(), 1);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].Kind != TStudyTable::TKind::Text) {
            continue;
        }
        for (std::size_t r = 0; r < table.RowCount(); ++r) {
            // Measured in UTF-8 bytes, not characters: "Да" needs 4. The rows are written with the
            // same conversion, so each value fits its column.
            widths[c] = std::max<std::size_t>(
                widths[c], static_cast<std::size_t>(table.Cell(r, c).Text.toUtf8().size()));
        }
    }
    return widths;
}

} // namespace

QByteArray Cut(const QString &text, qsizetype bytes)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= bytes) {
        return utf8;
    }
    // The byte looked at is the first one left out; if it begins a character, the cut is already
    // clean. "Да" is four bytes: cut to 3, the byte at 3 continues "а", so end steps back to 2 and
    // "Д" remains. The index is within the array, as the text is longer than bytes here.
    qsizetype end = bytes;
    // Back over continuation bytes (10xxxxxx) to the first byte of the character cut in two.
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
        --end;
    }
    utf8.truncate(end);
    return utf8;
}

TOutcome<QByteArray> Bytes(const TStudyTable &table)
{
    using K = TStudyTable::TKind;
    QByteArray bytes;
    const std::unique_ptr<readstat_writer_t, TWriterFree> writer(readstat_writer_init());
    if (!writer) {
        return TFailure(QStringLiteral("не хватает памяти для файла SPSS"));
    }
    readstat_writer_t *w = writer.get();
    readstat_set_data_writer(w, Append);
    readstat_writer_set_compression(w, READSTAT_COMPRESS_ROWS);

    // A label set must have the type of the variables it is attached to: answers are stored as
    // doubles, the sex as a string.
    readstat_label_set_t *answers = readstat_add_label_set(w, READSTAT_TYPE_DOUBLE, "answer");
    readstat_label_double_value(answers, 1, "Да");
    readstat_label_double_value(answers, 0, "Нет");
    readstat_label_set_t *sexes = readstat_add_label_set(w, READSTAT_TYPE_STRING, "sex");
    readstat_label_string_value(sexes, "male", "Мужской");
    readstat_label_string_value(sexes, "female", "Женский");

    const std::vector<TStudyTable::TColumn> &columns = table.Columns();
    const std::vector<std::size_t> widths = TextWidths(table);
    std::vector<readstat_variable_t *> variables;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const TStudyTable::TColumn &column = columns[c];
        const bool text = column.Kind == K::Text;
        // Variables are added in column order and kept in a vector, so variables[c] receives the
        // cells of column c. Only strings need a width.
        readstat_variable_t *variable = readstat_add_variable(
            w, column.Name.toUtf8().constData(), text ? READSTAT_TYPE_STRING : READSTAT_TYPE_DOUBLE,
            text ? widths[c] : 0);
        if (!variable) {
            return TFailure(QStringLiteral("не хватает памяти для файла SPSS"));
        }
        // An answer's label is its statement's text and can be longer than the format allows; Cut
        // shortens it without splitting a character.
        readstat_variable_set_label(variable, Cut(column.Label, MaxLabelBytes).constData());
        readstat_measure_t measure = READSTAT_MEASURE_SCALE;
        switch (column.Kind) {
        case K::Text:
            measure = READSTAT_MEASURE_NOMINAL;
            // Found by the name that the table gives the column, so renaming it there would
            // silently lose the value labels and the missing value.
            if (column.Name == QLatin1String("sex")) {
                readstat_variable_set_label_set(variable, sexes);
                // Not given is no third sex: a missing value, not a category.
                readstat_variable_add_missing_string_value(variable, "");
            }
            break;
        case K::Answer:
            // The 1 and 0 of an answer are codes for two categories, not amounts to be averaged.
            measure = READSTAT_MEASURE_NOMINAL;
            readstat_variable_set_format(variable, "F1.0");
            readstat_variable_set_label_set(variable, answers);
            break;
        case K::Count:
            readstat_variable_set_format(variable, "F8.0");
            break;
        case K::Seconds:
            readstat_variable_set_format(variable, "F12.6");
            break;
        case K::Date:
            readstat_variable_set_format(variable, "SDATE10");
            break;
        case K::DateTime:
            readstat_variable_set_format(variable, "DATETIME20");
            break;
        case K::Score: {
            // Decimals of 2 gives "F12.2". The format governs how the number is shown; the cell is
            // still written as the full double.
            const QByteArray format = "F12." + QByteArray::number(column.Decimals);
            readstat_variable_set_format(variable, format.constData());
            break;
        }
        }
        readstat_variable_set_measure(variable, measure);
        variables.push_back(variable);
    }

    // The row count is declared in advance, so the loop below must write exactly that many. The
    // address of bytes goes to Append as its context, so the array has to stay in place until
    // writing ends.
    readstat_error_t status =
        readstat_begin_writing_sav(w, &bytes, static_cast<long>(table.RowCount()));
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        if (status == READSTAT_OK) {
            status = readstat_begin_row(w);
        }
        for (std::size_t c = 0; c < columns.size() && status == READSTAT_OK; ++c) {
            const TStudyTable::TCell cell = table.Cell(row, c);
            readstat_variable_t *variable = variables[c];
            switch (columns[c].Kind) {
            case K::Text:
                // An empty text goes in as an empty string, which for the sex is the missing value
                // declared above.
                status = readstat_insert_string_value(w, variable, cell.Text.toUtf8().constData());
                break;
            case K::Date:
                status = cell.Empty
                             ? readstat_insert_missing_value(w, variable)
                             : readstat_insert_double_value(w, variable, SpssSeconds(cell.Date));
                break;
            case K::DateTime:
                status = cell.Empty
                             ? readstat_insert_missing_value(w, variable)
                             : readstat_insert_double_value(w, variable, SpssSeconds(cell.At));
                break;
            // Counts, answers, seconds and scores all keep their value in Number.
            default:
                status = cell.Empty ? readstat_insert_missing_value(w, variable)
                                    : readstat_insert_double_value(w, variable, cell.Number);
                break;
            }
        }
        if (status == READSTAT_OK) {
            status = readstat_end_row(w);
        }
    }
    if (status == READSTAT_OK) {
        // The bytes are complete only after this call.
        status = readstat_end_writing(w);
    }
    // Whatever was collected before a failure is dropped with bytes, so no half-written file is
    // handed on.
    if (status != READSTAT_OK) {
        // The library's own words, in English, for whoever looks into it.
        return TFailure(QStringLiteral("сбой при составлении файла SPSS (%1)")
                            .arg(QString::fromUtf8(readstat_error_message(status))));
    }
    return bytes;
}

} // namespace StudySav
