#include "ResultsFile.h"

#include "Counted.h"
#include "ExamText.h"
#include "RecordFiles.h"
#include "RecordFolder.h"
#include "RecordName.h"
#include "ResultsCsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <chrono>
#include <map>
#include <thread>

namespace {

constexpr int LockAttempts = 5;
constexpr std::chrono::milliseconds LockPause(20);
constexpr std::chrono::milliseconds FeedWait(3000);

// The record at path, and what keeps it from being continued: its faults as a record, then the
// rules of going on with one.
ResultsCsv::TRecord ReadUnfinished(const QString &path)
{
    ResultsCsv::TRecord record = RecordFiles::Read(path);
    const int left = record.Model.StatementsAnswered();
    if (left == 0 && record.Faults.empty()) {
        record.Faults.push_back({QStringLiteral("ответов в записи ещё нет, и по ней не узнать, "
                                                "кто обследуемый: начните обследование заново"),
                                 2});
    }
    // What registration never lets through: going on would grow the record past what it can be,
    // and it could be read back no more.
    if (left > 0 && record.Faults.empty()) {
        const auto tooLong = [&](const QString &field, int cap, const char *what) {
            if (field.size() > cap) {
                record.Faults.push_back(
                    {QStringLiteral("%1 длиннее %2 знаков: столько при регистрации не ввести")
                         .arg(QString::fromUtf8(what))
                         .arg(cap),
                     2});
            }
        };
        tooLong(ExamText::SubjectCode(record.Model), MaxSubjectCodeLength, "код обследуемого");
        tooLong(ExamText::SubjectName(record.Model), MaxSubjectNameLength, "имя обследуемого");
    }
    if (left == Resource::StatementCount) {
        record.Faults.push_back({QStringLiteral("обследование уже закончено: ответы даны на все ") +
                                     Resource::Counted(Resource::StatementCount, "утверждение",
                                                       "утверждения", "утверждений"),
                                 record.LastRowLine});
    }
    if (!record.Faults.empty()) {
        record.Text.clear();
    }
    return record;
}

QStringList Suffixes(const TCopyMakers &copies)
{
    QStringList suffixes;
    for (const TCopyMaker &copy : copies) {
        suffixes << copy.Suffix;
    }
    return suffixes;
}

} // namespace

TResultsFile::TResultsFile(const QString &folder, const TProvenance &provenance,
                           const QString &fallback, TCopyMakers copies)
    : Provenance(provenance), Copies(std::move(copies)), Store(folder, fallback, Suffixes(Copies)),
      Writer([this](const TRecordWriter::TJob &job) { return Write(job); },
             [this] {
                 QMetaObject::invokeMethod(
                     &Receiver, [this] { Deliver(); }, Qt::QueuedConnection);
             })
{
    State.FallbackFolder = fallback;
}

std::vector<TResultsFile::TUnfinished> TResultsFile::Unfinished(const QString &folder,
                                                                const QString &fallback)
{
    std::vector<TUnfinished> found;
    const QDir dir(folder);
    // The name starts with the time of the start. Pipes and devices of that name are listed too,
    // with why they are not read.
    for (const QString &name :
         RecordFiles::Names(folder, {.Kind = RecordFiles::TKind::Unfinished, .Special = true})) {
        const QString path = dir.filePath(name);
        TUnfinished unfinished{path, ReadUnfinished(path), QString()};
        if (unfinished.Record.Faults.empty() &&
            TRecordLock::Take(folder, RecordName::PartialStem(name)).HeldElsewhere()) {
            unfinished.Unavailable = RecordWording::ListedHeldElsewhere();
        }
        found.push_back(std::move(unfinished));
    }
    // One examination is offered once, and never once it is finished: where it went on in the
    // fallback folder, or else the copy here that holds the most answers.
    const std::map<QString, RecordFolder::TExaminationFiles> here =
        RecordFolder::ByExamination(folder);
    const std::map<QString, RecordFolder::TExaminationFiles> elsewhere =
        RecordFolder::ByExamination(fallback);
    for (TUnfinished &unfinished : found) {
        if (!unfinished.Record.Faults.empty() || !unfinished.Unavailable.isEmpty()) {
            continue;
        }
        const RecordFolder::TGoneOn there =
            RecordFolder::GoneOn(unfinished.Path, unfinished.Record, here, elsewhere);
        if (!there.Path.isEmpty()) {
            unfinished.Unavailable = there.Finished
                                         ? RecordWording::ListedFinishedAlready(there.Path)
                                         : RecordWording::ListedElsewhereAlready(there.Path);
        }
    }
    return found;
}

