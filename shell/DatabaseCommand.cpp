/*
 * Sets up the lab's store or loads record files into it, working over one connection. Run checks
 * the operands and the connection string before it opens the store, then hands the open connection
 * to Setup or Import. Import takes the files in turn and sends each record before the corrections
 * kept beside it, because a correction is filed under an examination the store must already hold.
 * A record that fails is told and skipped, while a broken connection ends the run with the same
 * status as a store that could not be opened.
 */
#include "DatabaseCommand.h"

#include "Console.h"
#include "CorrectionsFile.h"
#include "Database.h"
#include "ExamText.h"
#include "FolderRecord.h"
#include "Headless.h"
#include "RecordFiles.h"
#include "RecordName.h"
#include "RecordUpload.h"
#include "ResultsCsv.h"
#include "Schema.h"
#include "StudyExport.h"

#include <QDir>
#include <QFileInfo>

namespace DatabaseCommand {

namespace {

const QString SetupOption = QStringLiteral("--db-setup");
const QString ImportOption = QStringLiteral("--db-import");

// Shared ending for a store that cannot be opened, set up or written to: the failures go on one
// line, and the status comes back so that callers can return it directly.
int Unreachable(std::ostream &error, const TFailures &faults)
{
    error << "tirvane: " << Failures::OnOneLine(faults) << std::endl;
    return StudyExport::NotWritten;
}

int Setup(TDatabase &database, std::ostream &out, std::ostream &error)
{
    const TOutcome<Schema::TSetUp> done = Schema::Setup(database);
    if (!done) {
        return Unreachable(error, done.Failures());
    }
    // Equal steps mean the schema was already current. With Before 3 and Now 5, the other branch
    // prints step 5 and, in brackets, that it was 3.
    if (done->Before == done->Now) {
        out << "База данных лаборатории уже готова (шаг схемы " << done->Now << ")." << std::endl;
    } else {
        out << "База данных лаборатории готова: шаг схемы " << done->Now << " (был " << done->Before
            << ")." << std::endl;
    }
    return StudyExport::AllTaken;
}

// What became of one record's corrections.
struct TCorrectionsSent
{
    int Taken = 0;
    int Held = 0;
    QString Fault; // why they were not sent, or not all of them; empty when they were
};

// Sends the corrections kept beside the record at path, whose bytes the store now holds; a file
// of corrections that does not fit the record is sent not at all.
TCorrectionsSent ImportCorrections(TDatabase &database, const QString &path,
                                   const QByteArray &bytes)
{
    TCorrectionsSent sent;
    // Without a corrections file both counts stay 0 and Fault stays empty, so Import adds nothing
    // to the record's line.
    if (!QFileInfo::exists(CorrectionsFile::PathFor(path))) {
        return sent;
    }
    ResultsCsv::TRecord record = ResultsCsv::Read(bytes);
    std::vector<CorrectionsCsv::TCorrection> corrections;
    if (const std::optional<TFailure> why =
            FolderRecord::Correct(path, record.Model, corrections)) {
        // Set before the loop below, whose condition then fails at once, so not one correction is
        // sent.
        sent.Fault = why->Message;
    }
    const QString id = ExamText::ExaminationId(record.Model);
    // Stops at the first fault but keeps the counts so far: if the second of three corrections
    // fails, Taken + Held is 1 and the third is not sent.
    for (std::size_t i = 0; i < corrections.size() && sent.Fault.isEmpty(); ++i) {
        const TOutcome<RecordUpload::TAnswer> answer =
            RecordUpload::PutCorrection(database, id, corrections[i]);
        if (!answer) {
            sent.Fault = Failures::OnOneLine(answer.Failures());
        } else if (*answer == RecordUpload::TAnswer::Stored) {
            ++sent.Taken;
        } else if (*answer == RecordUpload::TAnswer::Same) {
            ++sent.Held;
        } else {
            // An answer that is neither Stored nor Same is a fault too, and so ends the loop.
            sent.Fault = QStringLiteral("база не нашла обследования %1").arg(id);
        }
    }
    return sent;
}

int Import(TDatabase &database, const QStringList &inputs, std::ostream &out, std::ostream &error)
{
    RecordFiles::TListing listing;
    listing.Recursive = true;
    const TOutcome<QStringList> files = RecordFiles::Named(inputs, listing);
    if (!files) {
        return Headless::Misused(error, Failures::OnOneLine(files.Failures()));
    }
    // Each record is its own transaction, as a station's is; a load of thousands need not wait
    // for the server's disk at each one. A crash of the server loses at most the last moment's
    // records, which the same import sends again.
    if (const TFailures faults = database.Run(QStringLiteral("SET synchronous_commit TO off"));
        !faults.empty()) {
        return Unreachable(error, faults);
    }
    int taken = 0;
    int held = 0;
    int skipped = 0;
    TCorrectionsSent corrections;
    int correctionsSkipped = 0;
    for (const QString &file : *files) {
        const QString shown = QDir::toNativeSeparators(file);
        const TOutcome<QByteArray> bytes = RecordFiles::Bytes(file);
        // A file that could not be read becomes a failed answer, so the checks below handle
        // unreadable and rejected files alike. Put is also told whether the file's name has a
        // final stem.
        const TOutcome<RecordUpload::TAnswer> answer =
            bytes ? RecordUpload::Put(database, *bytes,
                                      !RecordName::FinalStem(QFileInfo(file).fileName()).isEmpty())
                  : TOutcome<RecordUpload::TAnswer>(bytes.Failures());
        // Later files could not be sent over a broken connection, so the import ends here without
        // its totals. Flushing out first puts the lines told so far ahead of the error.
        if (!answer && database.Broken()) {
            out.flush();
            return Unreachable(error, answer.Failures());
        }
        if (!answer) {
            ++skipped;
            out << "пропущена: " << shown << ": " << Failures::OnOneLine(answer.Failures()) << '\n';
            continue;
        }
        // The continue also passes over ImportCorrections, so corrections beside a conflicting
        // record are not sent.
        if (*answer == RecordUpload::TAnswer::Conflict) {
            ++skipped;
            out << "пропущена: " << shown
                << ": база уже хранит это обследование в другом виде; присланное отложено там "
                   "как расхождение\n";
            continue;
        }
        // A record the store already has still goes on to its corrections, so a repeated import
        // picks up those added since the last one.
        ++(*answer == RecordUpload::TAnswer::Same ? held : taken);
        out << (*answer == RecordUpload::TAnswer::Same ? "уже есть: " : "взята: ") << shown;
        const TCorrectionsSent sent = ImportCorrections(database, file, *bytes);
        // The record's line is still open here and must be ended before the error is told. A fault
        // that leaves the connection working is only noted on that line, and the import goes on.
        if (!sent.Fault.isEmpty() && database.Broken()) {
            out << std::endl;
            return Unreachable(error, {TFailure(sent.Fault)});
        }
        corrections.Taken += sent.Taken;
        corrections.Held += sent.Held;
        if (sent.Taken + sent.Held > 0) {
            out << "; исправлений взято: " << sent.Taken << ", уже было: " << sent.Held;
        }
        if (!sent.Fault.isEmpty()) {
            // Counts records, not corrections: the record itself stays counted as taken or held.
            ++correctionsSkipped;
            out << "; исправления пропущены: " << sent.Fault;
        }
        out << '\n';
    }
    // Each file is in just one of the three counts: 5 files with 3 new, 1 already held and 1 in
    // conflict give 5, 3, 1 and 1, and the status is SomeSkipped.
    out << "Итого файлов: " << files->size() << "; взято: " << taken << "; уже было: " << held
        << "; пропущено: " << skipped << '.';
    if (corrections.Taken + corrections.Held + correctionsSkipped > 0) {
        out << " Исправлений взято: " << corrections.Taken << "; уже было: " << corrections.Held
            << "; записей с пропущенными исправлениями: " << correctionsSkipped << '.';
    }
    out << std::endl;
    return skipped + correctionsSkipped > 0 ? StudyExport::SomeSkipped : StudyExport::AllTaken;
}

} // namespace

bool Named(const QStringList &arguments)
{
    // The command must come right after the program's name; the size check keeps the index in
    // range.
    return arguments.size() > 1 && (arguments[1] == SetupOption || arguments[1] == ImportOption);
}

int Run(const QStringList &arguments, std::ostream &out, std::ostream &error)
{
    // Needs Named to have returned true, so that arguments[1] exists and is one of the two
    // options.
    const QString &command = arguments[1];
    const QStringList operands = arguments.mid(2);
    if (operands.isEmpty() || (command == SetupOption && operands.size() != 1)) {
        return Headless::Misused(
            error, command == SetupOption
                       ? QStringLiteral("после %1 нужна одна строка подключения").arg(command)
                       : QStringLiteral("после %1 нужны строка подключения и хотя бы "
                                        "одна запись или папка с записями")
                             .arg(command));
    }
    // Catches an import given a connection string but nothing to load.
    if (command == ImportOption && operands.size() < 2) {
        return Headless::Misused(error,
                                 QStringLiteral("после %1 нужна хотя бы одна запись или папка с "
                                                "записями")
                                     .arg(command));
    }
    // Checked apart from opening, so that a faulty string ends as misuse, with status 2, and a
    // store that does not open ends in Unreachable.
    if (const TFailures faults = TDatabase::Check(operands.first()); !faults.empty()) {
        return Headless::Misused(error, Failures::OnOneLine(faults));
    }
    TOutcome<TDatabase> database = TDatabase::Open(operands.first());
    if (!database) {
        return Unreachable(error, database.Failures());
    }
    return command == SetupOption ? Setup(database.Value(), out, error)
                                  : Import(database.Value(), operands.mid(1), out, error);
}

} // namespace DatabaseCommand
