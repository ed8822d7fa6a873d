#include "RecordFiles.h"

#include "RecordName.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace RecordFiles {

namespace {

// A study table the export wrote, or a scores file, under whatever name: its header says so, and
// a record's begins otherwise. Only a regular file is opened, so that a pipe is never waited on.
bool OwnOutput(const QFileInfo &entry)
{
    if (!entry.isFile()) {
        return false;
    }
    QFile file(entry.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QByteArray start = file.read(64);
    if (start.startsWith("\xEF\xBB\xBF")) {
        start.remove(0, 3);
    }
    return start.startsWith("examination_id,subject_code,") ||
           start.startsWith("row_type,id,name,");
}

// The records in folder, and with listing.Recursive those of its subfolders, linked ones too:
// each real folder once, so that a link back up ends the walk instead of going round.
void Walk(const QDir &top, const QString &folder, const QStringList &globs, const TListing &listing,
          QSet<QString> &visited, QStringList &names)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || visited.contains(real)) {
        return;
    }
    visited.insert(real);
    QDir::Filters filters = QDir::Files;
    filters.setFlag(QDir::Hidden, listing.Hidden);
    filters.setFlag(QDir::System, listing.Special);
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(globs, filters)) {
        if (RecordName::IsRecord(entry.fileName()) && !OwnOutput(entry)) {
            names << top.relativeFilePath(entry.absoluteFilePath());
        }
    }
    if (!listing.Recursive) {
        return;
    }
    QDir::Filters folders = QDir::Dirs | QDir::NoDotAndDotDot;
    folders.setFlag(QDir::Hidden, listing.Hidden);
    for (const QFileInfo &sub : dir.entryInfoList(folders)) {
        Walk(top, sub.filePath(), globs, listing, visited, names);
    }
}

} // namespace

QStringList Names(const QString &folder, const TListing &listing)
{
    QStringList globs;
    if (listing.Kind != TKind::Finished) {
        globs << RecordName::Partial(QStringLiteral("*"));
    }
    if (listing.Kind != TKind::Unfinished) {
        globs << RecordName::Final(QStringLiteral("*"));
    }
    QStringList names;
    if (folder.isEmpty()) {
        return names;
    }
    QSet<QString> visited;
    Walk(QDir(folder), folder, globs, listing, visited, names);
    names.sort();
    return names;
}

TOutcome<QStringList> Named(const QStringList &paths, const TListing &listing)
{
    QStringList files;
    // By the path with every link resolved: a hard link is two files here, and its examination
    // is then taken once as any copy's is.
    QSet<QString> seen;
    const auto add = [&files, &seen](const QString &file) {
        const QString canonical = QFileInfo(file).canonicalFilePath();
        if (!seen.contains(canonical)) {
            seen.insert(canonical);
            files << file;
        }
    };
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.exists()) {
            return TFailure{QStringLiteral("нет такого файла или папки: %1")
                                .arg(QDir::toNativeSeparators(path)),
                            0, 0, path};
        }
        if (!info.isDir()) {
            add(path);
            continue;
        }
        const QDir folder(path);
        for (const QString &name : Names(path, listing)) {
            add(folder.filePath(name));
        }
    }
    return files;
}

TOutcome<QByteArray> Bytes(const QString &path)
{
    return RegularFile::Read(path, ResultsCsv::MaxRecordBytes,
                             QStringLiteral("запись обследования"));
}

namespace {

ResultsCsv::TRecord Refused(const TFailures &failures)
{
    ResultsCsv::TRecord record;
    record.Faults = failures;
    return record;
}

} // namespace

ResultsCsv::TRecord Read(const QString &path)
{
    const TOutcome<QByteArray> bytes = Bytes(path);
    return bytes ? ResultsCsv::Read(*bytes) : Refused(bytes.Failures());
}

ResultsCsv::TRecord ReadHead(const QString &path)
{
    QFile file;
    if (const std::optional<TFailure> why = RegularFile::Open(path, file)) {
        return Refused({*why});
    }
    QByteArray head = file.readLine(ResultsCsv::MaxRecordBytes);
    head += file.readLine(ResultsCsv::MaxRecordBytes - head.size());
    return ResultsCsv::Read(head);
}

} // namespace RecordFiles
