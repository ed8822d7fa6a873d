/*
 * Groups a folder's records by examination, tells whether an unfinished one went on in another
 * file, and tidies up after programs that stopped midway. ByExamination builds the maps that
 * GoneOn searches, and both use the key from Examination, so records match across folders whatever
 * their files are called. FinishInterrupted runs four passes in order: temporary files, stale
 * unfinished records, notes absent beside moved records, and absent copies. The fallback folder is
 * read once, ahead of the passes that compare with it. What a pass cannot finish stays on disk for
 * a later call to try again.
 */
#include "RecordFolder.h"

#include "AtomicFile.h"
#include "ExamText.h"
#include "RecordFiles.h"
#include "RecordLock.h"
#include "RecordName.h"
#include "RecordStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace RecordFolder {

// Canonical paths resolve links and relative parts, so two spellings of one file compare equal. A
// file that does not exist has an empty canonical path, so two missing files compare equal as
// well.
bool SameFile(const QString &a, const QString &b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

// The key under which ByExamination stores and GoneOn looks up; both must build it here or nothing
// matches. The line breaks keep the three parts apart.
QString Examination(const ResultsCsv::TRecord &record)
{
    const TExamModel &m = record.Model;
    return ExamText::ExaminationId(m) + QLatin1Char('\n') + ExamText::SubjectCode(m) +
           QLatin1Char('\n') + ResultsCsv::IsoDateTime(m.StartedAt, false);
}

std::map<QString, TExaminationFiles> ByExamination(const QString &folder)
{
    std::map<QString, TExaminationFiles> records;
    // No fallback folder is passed as an empty path, which QDir would take for the current
    // directory.
    if (folder.isEmpty()) {
        return records;
    }
    const QDir dir(folder);
    for (const QString &name : RecordFiles::Names(folder)) {
        const QString path = dir.filePath(name);
        // The name alone decides whether a record is finished. An unfinished one is read whole,
        // because its answers are counted below.
        const bool finished = !RecordName::FinalStem(name).isEmpty();
        const ResultsCsv::TRecord record =
            finished ? RecordFiles::ReadHead(path) : RecordFiles::Read(path);
        // A record without an id would share its key with others that lack one, so it is left out
        // like an unreadable one.
        if (!record.Faults.empty() || record.Model.ExaminationId.empty()) {
            continue;
        }
        TExaminationFiles &files = records[Examination(record)];
        const int answers = record.Model.StatementsAnswered();
        // Of several finished records the last one listed stays. Unfinished ones with 12, 30 and
        // 30 answers, listed in that order, leave the third: 30 >= 12 replaces the first, 30 >= 30
        // the second.
        if (finished) {
            files.Finished = path;
        } else if (files.Unfinished.isEmpty() || answers >= files.UnfinishedAnswers) {
            // Of two that hold as many, the later name: its start is the later one.
            files.Unfinished = path;
            files.UnfinishedAnswers = answers;
        }
    }
    return records;
}

TGoneOn GoneOn(const QString &path, const ResultsCsv::TRecord &record,
               const std::map<QString, TExaminationFiles> &here,
               const std::map<QString, TExaminationFiles> &fallback)
{
    const QString examination = Examination(record);
    // The fallback folder comes first, so even an unfinished record there wins over a finished one
    // here, and its number of answers is not compared with that of path.
    for (const auto *folder : {&fallback, &here}) {
        const auto files = folder->find(examination);
        if (files == folder->end()) {
            continue;
        }
        if (!files->second.Finished.isEmpty()) {
            return {files->second.Finished, true};
        }
        // The map of path's own folder may well name path itself as the fullest record; without
        // this test it would seem to have gone on in itself.
        if (!files->second.Unfinished.isEmpty() && !SameFile(files->second.Unfinished, path)) {
            return {files->second.Unfinished, false};
        }
    }
    return {};
}

namespace {

// The stem of the record a temporary file of the atomic route was for; empty when it is none.
QString TemporaryStem(const QString &name, const TCopyMakers &copies)
{
    // The greedy first group keeps the dots of the inner name: r.csv.partial.4f.tmp gives
    // r.csv.partial.
    static const QRegularExpression temporary(QStringLiteral("^(.+)\\.[0-9a-z]+\\.tmp$"));
    const QRegularExpressionMatch match = temporary.match(name);
    if (!match.hasMatch()) {
        return {};
    }
    const QString file = match.captured(1);
    // A copy first: <stem>.scores.csv ends as a record's name does, and its writer holds <stem>.
    for (const TCopyMaker &copy : copies) {
        if (file.endsWith(copy.Suffix)) {
            // What is left after the suffix is made into a record's name and parsed back, so that
            // only a valid stem is accepted; otherwise the next suffix is tried.
            if (QString stem =
                    RecordName::Stem(RecordName::Final(file.chopped(copy.Suffix.size())));
                !stem.isEmpty()) {
                return stem;
            }
        }
    }
    return RecordName::Stem(file);
}

// The temporary files of the atomic route in dir, by the stem of the record they were for.
std::multimap<QString, QString> Temporaries(const QDir &dir, const TCopyMakers &copies)
{
    std::multimap<QString, QString> found;
    for (const QString &name :
         dir.entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden)) {
        if (const QString stem = TemporaryStem(name, copies); !stem.isEmpty()) {
            found.emplace(stem, name);
        }
    }
    return found;
}

// Counts only the files really deleted: one that has gone since the listing, or that the system
// refuses to delete, adds nothing. A stem without temporary files gives an empty range and 0.
int RemoveAll(const QDir &dir, const std::multimap<QString, QString> &temporaries,
              const QString &stem)
{
    int removed = 0;
    const auto [first, last] = temporaries.equal_range(stem);
    for (auto temporary = first; temporary != last; ++temporary) {
        removed += QFile::remove(dir.filePath(temporary->second)) ? 1 : 0;
    }
    return removed;
}

// Writes the copies of the finished record of stem that are missing; false with the reason when
// one could not be.
bool WriteMissingCopies(const QDir &dir, const QString &stem, const TCopyMakers &copies,
                        QString &failure)
{
    const ResultsCsv::TRecord record = RecordFiles::Read(dir.filePath(RecordName::Final(stem)));
    // Copies are made only from a readable record with every statement answered.
    if (!record.Faults.empty() || record.Model.StatementsAnswered() != Resource::StatementCount) {
        failure = QStringLiteral("запись %1 не удаётся прочитать")
                      .arg(QDir::toNativeSeparators(dir.filePath(RecordName::Final(stem))));
        return false;
    }
    // Only this model in memory is marked finished; the record's file is read, not rewritten.
    TExamModel model = record.Model;
    model.Stage = stFinished;
    model.FinishedAt = ResultsCsv::FinishedAt(model);
    // What the record says of the run that made it; the station is not in it.
    const TProvenance provenance{record.ProgramVersion, record.StatementsSource,
                                 record.StatementsSha256, record.TimeZone, QString()};
    const TAtomicFile::TAccess access = TAtomicFile::AccessIn(dir.path());
    for (const TCopyMaker &maker : copies) {
        const QString path = dir.filePath(stem + maker.Suffix);
        // A copy already there is never overwritten. If the first of three exists, the second is
        // written and the third fails, the next call has only the third left to do.
        if (QFileInfo::exists(path)) {
            continue;
        }
        if (const TCopyOutcome copy = WriteCopy(maker, model, provenance, path, access);
            copy.Failure) {
            failure = copy.Failure->Message;
            return false;
        }
    }
    return true;
}

} // namespace

