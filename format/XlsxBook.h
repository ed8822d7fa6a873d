#pragma once

#include "ExamModel.h"
#include "Failure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <xlsxwriter.h>

namespace CRuntime {
class TCNumbers;
}

// A workbook made by libxlsxwriter in a scratch folder only this user can read, handed back as
// bytes, with the C locale's numbers whatever the station's regional settings. The folder and
// everything in it go when the book does.
class TXlsxBook
{
public:
    // The number formats every sheet of the program's uses.
    struct TFormats
    {
        lxw_format *Date = nullptr;
        lxw_format *DateTime = nullptr;
        lxw_format *DateTimeMs = nullptr;
        lxw_format *Seconds = nullptr;
    };

    // constantMemory: rows go to disk as they are written, each sheet's in order, so that a large
    // table needs little memory.
    explicit TXlsxBook(bool constantMemory = false);
    ~TXlsxBook();
    TXlsxBook(const TXlsxBook &) = delete;
    TXlsxBook &operator=(const TXlsxBook &) = delete;

    // Null, with the reason in Error(), when the book could not be started.
    lxw_workbook *Book() const { return Workbook; }
    const QString &Error() const { return Why; }
    const TFormats &Formats() const { return Standard; }

    // Writes the workbook and returns its bytes, or why not when status or any step of writing
    // failed.
    TOutcome<QByteArray> Bytes(lxw_error status);

private:
    QTemporaryDir Scratch;
    QString Path;
    std::unique_ptr<CRuntime::TCNumbers> Numbers;
    lxw_workbook *Workbook = nullptr;
    TFormats Standard;
    QString Why;
};

// Writes cells one after another and keeps the first failure; after it nothing more is written.
class TXlsxSheet
{
public:
    TXlsxSheet(lxw_worksheet *sheet, const TXlsxBook::TFormats &formats, lxw_error &status);

    // An empty text stays a blank cell, as the CSV's empty field does.
    void Text(lxw_row_t row, lxw_col_t column, const QString &text);
    void Number(lxw_row_t row, lxw_col_t column, double value, lxw_format *format = nullptr);
    // Spreadsheets count days from 1900: an earlier date is kept as its text.
    void Date(lxw_row_t row, lxw_col_t column, const TDate &date);
    void DateTime(lxw_row_t row, lxw_col_t column, const TLocalDateTime &at, bool milliseconds);
    void Width(lxw_col_t first, lxw_col_t last, double width);
    // The names in row 0, which stays in view.
    void Header(const QStringList &names);

private:
    lxw_worksheet *Sheet;
    const TXlsxBook::TFormats &Formats;
    lxw_error &Status;
};
