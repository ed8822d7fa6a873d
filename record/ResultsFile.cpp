#include "ResultsFile.h"

#include "ResultsCsv.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr int MaxCodeLength = 64;
// A record of all the statements is some hundred kilobytes; one far larger is not a record.
constexpr qint64 MaxRecordBytes = 16 << 20;
const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString FinalName(const QString &stem)
{
    return stem + QStringLiteral(".csv");
}

const QString PartialSuffix = QStringLiteral(".partial.csv");

QString PartialName(const QString &stem)
{
    return stem + PartialSuffix;
}

ResultsCsv::TRecord ReadRecord(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, {}, {{0, "не удалось открыть файл: " + file.errorString().toStdString()}}};
    }
    const QByteArray bytes = file.read(MaxRecordBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return {{}, {}, {{0, "не удалось прочитать файл: " + file.errorString().toStdString()}}};
    }
    if (bytes.size() > MaxRecordBytes) {
        return {{}, {}, {{0, "файл слишком велик для записи обследования"}}};
    }
    return ResultsCsv::Read(bytes);
}

std::string Failure(const QString &path, const QString &reason)
{
    return QStringLiteral("Не удалось сохранить результаты обследования в файл\n%1\n\nПричина: %2")
        .arg(QDir::toNativeSeparators(path), reason)
        .toStdString();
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

TResultsFile::TResultsFile(const QString &folder) : Folder(folder) {}

std::vector<TResultsFile::TUnfinished> TResultsFile::Unfinished(const QString &folder)
{
    std::vector<TUnfinished> found;
    const QDir dir(folder);
    // The name starts with the time of the start.
    for (const QString &name :
         dir.entryList({QStringLiteral("*") + PartialSuffix}, QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        found.push_back({path, ReadRecord(path)});
    }
    return found;
}

bool TResultsFile::Continue(const QString &path, TExamModel &restored, std::string &error)
{
    const QFileInfo info(path);
    const QString refused =
        QStringLiteral("Нельзя продолжить обследование: %1\n").arg(QDir::toNativeSeparators(path));
    if (!info.fileName().endsWith(PartialSuffix) || info.fileName() == PartialSuffix) {
        error = (refused + QStringLiteral("это не незаконченная запись (*%1)").arg(PartialSuffix))
                    .toStdString();
        return false;
    }
    const QString stem = info.fileName().chopped(PartialSuffix.size());
    const QString final = info.dir().filePath(FinalName(stem));
    // A finished record whose unfinished copy could not be removed: going on would overwrite it.
    if (QFileInfo::exists(final)) {
        error = (refused + QStringLiteral("законченная запись этого обследования уже есть: %1")
                               .arg(QDir::toNativeSeparators(final)))
                    .toStdString();
        return false;
    }
    ResultsCsv::TRecord record = ReadRecord(path);
    if (!record.Faults.empty()) {
        error = refused.toStdString() + Resource::Described(record.Faults);
        return false;
    }
    Folder = info.absolutePath();
    Stem = stem;
    Finished = false;
    Continued = true;
    Csv = record.Text;
    CsvRows = record.Model.StatementsLeft();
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
    if (Continued) {
        // Opened for appending, the file keeps what it holds until the first atomic rewrite.
        QFile file(Path());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            error = Failure(Path(), file.errorString());
            return false;
        }
        return true;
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
        for (int n = 2; folder.exists(FinalName(stem)) || folder.exists(PartialName(stem)); ++n) {
            stem = base + QLatin1Char('-') + QString::number(n);
        }
        Stem = stem;
    }
    // Only proves that the file can be made and written: the copy flushed to disk follows with
    // the first Advance, once statement 1 is on screen. Until then the file holds no answer.
    const QString path = Path();
    QFile file(path);
    ResultsCsv::Append(model, Csv, CsvRows);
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
    if (!Write(FinalName(stem), model, error)) {
        return false;
    }
    Finished = true;
    QFile::remove(PartialName(stem));
    return true;
}

bool TResultsFile::Write(const QString &path, const TExamModel &model, std::string &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = Failure(path, file.errorString());
        return false;
    }
    file.setPermissions(OwnerOnly);
    ResultsCsv::Append(model, Csv, CsvRows);
    if (file.write(Csv) != Csv.size() || !file.commit()) {
        error = Failure(path, file.errorString());
        return false;
    }
    return true;
}
