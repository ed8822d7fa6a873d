#include "ScoreCommand.h"

#include "AtomicFile.h"
#include "Headless.h"
#include "Provenance.h"
#include "RecordFiles.h"
#include "RecordName.h"
#include "ResultsCsv.h"
#include "ScaleKey.h"
#include "ScoredFiles.h"
#include "SystemError.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <filesystem>

namespace ScoreCommand {

namespace {

constexpr int ExitNotAll = 1;
constexpr int ExitRefused = 2;
QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The files a key made of the record at path.
QStringList ScoredFilesOf(const QString &path, const Scoring::TScaleKey &key)
{
    const QFileInfo info(path);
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

// Scores the record at path and writes its files; what became of it, for its line.
bool ScoreOne(const QString &path, const Scoring::TScaleKey &key, QString &told)
{
    const TOutcome<QByteArray> bytes = RecordFiles::Bytes(path);
    if (!bytes) {
        told = QStringLiteral("запись не прочитана: ") + bytes.Failure().Message;
        return false;
    }
    const ResultsCsv::TRecord record = ResultsCsv::Read(*bytes);
    const TExamModel &model = record.Model;
    if (!record.Faults.empty()) {
        told = QStringLiteral("запись повреждена, не оценена: ") +
               Failures::OnOneLine(record.Faults) + RemoveStale(path, key);
        return false;
    }
    if (model.StatementsLeft() < Resource::StatementCount) {
        told = QStringLiteral("не закончена, не оценена: отвечено %1 из %2")
                   .arg(model.StatementsLeft())
                   .arg(Resource::StatementCount);
        return false;
    }
    if (!key.StatementsSha256.empty() &&
        record.StatementsSha256 != QString::fromStdString(key.StatementsSha256)) {
        told = QStringLiteral("другие утверждения, не оценена: ключ составлен для утверждений с "
                              "контрольной суммой %1, а запись сделана с %2 (%3)")
                   .arg(QString::fromStdString(key.StatementsSha256), record.StatementsSha256,
                        record.StatementsSource);
        return false;
    }
    TProvenance provenance;
    provenance.ProgramVersion = QCoreApplication::applicationVersion();
    provenance.StatementsSource = record.StatementsSource;
    provenance.StatementsSha256 = record.StatementsSha256;

    const QFileInfo info(path);
    const QString stem = info.dir().filePath(RecordName::FinalStem(info.fileName()));
    const TAtomicFile::TAccess access = TAtomicFile::AccessIn(info.absolutePath());
    QStringList written;
    for (const TCopyMaker &maker : ScoredFiles::Makers(key)) {
        const TCopyOutcome copy = WriteCopy(maker, model, provenance, stem + maker.Suffix, access);
        if (!copy.Failure.isEmpty()) {
            told = QStringLiteral("не удалось записать %1 %2: %3")
                       .arg(copy.What, Native(copy.Path), copy.Failure);
            return false;
        }
        written << QFileInfo(copy.Path).fileName();
    }
    told = QStringLiteral("готово: ") + written.join(QStringLiteral(", "));
    if (key.StatementsSha256.empty()) {
        told += QStringLiteral("; ключ не называет контрольную сумму утверждений, для которых "
                               "составлен: не проверено, что он подходит к этой записи");
    }
    return true;
}

} // namespace

bool Named(const QStringList &arguments)
{
    return arguments.size() > 1 && arguments[1] == QLatin1String("--score");
}

int Run(const QStringList &arguments, std::ostream &out, std::ostream &error)
{
    const QStringList operands = arguments.mid(2);
    if (operands.size() < 2) {
        error << "tirvane: после --score нужны файл ключа и хотя бы одна запись или папка с "
                 "записями\n"
              << Headless::HelpHint << std::endl;
        return ExitRefused;
    }
    const Scoring::TKeyFile key = Scoring::LoadScaleKey(operands.first().toStdString());
    if (!key.Faults.empty()) {
        error << "Файл ключа не принят: " << Native(operands.first()).toStdString() << '\n'
              << Resource::Described(key.Faults) << std::endl;
        return ExitRefused;
    }
    const TOutcome<QStringList> named = RecordFiles::Named(operands.mid(1), {});
    if (!named) {
        error << "tirvane: " << named.Failure().Message.toStdString() << std::endl;
        return ExitRefused;
    }
    const QStringList &records = *named;
    if (records.isEmpty()) {
        error << "Записей обследований не найдено." << std::endl;
        return ExitNotAll;
    }
    // The report's fonts and painters are Qt GUI's, drawn here on a platform that shows nothing.
    qputenv("QT_QPA_PLATFORM", TIRVANE_HEADLESS_PLATFORM);
    int argc = 1;
    char name[] = "tirvane";
    char *argv[] = {name, nullptr};
    const QGuiApplication app(argc, argv);
    int status = 0;
    for (const QString &record : records) {
        QString told;
        if (!ScoreOne(record, key.Key, told)) {
            status = ExitNotAll;
        }
        out << Native(record).toStdString() << ": " << told.toStdString() << std::endl;
    }
    return status;
}

} // namespace ScoreCommand
