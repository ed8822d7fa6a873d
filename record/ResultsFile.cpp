#include "ResultsFile.h"

#include "AtomicFile.h"
#include "ResultsCsv.h"
#ifdef TIRVANE_XLSX
#include "ResultsXlsx.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr int MaxCodeLength = 64;
// A record of all the statements is some hundred kilobytes; one far larger is not a record.
constexpr qint64 MaxRecordBytes = 16 << 20;

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// What a file that was written whole holds.
QString Saved(int rows, const QString &path)
{
    if (rows <= 0 || path.isEmpty()) {
        return QStringLiteral("Ни одного ответа на диске пока нет.");
    }
    const QString which = rows == 1
                              ? QStringLiteral("ответ на 1-е утверждение")
                              : QStringLiteral("ответы на утверждения с 1-го по %1-е").arg(rows);
    return QStringLiteral("На диске сохранены %1 — в файле\n%2").arg(which, Native(path));
}

QString StartFailure(const TStoreResult &result)
{
    const QString what = result.FolderFailed
                             ? QStringLiteral("Не удалось создать папку для результатов:")
                             : QStringLiteral("Не удалось создать файл результатов:");
    const QString todo =
        result.FolderFailed
            ? QStringLiteral("Проверьте, что путь к папке верен, в неё можно записывать и на "
                             "диске есть место, затем нажмите F1 снова.")
            : QStringLiteral("Освободите место на диске или проверьте права на папку, затем "
                             "нажмите F1 снова.");
    return QStringLiteral("%1\n%2\nПричина: %3.\n\nТест не начат, ответов ещё нет, ничего не "
                          "потеряно. %4")
        .arg(what, Native(result.Path), TAtomicFile::Reason(result.Error), todo);
}

QString ContinueFailure(const TStoreResult &result)
{
    return QStringLiteral("Не удалось продолжить запись обследования в файл\n%1\nПричина: %2.\n\n"
                          "Тест не продолжен; ответы, данные до перерыва, остались в этом файле. "
                          "Освободите место на диске или проверьте права на папку, затем нажмите "
                          "F1 снова.")
        .arg(Native(result.Path), TAtomicFile::Reason(result.Error));
}

// The statements of a record's statements_source, for the operator.
QString StatementsName(const QString &source)
{
    return source == TProvenance::BuiltInSource
               ? QStringLiteral("встроенные утверждения программы")
               : QStringLiteral("утверждения из файла «%1»").arg(source);
}

QString NeededOption(const QString &source)
{
    return source == TProvenance::BuiltInSource
               ? QStringLiteral("без --statements")
               : QStringLiteral("с --statements и путём к файлу «%1»").arg(source);
}

ResultsCsv::TRecord ReadRecord(const QString &path)
{
    const auto refused = [](const std::string &why) {
        ResultsCsv::TRecord record;
        record.Faults.push_back({0, why});
        return record;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return refused("не удалось открыть файл: " + file.errorString().toStdString());
    }
    const QByteArray bytes = file.read(MaxRecordBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return refused("не удалось прочитать файл: " + file.errorString().toStdString());
    }
    if (bytes.size() > MaxRecordBytes) {
        return refused("файл слишком велик для записи обследования");
    }
    return ResultsCsv::Read(bytes);
}

bool IsReservedDeviceName(const QString &name)
{
    static const QStringList fixed = {QStringLiteral("CON"), QStringLiteral("PRN"),
                                      QStringLiteral("AUX"), QStringLiteral("NUL")};
    const QString upper = name.toUpper();
    if (fixed.contains(upper)) {
        return true;
    }
    // COM1..COM9 and LPT1..LPT9.
    return upper.size() == 4 &&
           (upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT"))) &&
           upper[3] >= QLatin1Char('1') && upper[3] <= QLatin1Char('9');
}

} // namespace

TResultsFile::TResultsFile(const QString &folder, const TProvenance &provenance,
                           const QString &fallback)
    : Folder(folder), FallbackFolder(fallback), Provenance(provenance), Store(folder, fallback),
      Writer(
          [this](const TRecordWriter::TJob &job) {
              TStoreResult result = Store.Write(job.Bytes, job.Final);
              if (result.Error == 0 && job.Model) {
                  WriteCopy(*job.Model, result);
              }
              return result;
          },
          [this] {
              QMetaObject::invokeMethod(
                  &Receiver, [this] { Deliver(); }, Qt::QueuedConnection);
          })
{
}