TFinished &TFinished::operator+=(const TFinished &other)
{
    Copied += other.Copied;
    Retired += other.Retired;
    Noted += other.Noted;
    Removed += other.Removed;
    // Must come before Failed is added up: afterwards a first failure brought by other would look
    // like an earlier one of our own, and its reason would be lost.
    if (Failed == 0) {
        Failure = other.Failure;
    }
    Failed += other.Failed;
    return *this;
}

// Takes no lock itself: the caller already holds it, and a second Take of the same stem would be
// refused even within one program.
int RemoveTemporaries(const QString &folder, const QString &stem, const TCopyMakers &copies)
{
    const QDir dir(folder);
    return RemoveAll(dir, Temporaries(dir, copies), stem);
}

TFinished FinishInterrupted(const QString &folder, const QString &fallback,
                            const TCopyMakers &copies)
{
    TFinished finished;
    const QDir dir(folder);
    if (!dir.exists()) {
        return finished;
    }
    const std::multimap<QString, QString> temporaries = Temporaries(dir, copies);
    // upper_bound jumps to the next different stem, so three temporary files of one record make
    // one round, not three.
    for (auto stem = temporaries.begin(); stem != temporaries.end();
         stem = temporaries.upper_bound(stem->first)) {
        if (TRecordLock::Take(folder, stem->first).Held()) {
            finished.Removed += RemoveAll(dir, temporaries, stem->first);
        }
    }

    const std::map<QString, TExaminationFiles> elsewhere = ByExamination(fallback);
    for (const QString &name :
         RecordFiles::Names(folder, {.Kind = RecordFiles::TKind::Unfinished})) {
        const QString path = dir.filePath(name);
        // Taken before the record is read and kept until the end of the round, so that no other
        // program that honours the lock goes on with the file while it is judged and renamed.
        const TRecordLock lock = TRecordLock::Take(folder, RecordName::PartialStem(name));
        if (!lock.Held()) {
            continue;
        }
        const ResultsCsv::TRecord record = RecordFiles::Read(path);
        // The map for this folder is passed empty: only a record in the fallback folder makes this
        // one stale, not a fuller or finished one beside it.
        const TGoneOn there =
            record.Faults.empty() ? GoneOn(path, record, {}, elsewhere) : TGoneOn();
        if (!there.Path.isEmpty() && TRecordStore::Retire(path, there.Path)) {
            ++finished.Retired;
        }
    }
    // The note of a record moved when the disk was too full to write it.
    for (const QString &name :
         dir.entryList({TRecordStore::MovedName(QStringLiteral("*"))}, QDir::Files, QDir::Name)) {
        const QString stem = name.chopped(TRecordStore::MovedName(QString()).size());
        if (QFileInfo::exists(dir.filePath(TRecordStore::MovedNoteName(stem)))) {
            continue;
        }
        const QString moved = dir.filePath(name);
        // The moved file still holds the record, so its examination, and from that the path for
        // the note, can be worked out again. This also retries a record renamed just above whose
        // note failed.
        const ResultsCsv::TRecord record = RecordFiles::Read(moved);
        const TGoneOn there =
            record.Faults.empty() ? GoneOn(moved, record, {}, elsewhere) : TGoneOn();
        if (!there.Path.isEmpty() && TRecordStore::NoteMoved(moved, there.Path)) {
            ++finished.Noted;
        }
    }

    for (const QString &name : RecordFiles::Names(folder, {.Kind = RecordFiles::TKind::Finished})) {
        const QString stem = RecordName::FinalStem(name);
        // A look without the lock, so that complete records cost no locking. WriteMissingCopies
        // checks each copy again under the lock, in case another program wrote it meanwhile.
        const bool missing = std::any_of(copies.begin(), copies.end(), [&](const TCopyMaker &copy) {
            return !QFileInfo::exists(dir.filePath(stem + copy.Suffix));
        });
        if (!missing) {
            continue;
        }
        const TRecordLock lock = TRecordLock::Take(folder, stem);
        if (!lock.Held()) {
            continue;
        }
        QString failure;
        if (WriteMissingCopies(dir, stem, copies, failure)) {
            // Counts records, not copies: one that lacked two adds 1. After a failure the loop
            // goes on with the next record, and only the first reason is kept.
            ++finished.Copied;
        } else if (finished.Failed++ == 0) {
            finished.Failure = failure;
        }
    }
    return finished;
}

} // namespace RecordFolder
