/*
 * Scores records from the command line and reports on them one by one. Run sorts the arguments,
 * loads the key, gathers the records and opens the database if one is named, so that whatever can
 * refuse the whole run does so before a result file is written. Each record then goes to
 * ScoreRecord::Score; when that succeeds and a database is open, KeepInStore reads the files back
 * from disk and sends those marked for keeping. A record that fails raises the exit status but
 * does not stop the ones after it.
 */
#include "ScoreCommand.h"

#include "AtomicFile.h"
#include "Console.h"
#include "Database.h"
#include "ExamText.h"
#include "Headless.h"
#include "OptionValue.h"
#include "Provenance.h"
#include "RecordFiles.h"
#include "RecordName.h"
#include "RecordUpload.h"
#include "ResultsCsv.h"
#include "ScaleKey.h"
#include "ScoreRecord.h"
#include "ScoredFiles.h"
#include "SystemError.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <filesystem>

namespace ScoreCommand {

namespace {

// The numbers are ranked: Run merges the outcomes of the records with std::max, so a broken store
// (3) outlasts a record that failed (1), whichever came first.
constexpr int ExitNotAll = 1;
constexpr int ExitRefused = 2;
constexpr int ExitStoreAway = 3;
const QString DatabaseOption = QStringLiteral("--database");

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Puts the copies of the record at path that the store keeps, just written beside it, in the
// lab's store; what became of them, for the record's line; false when one is not kept there.
bool KeepInStore(TDatabase &database, const QString &path, const Scoring::TScaleKey &key,
                 QString &told)
{
    const ResultsCsv::TRecord head = RecordFiles::ReadHead(path);
    // The id comes from what the record says of itself; the file name gives just the stem of the
    // copies beside it.
    const QString id = ExamText::ExaminationId(head.Model);
    const QFileInfo info(path);
    const QString stem = info.dir().filePath(RecordName::FinalStem(info.fileName()));
    bool kept = true;
    // Nothing is made again here: the makers are asked for their suffixes and Stored flags alone,
    // so the corrections can be left out.
    for (const TCopyMaker &maker : ScoredFiles::Makers(key)) {
        if (!maker.Stored) {
            continue;
        }
        const TOutcome<QByteArray> bytes = RecordFiles::Bytes(stem + maker.Suffix);
        // A copy that cannot be read becomes a failed answer of the same type, so nothing is sent
        // for it and the branch below tells the reason.
        const TOutcome<RecordUpload::TAnswer> answer =
            bytes ? RecordUpload::PutCopy(database, id, maker.Suffix, *bytes)
                  : TOutcome<RecordUpload::TAnswer>(bytes.Failures());
        told += QStringLiteral("; %1 в базе данных лаборатории: ").arg(maker.Suffix);
        // One copy not kept makes the result false for good, though the loop goes on to the
        // others. Same counts as kept, so scoring a record again with an unchanged result is a
        // success.
        kept = kept && answer &&
               (*answer == RecordUpload::TAnswer::Stored || *answer == RecordUpload::TAnswer::Same);
        if (!answer) {
            told += QStringLiteral("не сохранено: ") + Failures::OnOneLine(answer.Failures());
        } else if (*answer == RecordUpload::TAnswer::Stored) {
            told += QStringLiteral("сохранено");
        } else if (*answer == RecordUpload::TAnswer::Same) {
            told += QStringLiteral("уже было");
        } else if (*answer == RecordUpload::TAnswer::Absent) {
            told += QStringLiteral("не сохранено: там нет этого законченного обследования");
        } else {
            told += QStringLiteral("не сохранено: там уже хранится другое, присланное отложено "
                                   "как расхождение");
        }
    }
    return kept;
}

} // namespace

bool Named(const QStringList &arguments)
{
    return arguments.size() > 1 && arguments[1] == QLatin1String("--score");
}

int Run(const QStringList &arguments, std::ostream &out, std::ostream &error)
{
    QStringList operands;
    QString conninfo;
    // Starts past the program's name and --score. OptionValue moves i over a separate value, which
    // keeps it out of the operands: "--score K --database service=lab A" leaves K and A. The
    // option may stand anywhere among them, and the last one given wins.
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        QString missing;
        if (const auto given = OptionValue(DatabaseOption, arguments, i, missing)) {
            // An empty value is refused too: further down, an empty conninfo means that no store
            // was asked for, and the scores would silently stay out of it.
            if (!missing.isEmpty() || given->isEmpty()) {
                return Headless::Misused(
                    error, QStringLiteral("после %1 нужна строка подключения").arg(DatabaseOption));
            }
            conninfo = *given;
        } else {
            operands << arguments[i];
        }
    }
    if (operands.size() < 2) {
        error << "tirvane: после --score нужны файл ключа и хотя бы одна запись или папка с "
                 "записями\n"
              << Headless::HelpHint << std::endl;
        return ExitRefused;
    }
    const TOutcome<Scoring::TScaleKey> key = Scoring::LoadScaleKey(operands.first());
    if (!key) {
        error << "Файл ключа не принят: " << Native(operands.first()) << '\n'
              << Failures::Described(key.Failures()) << std::endl;
        return ExitRefused;
    }
    const TOutcome<QStringList> named = RecordFiles::Named(operands.mid(1), {});
    if (!named) {
        error << "tirvane: " << named.Failure().Message << std::endl;
        return ExitRefused;
    }
    const QStringList &records = *named;
    if (records.isEmpty()) {
        error << "Записей обследований не найдено." << std::endl;
        return ExitNotAll;
    }
    // The store is reached before anything is scored: scores that could not go there would
    // have to be sent again by hand.
    std::optional<TDatabase> store;
    if (!conninfo.isEmpty()) {
        // A malformed string is a misuse of the command; a well-formed one that does not open ends
        // with ExitStoreAway.
        if (const TFailures faults = TDatabase::Check(conninfo); !faults.empty()) {
            return Headless::Misused(error, Failures::OnOneLine(faults));
        }
        TOutcome<TDatabase> opened = TDatabase::Open(conninfo);
        if (!opened) {
            error << "tirvane: " << Failures::OnOneLine(opened.Failures()) << std::endl;
            return ExitStoreAway;
        }
        store = std::move(opened.Value());
    }
    // The report's fonts and painters are Qt GUI's, drawn here on a platform that shows nothing.
    qputenv("QT_QPA_PLATFORM", TIRVANE_HEADLESS_PLATFORM);
    // QGuiApplication keeps references to argc and argv, so they are declared before it and
    // outlive it. It gets a bare program name, not the real arguments, which Run has already read.
    int argc = 1;
    char name[] = "tirvane";
    char *argv[] = {name, nullptr};
    const QGuiApplication app(argc, argv);
    int status = 0;
    for (const QString &record : records) {
        QString told;
        if (!ScoreRecord::Score(record, *key, told)) {
            // Score sets told and KeepInStore adds to it, so they must run in this order. After a
            // broken store the loop still goes on, as the remaining records can have their files
            // written.
            status = std::max(status, ExitNotAll);
        } else if (store && !KeepInStore(*store, record, *key, told)) {
            status = std::max(status, store->Broken() ? ExitStoreAway : ExitNotAll);
        }
        out << Native(record) << ": " << told << std::endl;
    }
    return status;
}

} // namespace ScoreCommand
