/*
 * Scores one record and writes the results beside it. Score reads and parses the record, applies
 * the corrections that belong to it, and goes through the grounds for declining before the first
 * file is written; told ends up with either the reason or the names of the files. Writing and
 * removal both take the file names from ScoredFiles::Makers and the record's final stem, so a
 * maker added there is covered by both.
 */
#include "ScoreRecord.h"

#include "AtomicFile.h"
#include "FolderRecord.h"
#include "Provenance.h"
#include "RecordFiles.h"
#include "RecordName.h"
#include "ResultsCsv.h"
#include "ScoredFiles.h"
#include "SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <filesystem>

namespace ScoreRecord {

namespace {

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The files a key made of the record at path.
QStringList ScoredFilesOf(const QString &path, const Scoring::TScaleKey &key)
{
    const QFileInfo info(path);
    // Must be formed just as in Score below, or the removal would look for other names than those
    // written.
    const QString stem = info.dir().filePath(RecordName::FinalStem(info.fileName()));
    QStringList files;
    for (const TCopyMaker &maker : ScoredFiles::Makers(key)) {
        files << stem + maker.Suffix;
    }
    return files;
}

// A damaged record's scores, made before the damage, are no longer its own: they go, and its
// line says which went, or which could not.
QString RemoveStale(const QString &path, const Scoring::TScaleKey &key)
{
    QStringList removed;
    QStringList kept;
    for (const QString &file : ScoredFilesOf(path, key)) {
        std::error_code error;
        // There are three outcomes: removed, failed with an error, or false with no error, which
        // means that the file did not exist. The last goes in neither list, so a record that had
        // no scores adds nothing to its line.
        if (std::filesystem::remove(QFileInfo(file).filesystemFilePath(), error)) {
            removed << QFileInfo(file).fileName();
        } else if (error) {
            kept << QStringLiteral("%1 (%2)").arg(Native(file), SystemError::Reason(error.value()));
        }
    }
    QString said;
    if (!removed.isEmpty()) {
        said += QStringLiteral("; прежние баллы и отчёты удалены: ") +
                removed.join(QStringLiteral(", "));
    }
    if (!kept.isEmpty()) {
        said += QStringLiteral("; прежние баллы и отчёты удалить не удалось: ") +
                kept.join(QStringLiteral(", "));
    }
    return said;
}

} // namespace

bool Score(const QString &path, const Scoring::TScaleKey &key, QString &told)
{
    const TOutcome<QByteArray> bytes = RecordFiles::Bytes(path);
    if (!bytes) {
        told = QStringLiteral("запись не прочитана: ") + bytes.Failure().Message;
        return false;
    }
    ResultsCsv::TRecord record = ResultsCsv::Read(*bytes);
    // A reference, not a copy: the corrections applied to record.Model below are seen through it
    // by the checks and the makers.
    const TExamModel &model = record.Model;
    std::vector<CorrectionsCsv::TCorrection> corrections;
    // Corrections are tried on an intact record alone. A damaged one gets nullopt here and leaves
    // by the branch for damage, which also clears its old scores.
    const std::optional<TFailure> uncorrected =
        record.Faults.empty() ? FolderRecord::Correct(path, record.Model, corrections)
                              : std::nullopt;
    if (!record.Faults.empty()) {
        told = QStringLiteral("запись повреждена, не оценена: ") +
               Failures::OnOneLine(record.Faults) + RemoveStale(path, key);
        return false;
    }
    // Scores of the subject as wrongly registered would be wrong scores.
    if (uncorrected) {
        // Files from an earlier scoring stay in place on this path, since the record itself is
        // intact.
        told = QStringLiteral("исправления повреждены, не оценена: ") + uncorrected->Message;
        return false;
    }
    if (model.StatementsAnswered() < Resource::StatementCount) {
        told = QStringLiteral("не закончена, не оценена: отвечено %1 из %2")
                   .arg(model.StatementsAnswered())
                   .arg(Resource::StatementCount);
        return false;
    }
    // A key without a checksum passes here and earns a remark at the end. The makers test the same
    // match, but answer a mismatch with empty bytes; refusing first gives the user the reason with
    // both checksums.
    if (!key.StatementsSha256.isEmpty() && record.StatementsSha256 != key.StatementsSha256) {
        told = QStringLiteral("другие утверждения, не оценена: ключ составлен для утверждений с "
                              "контрольной суммой %1, а запись сделана с %2 (%3)")
                   .arg(key.StatementsSha256, record.StatementsSha256, record.StatementsSource);
        return false;
    }
    // The statements are those the record was made with, while the version is that of the program
    // scoring it now.
    TProvenance provenance;
    provenance.ProgramVersion = QCoreApplication::applicationVersion();
    provenance.StatementsSource = record.StatementsSource;
    provenance.StatementsSha256 = record.StatementsSha256;

    const QFileInfo info(path);
    const QString stem = info.dir().filePath(RecordName::FinalStem(info.fileName()));
    const TAtomicFile::TAccess access = TAtomicFile::AccessIn(info.absolutePath());
    QStringList written;
    // The corrections are passed on so that the report can list them.
    for (const TCopyMaker &maker : ScoredFiles::Makers(key, corrections)) {
        const TCopyOutcome copy = WriteCopy(maker, model, provenance, stem + maker.Suffix, access);
        // The first failure ends the work, and files already written stay: if the PDF fails, the
        // new .scores.csv is there although the result is false.
        if (copy.Failure) {
            told = QStringLiteral("не удалось записать %1 %2: %3")
                       .arg(copy.What, Native(copy.Path), copy.Failure->Message);
            return false;
        }
        written << QFileInfo(copy.Path).fileName();
    }
    told = QStringLiteral("готово: ") + written.join(QStringLiteral(", "));
    if (key.StatementsSha256.isEmpty()) {
        told += QStringLiteral("; ключ не называет контрольную сумму утверждений, для которых "
                               "составлен: не проверено, что он подходит к этой записи");
    }
    return true;
}

} // namespace ScoreRecord