std::vector<TResultsFile::TUnfinished> TResultsFile::Unfinished(const QString &folder)
{
    std::vector<TUnfinished> found;
    const QDir dir(folder);
    // The name starts with the time of the start.
    for (const QString &name :
         dir.entryList({TRecordStore::PartialName(QStringLiteral("*"))}, QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        found.push_back({path, ReadRecord(path)});
    }
    return found;
}

bool TResultsFile::Continue(const QString &path, TExamModel &restored, std::string &error)
{
    const QFileInfo info(path);
    const QString refused =
        QStringLiteral("Нельзя продолжить обследование:\n%1\n").arg(Native(path));
    const QString stem = TRecordStore::PartialStem(info.fileName());
    if (stem.isEmpty()) {
        error = (refused + QStringLiteral("это не незаконченная запись (*%1)")
                               .arg(TRecordStore::PartialName(QString())))
                    .toStdString();
        return false;
    }
    const QString final = info.dir().filePath(TRecordStore::FinalName(stem));
    // A finished record whose unfinished copy could not be removed: going on would overwrite it.
    if (QFileInfo::exists(final)) {
        error = (refused + QStringLiteral("законченная запись этого обследования уже есть: %1")
                               .arg(Native(final)))
                    .toStdString();
        return false;
    }
    ResultsCsv::TRecord record = ReadRecord(path);
    if (!record.Faults.empty()) {
        error = refused.toStdString() + Resource::Described(record.Faults);
        return false;
    }
    if (record.StatementsSha256 != Provenance.StatementsSha256) {
        error = (refused + QStringLiteral("обследование начато с другими утверждениями, чем "
                                          "загружены сейчас (%1). Для него нужны %2: запустите "
                                          "программу %3.")
                               .arg(StatementsName(Provenance.StatementsSource),
                                    StatementsName(record.StatementsSource),
                                    NeededOption(record.StatementsSource)))
                    .toStdString();
        return false;
    }
    Store.Continue(path);
    Continued = true;
    Csv = record.Text;
    CsvRows = record.Model.StatementsLeft();
    CurrentPath = SavedPath = info.absoluteFilePath();
    SavedRows = CsvRows;
    restored = record.Model;
    return true;
}

QString TResultsFile::SafeCode(const QString &code)
{
    QString safe;
    for (const QChar c : code) {
        if (safe.size() == MaxCodeLength) {
            break;
        }
        // Surrogate halves become "_" too: a character outside the basic plane is rare in a
        // subject code and must never be cut in two.
        const bool kept = c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_');
        safe += kept ? c : QLatin1Char('_');
    }
    if (safe.isEmpty()) {
        return QStringLiteral("subject");
    }
    if (IsReservedDeviceName(safe)) {
        safe.prepend(QLatin1Char('_'));
    }
    return safe;
}

QString TResultsFile::DefaultFallback()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/records");
}

QString TResultsFile::Path() const
{
    return CurrentPath;
}

bool TResultsFile::UpToDate() const
{
    return LastWritten;
}

bool TResultsFile::Begin(const TExamModel &model, std::string &error)
{
    if (Continued) {
        // The file as read, written again in the same way as every version after it: that it
        // can be is proved, and what it holds stays.
        const TStoreResult result = Store.Write(Csv, false);
        if (result.Error != 0) {
            error = ContinueFailure(result).toStdString();
            return false;
        }
        CurrentPath = SavedPath = result.Path;
        return true;
    }
    // The name follows the F1 that starts the test, not an earlier one that failed.
    const TLocalDateTime &at = model.StartedAt;
    const QString base = QStringLiteral("%1%2%3-%4%5%6_")
                             .arg(at.Date.Year, 4, 10, QLatin1Char('0'))
                             .arg(at.Date.Month, 2, 10, QLatin1Char('0'))
                             .arg(at.Date.Day, 2, 10, QLatin1Char('0'))
                             .arg(at.Time.Hour, 2, 10, QLatin1Char('0'))
                             .arg(at.Time.Minute, 2, 10, QLatin1Char('0'))
                             .arg(at.Time.Second, 2, 10, QLatin1Char('0')) +
                         SafeCode(QString::fromStdString(model.SubjectCode));
    Csv.clear();
    CsvRows = 0;
    ResultsCsv::Append(model, Provenance, Csv, CsvRows);
    // Here, not on the writer, since the test starts only once this is done; it holds no answer
    // yet and is not flushed: the first Advance, as soon as statement 1 is on screen, is.
    const TStoreResult result = Store.Begin(base, Csv);
    if (result.Error != 0) {
        error = StartFailure(result).toStdString();
        return false;
    }
    CurrentPath = SavedPath = result.Path;
    SavedRows = CsvRows;
    return true;
}

void TResultsFile::Advance(const TExamModel &model)
{
    Hand(model, false);
}

void TResultsFile::Finish(const TExamModel &model)
{
    Finished = std::make_shared<const TExamModel>(model);
    Hand(model, true);
}

