/*
 * A scan compares the stamp of each record file with the index and opens only those whose row or
 * scores are out of date, then tells only the rows that differ from what was last told. Stale
 * files are opened in parallel, but the index, the hashes and the signals are handled on the
 * scanner's thread alone, so they need no locks. SetKey only notes the key, and the next Scan
 * swaps in the scores belonging to it. Rows told earlier whose files are no longer found are
 * dropped at the end of a scan.
 */
#include "FolderScanner.h"

#include "CorrectionsFile.h"
#include "FolderRecord.h"
#include "RecordFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>
#include <optional>

namespace {

// Rows are told this often while a listing goes on, so that the list fills as it is made.
constexpr qint64 BatchMs = 150;
// Records read at once, on as many threads as there are cores.
constexpr int ReadTogether = 64;

qint64 Ms(const QDateTime &at)
{
    return at.toMSecsSinceEpoch();
}

} // namespace

TFolderScanner::TFolderScanner(const QStringList &folders, const QString &indexFile)
    : Folders(folders), IndexFile(indexFile)
{
}

TFolderScanner::~TFolderScanner() = default;

// StoredScores still belongs to the former key after this call. Scan replaces it before any row is
// made, which is why KeyChanged must be set together with Key.
void TFolderScanner::SetKey(std::shared_ptr<const Scoring::TScaleKey> key)
{
    Key = std::move(key);
    KeyChanged = true;
}

std::vector<TFolderScanner::TFile> TFolderScanner::Files(QStringList &troubles,
                                                         QStringList &folders) const
{
    std::vector<TFile> files;
    for (const QString &folder : Folders) {
        const QFileInfo root(folder);
        if (!root.isDir()) {
            troubles << QStringLiteral("Папка %1 недоступна: записи из неё не показаны.")
                            .arg(QDir::toNativeSeparators(folder));
            continue;
        }
        // The iterator gives only the folders below the root, so the root itself is put in first.
        QStringList found = {root.absoluteFilePath()};
        // Hidden folders are left out: the station's lock folder among them.
        QDirIterator it(root.absoluteFilePath(), QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            found << it.next();
        }
        for (const QString &each : found) {
            const QDir dir(each);
            for (const QString &name : RecordFiles::Names(each)) {
                const QFileInfo info(dir.filePath(name));
                const QFileInfo corrections(CorrectionsFile::PathFor(info.filePath()));
                const QDateTime modified = info.lastModified();
                // The corrections part stays -1 when there is no such file, so adding or deleting
                // corrections changes the stamp even if the record itself is untouched.
                TFile file{info.absoluteFilePath(), {info.size(), Ms(modified), -1, -1}, modified};
                if (corrections.exists()) {
                    file.Stamp.CorrectionsSize = corrections.size();
                    file.Stamp.CorrectionsModified = Ms(corrections.lastModified());
                }
                files.push_back(std::move(file));
            }
        }
        // Folders without records are passed on too, so that the first record to appear in one is
        // noticed.
        folders << found;
    }
    return files;
}

// Tells beforehand whether RowOf will manage without opening the file, so its conditions must
// match those there. A wrong "fresh" would still give a right row, but the file would be read
// alone and not in parallel.
bool TFolderScanner::Fresh(const TFile &file) const
{
    const auto stored = Stored.constFind(file.Path);
    if (stored == Stored.constEnd() || !(stored->Stamp == file.Stamp)) {
        return false;
    }
    const auto scored = StoredScores.constFind(file.Path);
    return !Key || (scored != StoredScores.constEnd() && scored->Stamp == file.Stamp);
}

// Row and scores are looked up separately: after a change of key the row still comes from the
// index and only the scores are computed anew.
TExamRow TFolderScanner::RowOf(const TFile &file, std::optional<TOpenedExam> &exam)
{
    // Opens the file at most once, and only if the parallel reading left exam empty; row and
    // scores then share the same reading.
    const auto read = [&]() -> const TOpenedExam & {
        if (!exam) {
            exam = FolderRecord::Open(file.Path);
        }
        return *exam;
    };
    TExamRow row;
    const auto stored = Stored.constFind(file.Path);
    if (stored != Stored.constEnd() && stored->Stamp == file.Stamp) {
        row = stored->Row;
    } else {
        row = FolderRecord::Row(file.Path, read());
        // Stored before the scores are added and before Scan judges liveness. Scores depend on the
        // key and being in progress depends on the clock, so neither may be kept under a stamp of
        // the files alone.
        const TFolderIndex::TEntry entry{file.Stamp, row};
        Index->Put(file.Path, entry);
        Stored.insert(file.Path, entry);
    }
    if (Key) {
        const QString sha = Key->Sha256;
        const auto scored = StoredScores.constFind(file.Path);
        if (scored != StoredScores.constEnd() && scored->Stamp == file.Stamp) {
            row.Scores = scored->Scores;
        } else {
            row.Scores = row.Status == TExamRow::TStatus::Finished
                             ? FolderRecord::Scores(read(), *Key)
                             : std::nullopt;
            // An absent score is stored as well; without it, each unfinished or unsuitable record
            // would be opened again at every scan.
            const TFolderIndex::TScoresEntry entry{file.Stamp, row.Scores};
            Index->PutScores(file.Path, sha, entry);
            StoredScores.insert(file.Path, entry);
        }
    }
    return row;
}

