#include "ResultsFile.h"

#include "AtomicFile.h"
#include "ResultsCsv.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int MaxCodeLength = 64;

QString FinalName(const QString &stem)
{
    return stem + QStringLiteral(".csv");
}

QString PartialName(const QString &stem)
{
    return stem + QStringLiteral(".partial.csv");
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
    if (const int failure = TAtomicFile::MakeFolder(Folder)) {
        error = Failure(Folder, TAtomicFile::Reason(failure));
        return false;
    }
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
        for (int n = 2; folder.exists(FinalName(stem)) || folder.exists(PartialName(stem)); ++n) {
            stem = base + QLatin1Char('-') + QString::number(n);
        }
        Stem = stem;
    }
    // Only proves that the file can be made and written: the copy flushed to disk follows with
    // the first Advance, once statement 1 is on screen. Until then the file holds no answer.
    const QString path = Path();
    ResultsCsv::Append(model, Csv, CsvRows);
    if (const int failure = TAtomicFile::Create(path, Csv)) {
        error = Failure(path, TAtomicFile::Reason(failure));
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
    ResultsCsv::Append(model, Csv, CsvRows);
    if (const int failure = TAtomicFile::Replace(path, Csv)) {
        error = Failure(path, TAtomicFile::Reason(failure));
        return false;
    }
    return true;
}