void TResultsFile::Hand(const TExamModel &model, bool final)
{
    ResultsCsv::Append(model, Provenance, Csv, CsvRows);
    Writer.Post({Csv, CsvRows, final, final ? Finished : nullptr});
}

void TResultsFile::WriteCopy(const TExamModel &model, TStoreResult &result)
{
#ifdef TIRVANE_XLSX
    result.CopyPath = Store.CopyPath();
    const QByteArray bytes = ResultsXlsx::Bytes(model, Provenance, result.CopyFailure);
    if (bytes.isEmpty()) {
        return;
    }
    if (const int error = Store.WriteCopy(bytes)) {
        result.CopyFailure = TAtomicFile::Reason(error);
    }
#else
    // This build has no spreadsheet writer: the CSV is the whole record.
    (void)model;
    (void)result;
#endif
}

void TResultsFile::Wait()
{
    Writer.Wait();
    Deliver();
}

std::string TResultsFile::Close()
{
    Wait();
    if (!LastWritten) {
        Writer.Post({Csv, CsvRows, Final != TFinal::NotYet, Finished});
        Wait();
    } else if (Final == TFinal::Written && !CopyFailure.isEmpty()) {
        // The writer is idle: the copy is tried once more here, and the record left as it is.
        TStoreResult result;
        WriteCopy(*Finished, result);
        CopyFailure = result.CopyFailure;
        CopyRetried = true;
    }
    return Final == TFinal::Written && LastWritten && CopyFailure.isEmpty() ? std::string()
                                                                            : Report();
}

void TResultsFile::Deliver()
{
    for (const TRecordWriter::TDone &done : Writer.Take()) {
        const TStoreResult &result = done.Result;
        if (!result.LeftFolder.isEmpty()) {
            LeftFolder = result.LeftFolder;
            LeftError = result.LeftError;
        }
        LastWritten = result.Error == 0;
        if (LastWritten) {
            CurrentPath = SavedPath = result.Path;
            SavedRows = done.Rows;
        } else if (done.Final) {
            FinalError = result.Error;
            FinalPath = result.Path;
        } else {
            ++Failures;
            FailureError = result.Error;
        }
        if (done.Final) {
            Final = LastWritten ? TFinal::Written : TFinal::Failed;
            CopyPath = result.CopyPath;
            CopyFailure = result.CopyFailure;
        }
        Stored(done.Final);
    }
}

std::string TResultsFile::Report() const
{
    const bool copyFailed = Final == TFinal::Written && !CopyFailure.isEmpty();
    if (LeftFolder.isEmpty() && Failures == 0 && Final != TFinal::Failed && !copyFailed) {
        return {};
    }
    // What became of the answers first, then how it came to that.
    QStringList parts;
    if (!LeftFolder.isEmpty()) {
        parts << QStringLiteral("Папку для результатов\n%1\nиспользовать не удалось (%2), "
                                "поэтому запись продолжена в резервной папке\n%3")
                     .arg(Native(LeftFolder), TAtomicFile::Reason(LeftError),
                          Native(FallbackFolder));
    }
    if (Final == TFinal::Failed) {
        parts << QStringLiteral("Итоговый файл результатов записать не удалось:\n%1\nПричина: "
                                "%2.")
                     .arg(Native(FinalPath), TAtomicFile::Reason(FinalError));
    }
    if (copyFailed) {
        parts << QStringLiteral("Не удалось записать копию результатов для электронных таблиц:\n"
                                "%1\nПричина: %2.\nФайл результатов от этого не пострадал; "
                                "закрытие окна пробует записать копию ещё раз.")
                     .arg(Native(CopyPath), CopyFailure);
    }
    parts << Status();
    if (Failures > 0) {
        parts << QStringLiteral("Во время теста записать результаты не удалось %1 (причина: %2).")
                     .arg(QString::fromStdString(Resource::Counted(Failures, "раз", "раза", "раз")),
                          TAtomicFile::Reason(FailureError));
    }
    return parts.join(QStringLiteral("\n\n")).toStdString();
}

QString TResultsFile::Status() const
{
    if (LastWritten) {
        return Final == TFinal::Written
                   ? QStringLiteral("Все ответы сохранены в файле\n%1").arg(Native(SavedPath))
                   : QStringLiteral("Все ответы, данные до сих пор, сохранены в файле\n%1")
                         .arg(Native(SavedPath));
    }
    const QString saved = Saved(SavedRows, SavedPath);
    if (Final == TFinal::Failed) {
        return saved + QStringLiteral("\nОстальные ответы пока есть только в памяти программы. Не "
                                      "закрывайте программу, пока не освободите место на диске "
                                      "или не исправите папку; затем закройте окно, и программа "
                                      "запишет файл ещё раз.");
    }
    return saved + QStringLiteral("\nОтветы на остальные утверждения на диск не попали.");
}