void TFolderScanner::Scan()
{
    // Made on the first scan and not in the constructor, because the index must be used on the
    // thread that made it. Its entries are loaded once and kept in step by hand afterwards.
    if (!Index) {
        Index = std::make_unique<TFolderIndex>(IndexFile);
        if (!Index->Fault().isEmpty() && !IndexFile.isEmpty()) {
            emit Trouble(Index->Fault() + QStringLiteral(": записи читаются каждый раз заново."));
        }
        Stored = Index->Entries();
    }
    if (KeyChanged) {
        StoredScores =
            Key ? Index->Scores(Key->Sha256) : QHash<QString, TFolderIndex::TScoresEntry>();
        KeyChanged = false;
        // Every row is told again, with the new key's scores.
        Told.clear();
    }
    QStringList troubles;
    QStringList folders;
    const std::vector<TFile> files = Files(troubles, folders);
    for (const QString &trouble : troubles) {
        emit Trouble(trouble);
    }
    // Told only on a difference, so that an ordinary repeated scan does not make the receiver set
    // up its watching again.
    if (folders != Watched) {
        Watched = folders;
        emit FoldersFound(folders);
    }
    const auto total = static_cast<int>(files.size());
    emit Progress(0, total);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QSet<QString> seen;
    TExamRows changed;
    QElapsedTimer batch;
    batch.start();
    Index->Begin();
    // The records the index does not hold as they are now are read a few at a time, each few
    // on every core.
    std::vector<std::optional<TOpenedExam>> opened;
    for (int i = 0; i < total; ++i) {
        if (Abandoned) {
            // What was read so far is kept for the next run. Ended is not emitted on this way out.
            Index->Commit();
            return;
        }
        // At each multiple of 64 the stale files of the next stretch are opened. With 100 files, i
        // = 64 covers k from 64 to 99, which go into slots 0 to 35; the same slot is found later
        // as i % ReadTogether.
        if (i % ReadTogether == 0) {
            std::vector<int> stale;
            for (int k = i; k < std::min(total, i + ReadTogether); ++k) {
                if (!Fresh(files[static_cast<std::size_t>(k)])) {
                    stale.push_back(k);
                }
            }
            opened.assign(ReadTogether, std::nullopt);
            // Each worker writes only its own slot and the vector is not resized meanwhile, so no
            // lock is needed. The call returns once all are done, which keeps the captured locals
            // valid.
            QtConcurrent::blockingMap(stale, [&](int k) {
                opened[static_cast<std::size_t>(k - i)] =
                    FolderRecord::Open(files[static_cast<std::size_t>(k)].Path);
            });
        }
        const TFile &file = files[static_cast<std::size_t>(i)];
        seen.insert(file.Path);
        TExamRow row = RowOf(file, opened[static_cast<std::size_t>(i % ReadTogether)]);
        if (row.Status == TExamRow::TStatus::Interrupted &&
            FolderRecord::Live(file.Path, file.Modified, now)) {
            row.Status = TExamRow::TStatus::InProgress;
        }
        const auto told = Told.constFind(file.Path);
        // Whole rows are compared, not stamps: a record that goes from in progress to interrupted
        // is told although its files did not change.
        if (told == Told.constEnd() || told->Row != row) {
            Told.insert(file.Path, {file.Stamp, row});
            changed.push_back(std::move(row));
        }
        if (batch.elapsed() >= BatchMs) {
            // Closing the transaction here puts the rows into the index before they are told, and
            // limits what an abrupt end can lose to about one batch.
            Index->Commit();
            Index->Begin();
            if (!changed.isEmpty()) {
                emit RowsChanged(changed);
                changed.clear();
            }
            emit Progress(i + 1, total);
            batch.restart();
        }
    }
    QStringList gone;
    for (auto it = Told.begin(); it != Told.end();) {
        if (seen.contains(it.key())) {
            ++it;
            continue;
        }
        gone << it.key();
        Index->Forget(it.key());
        Stored.remove(it.key());
        StoredScores.remove(it.key());
        // erase returns the next element, so the iterator is advanced by hand only for the rows
        // that stay.
        it = Told.erase(it);
    }
    Index->Commit();
    if (!changed.isEmpty()) {
        emit RowsChanged(changed);
    }
    if (!gone.isEmpty()) {
        emit RowsGone(gone);
    }
    // Sent even if no batch came due or there are no files, so progress always closes at the total
    // before Ended.
    emit Progress(total, total);
    emit Ended();
}