TOutcome<TExamModel> TResultsFile::Continue(const QString &path)
{
    const QFileInfo info(path);
    const QString stem = RecordName::PartialStem(info.fileName());
    if (stem.isEmpty()) {
        return TFailure(RecordWording::NotUnfinished(path));
    }
    const QString final = info.dir().filePath(RecordName::Final(stem));
    // A finished record whose unfinished copy could not be removed: going on would overwrite it.
    if (QFileInfo::exists(final)) {
        return TFailure(RecordWording::FinishedBeside(path, final));
    }
    // Taken before the record is read, so that nobody writes it meanwhile. Where no lock can be
    // made (a folder that may no longer be written), the record goes on to the fallback folder.
    TRecordLock lock = TRecordLock::Take(info.absolutePath(), stem);
    // Another station's list looks at the lock for a moment: held for longer, it is held.
    for (int attempt = 0; attempt < LockAttempts && lock.HeldElsewhere(); ++attempt) {
        std::this_thread::sleep_for(LockPause);
        lock = TRecordLock::Take(info.absolutePath(), stem);
    }
    if (lock.HeldElsewhere()) {
        return TFailure(RecordWording::HeldElsewhere(path));
    }
    ResultsCsv::TRecord record = ReadUnfinished(path);
    if (!record.Faults.empty()) {
        return TFailure(RecordWording::Faulty(path, record.Faults));
    }
    if (const RecordFolder::TGoneOn there =
            RecordFolder::GoneOn(path, record, RecordFolder::ByExamination(info.absolutePath()),
                                 RecordFolder::ByExamination(State.FallbackFolder));
        !there.Path.isEmpty()) {
        return TFailure(there.Finished ? RecordWording::FinishedAlready(path, there.Path)
                                       : RecordWording::ElsewhereAlready(path, there.Path));
    }
    if (record.StatementsSha256 != Provenance.StatementsSha256) {
        return TFailure(RecordWording::OtherStatements(path, Provenance.StatementsSource,
                                                       record.StatementsSource));
    }
    // What its own writes left when the program was stopped in one: nobody else clears them while
    // it goes on here.
    RecordFolder::RemoveTemporaries(info.absolutePath(), stem, Copies);
    Store.Continue(path, std::move(lock));
    Continued = true;
    ReadCsv = Csv = record.Text;
    ReadRows = CsvRows = record.Model.StatementsAnswered();
    CurrentPath = State.SavedPath = info.absoluteFilePath();
    State.SavedRows = CsvRows;
    return record.Model;
}

std::function<QString()> TResultsFile::InterruptedFinisher() const
{
    return [folder = Store.ChosenFolder(), fallback = State.FallbackFolder, copies = Copies] {
        RecordFolder::TFinished finished =
            RecordFolder::FinishInterrupted(folder, fallback, copies);
        // Records that went on in the fallback folder are finished there too.
        if (!fallback.isEmpty() && !RecordFolder::SameFile(fallback, folder)) {
            finished += RecordFolder::FinishInterrupted(fallback, QString(), copies);
        }
        return RecordWording::Finished(finished);
    };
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
    return State.LastWritten;
}

void TResultsFile::Begin(const TExamModel &model)
{
    if (Continued) {
        // The file as read is written again with the first version, in the same way as every
        // version after it: that it can be is proved, and what it holds stays.
        Csv = ReadCsv;
        CsvRows = ReadRows;
        StartBase.clear();
    } else {
        Csv.clear();
        CsvRows = 0;
        ResultsCsv::Append(model, Provenance, Csv, CsvRows);
        // The name follows the F1 that starts the test, not an earlier one that failed.
        StartBase = RecordName::Base(model.StartedAt, ExamText::SubjectCode(model));
    }
    Starting = true;
}

TStoreResult TResultsFile::Write(const TRecordWriter::TJob &job)
{
    const bool continues = job.Starts && job.Base.isEmpty();
    if (job.Starts) {
        NotBegun = false;
        if (!continues) {
            // Made here and not when the test starts: making a folder waits for the disk, and
            // the subject is not to wait for it. No answer is told on disk before this is done.
            TStoreResult begun = Store.Begin(job.Base, job.Bytes);
            if (begun.Failure) {
                NotBegun = true;
                return begun;
            }
        }
    } else if (NotBegun) {
        TStoreResult dropped;
        dropped.Dropped = true;
        return dropped;
    }
    TStoreResult result = Store.Write(job.Bytes, job.Final);
    if (continues && (result.Failure || result.Left)) {
        NotBegun = true;
        return result;
    }
    if (!result.Failure && Fed) {
        Fed->Hand(job.Bytes, job.Final);
    }
    if (!result.Failure && job.Model) {
        WriteCopies(*job.Model, result.Copies, false);
        Store.Release();
    }
    return result;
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
    Post(final);
}

