/*
 * Keeps the corrections of one record in a CSV file beside it, reads them back and adds to them a
 * row at a time. Load and Append both find the file through PathFor and read it through Kept,
 * where a missing file counts as empty. Append works under a lock: it parses what is kept, replays
 * it on a copy of the recorded subject, judges the new correction against the outcome and only
 * then rewrites the file. Each check that fails returns its reason before anything is written.
 */
#include "CorrectionsFile.h"

#include "AtomicFile.h"
#include "RecordName.h"
#include "RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace CorrectionsFile {

namespace {

// A few corrections are a few hundred bytes; a file far larger was not written here.
constexpr qint64 MaxBytes = 1 << 20;
constexpr int LockWaitMs = 5000;

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Tells the first fault only, so faults must not be empty. A line of 0 means the fault belongs to
// no particular line, and the text then leaves the number out.
QString Described(const QString &path, const TFailures &faults)
{
    const TFailure &first = faults.front();
    return first.Line > 0 ? QStringLiteral("%1, строка %2: %3")
                                .arg(Native(path))
                                .arg(first.Line)
                                .arg(first.Message)
                          : QStringLiteral("%1: %2").arg(Native(path), first.Message);
}

// The bytes kept so far, empty when there is no file.
TOutcome<QByteArray> Kept(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        return QByteArray();
    }
    return RegularFile::Read(path, MaxBytes, QStringLiteral("файл исправлений"));
}

// "FILE: why", as the operator is told a file that cannot be read.
QString Described(const TFailure &failure)
{
    return QStringLiteral("%1: %2").arg(Native(failure.Path), failure.Message);
}

} // namespace

QString PathFor(const QString &recordPath)
{
    const QFileInfo info(recordPath);
    QString stem = RecordName::FinalStem(info.fileName());
    if (stem.isEmpty()) {
        stem = RecordName::PartialStem(info.fileName());
    }
    return info.dir().filePath(stem + QStringLiteral(".corrections.csv"));
}

// One fault rejects the whole file: the rows that could be read are not returned without the
// others.
TOutcome<std::vector<CorrectionsCsv::TCorrection>> Load(const QString &recordPath)
{
    const QString path = PathFor(recordPath);
    const TOutcome<QByteArray> bytes = Kept(path);
    if (!bytes) {
        return TFailure{Described(bytes.Failure()), 0, bytes.Failure().Code, path};
    }
    if (bytes->isEmpty()) {
        return std::vector<CorrectionsCsv::TCorrection>();
    }
    CorrectionsCsv::TRead read = CorrectionsCsv::Read(*bytes);
    if (!read.Faults.empty()) {
        return TFailure{Described(path, read.Faults), read.Faults.front().Line, 0, path};
    }
    return std::move(read.Corrections);
}

QString Account()
{
    // USERNAME is consulted only when USER is not set at all; a USER that is set but empty gives
    // "unknown".
    const QString account = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return account.isEmpty() ? QStringLiteral("unknown") : account;
}

std::optional<TFailure> Append(const QString &recordPath, const TExamModel &recorded,
                               const CorrectionsCsv::TCorrection &correction)
{
    using namespace CorrectionsCsv;
    const QString path = PathFor(recordPath);
    const auto refused = [&path](const QString &why, int code = 0) {
        return std::optional<TFailure>(TFailure{why, 0, code, path});
    };
    // r.corrections.csv is guarded by r.corrections.lock. The lock is taken before the read and
    // held until return: two writers starting from the same bytes would otherwise each rewrite the
    // file without the other's row.
    QLockFile lock(path.chopped(4) + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWaitMs)) {
        // LockFailedError means that somebody else holds the lock; any other error means the lock
        // file itself could not be made.
        if (lock.error() != QLockFile::LockFailedError) {
            return refused(QStringLiteral("Исправление не записано: в папке %1 нельзя писать.")
                               .arg(Native(QFileInfo(path).absolutePath())));
        }
        return refused(QStringLiteral("Исправления этой записи сейчас пишет другая программа: "
                                      "попробуйте ещё раз."));
    }
    const TOutcome<QByteArray> kept = Kept(path);
    if (!kept) {
        return refused(QStringLiteral("Файл исправлений не прочитан: ") + Described(kept.Failure()),
                       kept.Failure().Code);
    }
    QByteArray bytes = *kept;
    const TRead read = CorrectionsCsv::Read(bytes.isEmpty() ? Header() : bytes);
    if (!read.Faults.empty()) {
        return refused(
            QStringLiteral("Файл исправлений повреждён, новое исправление не записано: ") +
            Described(path, read.Faults));
    }
    // The replay runs on a copy, leaving recorded untouched. If a code recorded as 12 was already
    // corrected to 13, the next correction has to give 13 as its old value.
    TExamModel current = recorded;
    if (const TFailures faults = CorrectionsCsv::Apply(read.Corrections, current);
        !faults.empty()) {
        return refused(QStringLiteral("Исправления не подходят к записи: ") +
                       Described(path, faults));
    }
    if (QString refusal = Refusal(correction, current); !refusal.isEmpty()) {
        return refused(refusal);
    }
    if (bytes.isEmpty()) {
        bytes = Header();
    }
    // The rows already kept are carried over byte for byte, not written out again from their
    // parsed form.
    bytes += Row(correction);
    if (const std::optional<TFailure> failure = TAtomicFile::Write(
            path, bytes, TAtomicFile::AccessIn(QFileInfo(path).absolutePath()))) {
        return refused(
            QStringLiteral("Исправление не записано в %1: %2").arg(Native(path), failure->Message),
            failure->Code);
    }
    return std::nullopt;
}

} // namespace CorrectionsFile
