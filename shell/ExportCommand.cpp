/*
 * Turns the export's command line into one StudyExport request and runs it. Run first reads the
 * options, then refuses combinations that do not go together, and only then loads the statements
 * and the scale key. Records come either from the files and folders named or, with --database,
 * from a source whose functions read the open store. That store stays open until StudyExport::Run
 * has returned, because the source reads records through it on demand. Lines of the result go to
 * out, refusals to error, and the result's status becomes the command's.
 */
#include "ExportCommand.h"

#include "Console.h"
#include "Database.h"
#include "ExportScores.h"
#include "Headless.h"
#include "OptionValue.h"
#include "StatementFile.h"
#include "StoreRecords.h"
#include "StudyExport.h"

#include <QDir>
#include <map>
#include <optional>

namespace ExportCommand {

namespace {

const QString Option = QStringLiteral("--export");
const QString StatementsOption = QStringLiteral("--statements");
const QString ScalesOption = QStringLiteral("--scales");
const QString DatabaseOption = QStringLiteral("--database");

} // namespace

bool Named(const QStringList &arguments)
{
    // The whole line is scanned, so --export may follow other options. After "--" the same word
    // would be a file name, and the scan stops there.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--") {
            return false;
        }
        // The "=" is part of the match, so that a longer option which merely begins with the same
        // letters is not taken for this one.
        if (argument == Option || argument.startsWith(Option + QLatin1Char('='))) {
            return true;
        }
    }
    return false;
}

