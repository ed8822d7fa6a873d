#include "ResultsFile.h"

#include "ResultsCsv.h"
#ifdef TIRVANE_XLSX
#include "ResultsXlsx.h"
#endif

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr int MaxCodeLength = 64;
const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString FinalName(const QString &stem)
{
    return stem + QStringLiteral(".csv");
}

QString PartialName(const QString &stem)
{
    return stem + QStringLiteral(".partial.csv");
}

QString CopyName(const QString &stem)
{
    return stem + QStringLiteral(".xlsx");
}

std::string Failure(const QString &path, const QString &reason)
{
    return QStringLiteral("Не удалось сохранить результаты обследования в файл\n%1\n\nПричина: %2")
        .arg(QDir::toNativeSeparators(path), reason)
        .toStdString();
}

// Replaces the file at path by one holding bytes, or leaves it as it was.
bool WriteWhole(const QString &path, const QByteArray &bytes, QString &reason)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    file.setPermissions(OwnerOnly);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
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

TResultsFile::TResultsFile(const QString &folder, const TProvenance &provenance)
    : Folder(folder), Provenance(provenance)
{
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

QString TResultsFile::Path() const
{
    const QString stem = QDir(Folder).filePath(Stem);
    return Finished ? FinalName(stem) : PartialName(stem);
}

bool TResultsFile::MakeFolder(std::string &error) const
{
    const QFileInfo info(Folder);
    if (info.isDir()) {
        return true;
    }
    if (info.exists() || !QDir().mkpath(Folder)) {
        error = Failure(Folder, QStringLiteral("не удалось создать папку для результатов"));
        return false;
    }
    QFile::setPermissions(Folder, OwnerOnly | QFileDevice::ExeOwner);
    return true;
}

bool TResultsFile::Begin(const TExamModel &model, std::string &error)
{
    if (!MakeFolder(error)) {
        return false;
    }
    if (Stem.isEmpty()) {
        const TLocalDateTime &at = model.StartedAt;
        const QString base = QStringLiteral("%1%2%3-%4%5%6_")
                                 .arg(at.Date.Year, 4, 10, QLatin1Char('0'))
                                 .arg(at.Date.Month, 2, 10, QLatin1Char('0'))
                                 .arg(at.Date.Day, 2, 10, QLatin1Char('0'))
                                 .arg(at.Time.Hour, 2, 10, QLatin1Char('0'))
                                 .arg(at.Time.Minute, 2, 10, QLatin1Char('0'))
                                 .arg(at.Time.Second, 2, 10, QLatin1Char('0')) +
                             SafeCode(QString::fromStdString(model.SubjectCode));
        const QDir folder(Folder);
        QString stem = base;
        const auto taken = [&folder](const QString &stem) {
            return folder.exists(FinalName(stem)) || folder.exists(PartialName(stem)) ||
                   folder.exists(CopyName(stem));
        };
        for (int n = 2; taken(stem); ++n) {
            stem = base + QLatin1Char('-') + QString::number(n);
        }
        Stem = stem;
    }
    // Only proves that the file can be made and written: the copy flushed to disk follows with
    // the first Advance, once statement 1 is on screen. Until then the file holds no answer.
    const QString path = Path();
    QFile file(path);
    ResultsCsv::Append(model, Provenance, Csv, CsvRows);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.setPermissions(OwnerOnly) ||
        file.write(Csv) != Csv.size() || !file.flush()) {
        error = Failure(path, file.errorString());
        return false;
    }
    return true;
}

bool TResultsFile::Advance(const TExamModel &model, std::string &error)
{
    return Write(Path(), model, error);
}

bool TResultsFile::Finish(const TExamModel &model, std::string &error)
{
    const QString stem = QDir(Folder).filePath(Stem);
    if (!Finished) {
        if (!Write(FinalName(stem), model, error)) {
            return false;
        }
        Finished = true;
        QFile::remove(PartialName(stem));
    }
#ifdef TIRVANE_XLSX
    // The CSV is the record; a failed copy leaves it as it is and is tried again.
    if (!CopyWritten) {
        CopyWritten = WriteCopy(CopyName(stem), model, error);
    }
    return CopyWritten;
#else
    return true;
#endif
}

#ifdef TIRVANE_XLSX

bool TResultsFile::WriteCopy(const QString &path, const TExamModel &model, std::string &error) const
{
    QString reason;
    const QByteArray bytes = ResultsXlsx::Bytes(model, Provenance, reason);
    if (bytes.isEmpty() || !WriteWhole(path, bytes, reason)) {
        error = QStringLiteral("Не удалось сохранить копию результатов для электронных таблиц в "
                               "файл\n%1\n\nПричина: %2\n\nРезультаты сохранены в файле\n%3")
                    .arg(QDir::toNativeSeparators(path), reason, QDir::toNativeSeparators(Path()))
                    .toStdString();
        return false;
    }
    return true;
}
#endif

bool TResultsFile::Write(const QString &path, const TExamModel &model, std::string &error)
{
    ResultsCsv::Append(model, Provenance, Csv, CsvRows);
    QString reason;
    if (!WriteWhole(path, Csv, reason)) {
        error = Failure(path, reason);
        return false;
    }
    return true;
}