void TResultsFile::Post(bool final)
{
    Writer.Post({Csv, CsvRows, final, final ? Finished : nullptr, std::exchange(Starting, false),
                 StartBase});
}

void TResultsFile::WriteCopies(const TExamModel &model, std::vector<TCopyOutcome> &copies,
                               bool retry)
{
    copies.resize(Copies.size());
    for (std::size_t i = 0; i < Copies.size(); ++i) {
        TCopyOutcome &copy = copies[i];
        if (retry && !copy.Failure) {
            continue;
        }
        const TCopyMaker &maker = Copies[i];
        QByteArray made;
        copy = WriteCopy(maker, model, Provenance, Store.CopyPath(maker.Suffix), Store.FileAccess(),
                         &made);
        if (Fed && maker.Stored && !made.isEmpty()) {
            Fed->HandCopy(ExamText::ExaminationId(model), maker.Suffix, made);
        }
    }
}

void TResultsFile::Wait()
{
    Writer.Wait();
    Deliver();
}

std::string TResultsFile::Close()
{
    using TFinal = TRecordState::TFinal;
    Wait();
    if (!State.LastWritten) {
        Post(State.Final != TFinal::NotYet);
        Wait();
    } else if (State.Final == TFinal::Written) {
        // The writer is idle: the failed copies are tried once more here, and the record left as
        // it is.
        WriteCopies(*Finished, State.Copies, true);
    }
    const bool copiesWritten = std::all_of(State.Copies.begin(), State.Copies.end(),
                                           [](const TCopyOutcome &copy) { return !copy.Failure; });
    // The lab's store gets a moment to take the last version; what it has not is sent later.
    if (Fed) {
        Fed->Drain(FeedWait);
    }
    // A record that went on in the fallback folder is asked about too: it is not where the
    // operator will look for it.
    return State.Final == TFinal::Written && State.LastWritten && copiesWritten && !State.Left &&
                   (!Fed || Fed->Untold().isEmpty())
               ? std::string()
               : Report();
}

void TResultsFile::Deliver()
{
    using TFinal = TRecordState::TFinal;
    for (const TRecordWriter::TDone &done : Writer.Take()) {
        const TStoreResult &result = done.Result;
        if (result.Dropped) {
            continue;
        }
        if (done.Starts && (result.Failure || (StartBase.isEmpty() && result.Left))) {
            NotStarted(result);
            continue;
        }
        if (result.Left) {
            State.Left = result.Left;
        }
        State.LastWritten = !result.Failure;
        if (State.LastWritten) {
            CurrentPath = State.SavedPath = result.Path;
            State.SavedRows = done.Rows;
        } else if (done.Final) {
            State.FinalFailure = result.Failure;
        } else if (SystemError::Cause(result.Failure->Code) == SystemError::TCause::Busy) {
            // A reader holding the file for a while is told only if it still does at the end,
            // and a failure of another kind is the one to name.
            ++State.HeldFailures;
            if (State.Failures == 0) {
                State.LastFailure = result.Failure;
            }
        } else {
            ++State.Failures;
            State.LastFailure = result.Failure;
        }
        if (done.Final) {
            State.Final = State.LastWritten ? TFinal::Written : TFinal::Failed;
            State.Copies = result.Copies;
        }
        Stored(done.Final);
    }
}

void TResultsFile::NotStarted(const TStoreResult &result)
{
    if (!StartBase.isEmpty()) {
        StartFailed(RecordWording::StartFailure(result).toStdString());
    } else if (result.Failure) {
        StartFailed(RecordWording::ContinueFailure(*result.Failure).toStdString());
    } else {
        // Told before the subject goes on; the next F1 starts the test where it now is.
        State.Left = result.Left;
        CurrentPath = State.SavedPath = result.Path;
        StartFailed(RecordWording::ContinuedInFallback(*result.Left, result.Path).toStdString());
    }
}

std::string TResultsFile::Report() const
{
    QString report = RecordWording::Report(State);
    if (const QString store = Fed ? Fed->Untold() : QString(); !store.isEmpty()) {
        report += (report.isEmpty() ? QString() : QStringLiteral("\n\n")) + store;
    }
    return report.toStdString();
}