int Run(const QStringList &arguments, std::ostream &out, std::ostream &error)
{
    StudyExport::TRequest request;
    std::optional<QString> target;
    QString statements;
    QString scales;
    QString database;
    bool optionsEnd = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        QString missing;
        // A lone "-" counts as an input, and so does everything after "--", even if it starts with
        // a dash.
        if (optionsEnd || !argument.startsWith(QLatin1Char('-')) || argument == u"-") {
            request.Inputs << argument;
        } else if (argument == u"--") {
            optionsEnd = true;
        } else if (argument == u"--recursive") {
            request.Recursive = true;
        } else if (argument == u"--include-partial") {
            request.IncludePartial = true;
        } else if (argument == u"--allow-mixed") {
            request.AllowMixed = true;
        } else if (argument == u"--without-names") {
            request.Shape.WithoutNames = true;
        } else if (argument == u"--long") {
            // OptionValue moves i onto a value given as a separate argument, so the loop does not
            // meet it again as an input.
            request.Shape.Long = true;
        } else if (const auto given = OptionValue(Option, arguments, i, missing)) {
            // An option that ends the line comes back as an empty string, so this check covers
            // both "--export" with nothing after it and "--export=".
            if (given->isEmpty()) {
                return Headless::Misused(
                    error, QStringLiteral("после %1 нужно имя файла таблицы").arg(Option));
            }
            // A second --export is refused, whereas a repeated --statements, --scales or
            // --database replaces the value before it.
            if (target) {
                return Headless::Misused(error, QStringLiteral("%1 дан дважды").arg(Option));
            }
            target = given;
        } else if (const auto given = OptionValue(StatementsOption, arguments, i, missing)) {
            if (given->isEmpty()) {
                return Headless::Misused(
                    error, QStringLiteral("после %1 нужно значение").arg(StatementsOption));
            }
            statements = *given;
        } else if (const auto given = OptionValue(DatabaseOption, arguments, i, missing)) {
            if (given->isEmpty()) {
                return Headless::Misused(
                    error, QStringLiteral("после %1 нужна строка подключения").arg(DatabaseOption));
            }
            database = *given;
        } else if (const auto given = OptionValue(ScalesOption, arguments, i, missing)) {
            if (given->isEmpty()) {
                return Headless::Misused(
                    error, QStringLiteral("после %1 нужно значение").arg(ScalesOption));
            }
            scales = *given;
        } else {
            return Headless::Misused(
                error, QStringLiteral("неизвестный параметр «%1» для %2").arg(argument, Option));
        }
    }
    if (!database.isEmpty() && !request.Inputs.isEmpty()) {
        return Headless::Misused(
            error, QStringLiteral("%1 берёт записи из базы данных: файлы и папки с ним "
                                  "не даются")
                       .arg(DatabaseOption));
    }
    // The store's records, read one at a time over one connection that lasts the export.
    std::optional<TDatabase> store;
    // An empty string can only mean that --database was not given, since an empty value was
    // refused above.
    if (!database.isEmpty()) {
        if (const TFailures faults = TDatabase::Check(database); !faults.empty()) {
            return Headless::Misused(error, Failures::OnOneLine(faults));
        }
        TOutcome<TDatabase> opened = TDatabase::Open(database);
        // Each step runs only if the one before it succeeded and otherwise passes its failures on,
        // so the single check of corrections below covers opening, listing and reading the
        // corrections.
        TOutcome<std::vector<StoreRecords::THeld>> held =
            opened ? StoreRecords::List(opened.Value()) : opened.Failures();
        TOutcome<QHash<QString, StoreRecords::TKept>> corrections =
            held ? StoreRecords::Corrections(opened.Value()) : held.Failures();
        if (!corrections) {
            error << "tirvane: " << Failures::OnOneLine(corrections.Failures()) << std::endl;
            return StudyExport::NotWritten;
        }
        // Moved out of this block's local into store, which is declared outside the block, because
        // the Read function below keeps a reference to it and is called later, from
        // StudyExport::Run.
        store = std::move(opened.Value());
        StudyExport::TSource source;
        std::map<QString, QString> ids;
        for (const StoreRecords::THeld &record : *held) {
            source.Names << record.Name;
            ids[record.Name] = record.ExaminationId;
        }
        // The names are copied into the function, as ids ends with this block. at() throws for an
        // unknown name, so Read must be asked only for those in source.Names.
        source.Read = [&store, ids](const QString &name) {
            return StoreRecords::Record(*store, ids.at(name));
        };
        // A record without corrections gets an empty TKept from value(). An empty text from Apply
        // means success and becomes nullopt; any other text becomes the failure.
        source.Correct = [kept = std::move(corrections.Value())](const QString &name,
                                                                 TExamModel &model) {
            const QString id = StoreRecords::IdOf(name);
            const QString why = StoreRecords::Apply(id, kept.value(id), model);
            return why.isEmpty() ? std::nullopt : std::optional<TFailure>(TFailure{why});
        };
        request.Source = std::move(source);
    }
    // Inputs may be empty only when the store supplies the records.
    if (request.Inputs.isEmpty() && !request.Source) {
        return Headless::Misused(error,
                                 QStringLiteral("после %1 ТАБЛИЦА нужна хотя бы одна запись или "
                                                "папка с записями")
                                     .arg(Option));
    }
    // Refused before any file is loaded, so this clash is told even if the key file is faulty too.
    if (request.Shape.Long && !scales.isEmpty()) {
        return Headless::Misused(
            error, QStringLiteral("%1 не сочетается с --long: баллы идут по строке на "
                                  "обследование, а не на утверждение")
                       .arg(ScalesOption));
    }
    request.Out = *target;

    // The built-in statements are known to each export; a file given with --statements is added
    // after them and does not replace them.
    request.KnownStatements.push_back(Resource::Statements());
    if (!statements.isEmpty()) {
        TOutcome<Resource::TStatements> file = Resource::LoadStatements(statements);
        if (!file) {
            error << "tirvane: файл утверждений не принят: " << QDir::toNativeSeparators(statements)
                  << "\n"
                  << Failures::Described(file.Failures()) << std::endl;
            // The command line was well formed but the file was not accepted, so this is Refused
            // and the help hint is not printed.
            return StudyExport::Refused;
        }
        request.KnownStatements.push_back(std::move(file.Value()));
    }
    if (!scales.isEmpty()) {
        const TOutcome<Scoring::TScaleKey> key = Scoring::LoadScaleKey(scales);
        if (!key) {
            error << "Файл ключа не принят: " << QDir::toNativeSeparators(scales) << "\n"
                  << Failures::Described(key.Failures()) << std::endl;
            return StudyExport::Refused;
        }
        // Both must come from the same key, because values are matched to columns by position: a
        // key with two scales fills the first six score columns, three for each scale. The scorer
        // holds its own copy of the key, so it outlives this block.
        request.ScoreColumns = ExportScores::Columns(*key);
        request.Scorer = ExportScores::Scorer(*key);
    }

    const StudyExport::TResult result = StudyExport::Run(request);
    for (const QString &line : result.Lines) {
        out << line << '\n';
    }
    // Flushed before a refusal is written, so that on a shared console the lines come first.
    out.flush();
    if (!result.Refusal.isEmpty()) {
        error << "tirvane: " << result.Refusal << std::endl;
    }
    return result.Status;
}

} // namespace ExportCommand
