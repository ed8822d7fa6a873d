/*
 * Decides from the command line and the settings what the program is to do, and loads the files it
 * needs for that. The constructor first reads all arguments, then checks the settings, then takes
 * up the database, the statements and the scale key in that order. The first problem ends the
 * work: What then holds the action and Why the text for the user. Statements and StatementsSource
 * afterwards give either the loaded file or the built-in statements, depending on FromFile.
 */
#include "CommandLine.h"

#include "Database.h"
#include "OptionValue.h"
#include "Provenance.h"
#include "Resource.h"

#include <QFileInfo>
#include <optional>

namespace {

// The options that take a value, spelled once for matching; the refusals about the results folder,
// the record to resume and the database use the same constants.
const QString StatementsOption = QStringLiteral("--statements");
const QString ResultsOption = QStringLiteral("--results-dir");
const QString ResumeOption = QStringLiteral("--resume");
const QString ScalesOption = QStringLiteral("--scales");
const QString DatabaseOption = QStringLiteral("--database");

// A file as a refusal names it: with the line of the settings that gave it, if they did.
QString Named(const QString &path, const QString &setIn)
{
    // A path from the command line comes with an empty setIn and is shown alone.
    return setIn.isEmpty() ? path : QStringLiteral("%1 (задан в %2)").arg(path, setIn);
}

} // namespace

// The members start from the settings, with defaultResults standing in when they give no results
// folder; the loop then overrides them from the arguments.
TCommandLine::TCommandLine(const QStringList &arguments, const QString &defaultResults,
                           const TSettings &settings)
    : AtStation(settings.Station()), InLargePrint(settings.LargePrint()),
      ReadingAloud(settings.ReadAloud()),
      Results(settings.ResultsDir() ? settings.ResultsDir()->Text : defaultResults)
{
    // Held back until the loop is done: nothing is loaded when a later argument asks for help or
    // is wrong, and an empty optional afterwards means that the settings decide.
    std::optional<QString> statements;
    std::optional<QString> scales;
    std::optional<QString> database;
    bool optionsEnd = false;
    // Starts at 1 because the first argument is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        QString missing;
        // No positional arguments are taken, so a bare "-" and anything after "--" are refused,
        // even a valid option name.
        if (optionsEnd || !argument.startsWith(QLatin1Char('-')) || argument == u"-") {
            Misused(QStringLiteral("лишний аргумент «%1»").arg(argument));
            return;
        }
        if (argument == u"--") {
            optionsEnd = true;
        } else if (argument == u"--help" || argument == u"-h") {
            // Returns at once, before the settings' faults are looked at, so help and the version
            // can be shown even with a broken settings file. An error earlier on the line still
            // wins: an unknown parameter before --help is reported as misuse.
            What = TAction::ShowHelp;
            return;
        } else if (argument == u"--version") {
            What = TAction::ShowVersion;
            return;
        } else if (argument == u"--station") {
            AtStation = true;
        } else if (argument == u"--large-print") {
            InLargePrint = true;
        } else if (argument == u"--read-aloud") {
            ReadingAloud = true;
        } else if (const auto file = OptionValue(StatementsOption, arguments, i, missing)) {
            // A plain assignment, so when an option is repeated its last value counts.
            statements = file;
        } else if (const auto key = OptionValue(ScalesOption, arguments, i, missing)) {
            scales = key;
        } else if (const auto conninfo = OptionValue(DatabaseOption, arguments, i, missing)) {
            database = conninfo;
        } else if (const auto folder = OptionValue(ResultsOption, arguments, i, missing)) {
            Results = *folder;
        } else if (const auto record = OptionValue(ResumeOption, arguments, i, missing)) {
            // Tells an empty name that was given from a value that is absent; the latter is left
            // to the check on missing below, which has its own message.
            if (record->isEmpty() && missing.isEmpty()) {
                Misused(QStringLiteral("пустое имя файла после %1").arg(ResumeOption));
                return;
            }
            Resume = *record;
        } else {
            Misused(QStringLiteral("неизвестный параметр «%1»").arg(argument));
            return;
        }
        // One check serves all the options with a value. It must come before the next turn, where
        // missing starts empty again.
        if (!missing.isEmpty()) {
            Misused(QStringLiteral("после %1 нужно значение").arg(missing));
            return;
        }
    }
    // Comes after the loop so that help, the version and errors on the command line go first, but
    // before any value from the settings is used to load something.
    if (!settings.Faults().empty()) {
        Misused(settings.FaultLines());
        return;
    }
    if (Results.isEmpty()) {
        Misused(QStringLiteral("пустое имя папки после %1").arg(ResultsOption));
        return;
    }
    // The command line's value replaces the one from the settings, which is then not even checked.
    // The empty second argument marks it as coming from the command line.
    if (database) {
        UseDatabase(*database, {});
    } else if (const auto &set = settings.Database()) {
        UseDatabase(set->Text, settings.Where(*set));
    }
    // The loading methods return nothing and report failure through What. Going on after one could
    // overwrite Why with a later problem and hide the first.
    if (What != TAction::Run) {
        return;
    }
    // The statements must be in place before the scale key is loaded, because the key's checksum
    // is compared with that of the statements in use.
    if (statements) {
        LoadStatements(*statements, {});
    } else if (const auto &set = settings.Statements()) {
        LoadStatements(set->Text, settings.Where(*set));
    }
    // Without this stop a key made for the refused statements would be compared with the built-in
    // ones and reported as a mismatch.
    if (What != TAction::Run) {
        return;
    }
    if (scales) {
        LoadScaleKey(*scales, {});
    } else if (const auto &set = settings.Scales()) {
        LoadScaleKey(set->Text, settings.Where(*set));
    }
}

// The one arg call fills all the places in a single pass, so a path that itself contains "%2" is
// left as it is; %3 appears twice and both are filled. The constructor has no branch for --export,
// --score, --db-setup or --db-import and would call them unknown, so they have to be picked out
// before it runs.
QString TCommandLine::HelpText(const QString &defaultResults, const QString &settingsPath)
{
    return QStringLiteral(
               "Использование: tirvane [ПАРАМЕТР]...\n"
               "Проводит обследование опросником из %3 утверждений на рабочем месте,\n"
               "закрытом для всего остального, и записывает каждый ответ и время ответа.\n"
               "\n"
               "  --statements ФАЙЛ    утверждения лицензированного опросника вместо\n"
               "                       встроенных: %3 строки в кодировке UTF-8,\n"
               "                       по утверждению в строке\n"
               "  --scales ФАЙЛ        ключ шкал: по окончании обследования рядом с записью\n"
               "                       появляются баллы (.scores.csv) и отчёт (.report.pdf,\n"
               "                       .report.png)\n"
               "  --results-dir ПАПКА  папка для записей обследований\n"
               "                       (по умолчанию %1)\n"
               "  --resume ФАЙЛ        продолжить прерванное обследование по его\n"
               "                       незаконченной записи (*.csv.partial)\n"
               "  --large-print        крупный шрифт: утверждения, инструкция и кнопки\n"
               "                       ответов примерно вдвое крупнее\n"
               "  --station            так программу запускают сеансы рабочего места\n"
               "                       (tirvane-session, tirvane-cage-session)\n"
               "  --read-aloud         читать вслух инструкцию, пример и каждое утверждение;\n"
               "                       клавиша F2 повторяет утверждение\n"
               "  --export ТАБЛИЦА ФАЙЛ_ИЛИ_ПАПКА...\n"
               "                       свести записи обследований в одну таблицу (.csv,\n"
               "                       .xlsx или .sav) без окна и выйти; с ним же\n"
               "                       --recursive, --include-partial, --allow-mixed,\n"
               "                       --without-names (без фамилий и путей к записям),\n"
               "                       --long (строка на утверждение), --statements,\n"
               "                       --scales, --database (записи из базы данных\n"
               "                       лаборатории вместо папок); код выхода 0 — взяты\n"
               "                       все записи,\n"
               "                       1 — часть пропущена, 2 — ничего не записано,\n"
               "                       3 — таблица не записана: не взята ни одна запись\n"
               "                       или её не удалось записать\n"
               "  --score КЛЮЧ ЗАПИСЬ|ПАПКА...\n"
               "                       подсчитать баллы законченных записей по ключу шкал\n"
               "                       без окна: баллы и отчёт сохраняются рядом с каждой\n"
               "                       записью, на экран выводится строка о каждой;\n"
               "                       с --database баллы сохраняются и в базе данных\n"
               "                       лаборатории (код выхода 3 — она недоступна)\n"
               "  --database СТРОКА    передавать записи и в базу данных лаборатории\n"
               "                       (строка подключения libpq или service=ИМЯ, без пароля)\n"
               "  --db-setup СТРОКА    создать или обновить схему и роли базы данных\n"
               "                       лаборатории и выйти\n"
               "  --db-import СТРОКА ФАЙЛ_ИЛИ_ПАПКА...\n"
               "                       загрузить записи из папок в базу данных лаборатории\n"
               "                       и выйти; коды выхода те же, что у --export\n"
               "  -h, --help           показать эту справку и выйти\n"
               "      --version        показать версию программы и выйти\n"
               "\n"
               "Настройки для всех пользователей компьютера: %2\n"
               "Строки вида «ключ = значение» с ключами results-dir, statements, scales,\n"
               "database, station, large-print и read-aloud (true или false);\n"
               "параметры командной строки важнее.\n"
               "\n"
               "Esc на заключительном экране закрывает программу.\n"
               "\n"
               "Код выхода: 0 — программа закрыта как обычно, 1 — нет дисплея для окна,\n"
               "2 — неверные параметры или настройки, файл утверждений, ключ шкал или\n"
               "запись для --resume не приняты, 3 — Tirvane уже запущена на этом экране.\n"
               "Для --score: 0 — оценены все записи, 1 — не все, 2 — ключ не принят.\n")
        .arg(defaultResults, settingsPath, QString::number(Resource::StatementCount));
}

// Only records the outcome; the constructor has to return by itself after calling it. Misuse
// stands for wrong arguments or settings, while a file whose content is not accepted gives Refuse.
void TCommandLine::Misused(const QString &why)
{
    What = TAction::Misuse;
    Why = why;
}

// On success FromFile, Source and Licensed change together, since the accessors below choose by
// FromFile alone. Source keeps the file's name without its folder. On failure none of the three is
// touched.
void TCommandLine::LoadStatements(const QString &path, const QString &setIn)
{
    TOutcome<Resource::TStatements> file = Resource::LoadStatements(path);
    if (file) {
        FromFile = true;
        Source = QFileInfo(path).fileName();
        Licensed = std::move(file.Value());
        return;
    }
    What = TAction::Refuse;
    Why = QStringLiteral("Файл утверждений не принят: %1\n%2\nИсправьте файл и запустите "
                         "программу снова.")
              .arg(Named(path, setIn), Failures::Described(file.Failures()));
}

void TCommandLine::LoadScaleKey(const QString &path, const QString &setIn)
{
    TOutcome<Scoring::TScaleKey> file = Scoring::LoadScaleKey(path);
    // Taken of whatever Statements returns now, so loading other statements after this call would
    // leave the key unchecked against them.
    const QString checksum = TProvenance::StatementsChecksum(Statements());
    // A key that names no statements is accepted without comparison. A mismatch is turned into a
    // failure of the same kind as a reading fault, so that both leave through the refusal below;
    // its message is built from the key before the assignment replaces it.
    if (file && !file->StatementsSha256.isEmpty() && file->StatementsSha256 != checksum) {
        file = TFailure{QStringLiteral("Ключ составлен для других утверждений (контрольная сумма "
                                       "%1), чем загружены сейчас (контрольная сумма %2): нужны "
                                       "утверждения, для которых он составлен (--statements).")
                            .arg(file->StatementsSha256, checksum)};
    }
    if (file) {
        Key = std::move(file.Value());
        return;
    }
    What = TAction::Refuse;
    Why = QStringLiteral("Ключ шкал не принят: %1\n%2\nИсправьте файл и запустите программу снова.")
              .arg(Named(path, setIn), Failures::Described(file.Failures()));
}

// Keeps the connection string only when the check finds no fault. A fault counts as misuse, not as
// a refused file, and is put on one line after the option or the settings line it came from.
void TCommandLine::UseDatabase(const QString &conninfo, const QString &setIn)
{
    const TFailures faults = TDatabase::Check(conninfo);
    if (faults.empty()) {
        DatabaseConnection = conninfo;
        return;
    }
    // The value itself is not repeated: it may hold the password.
    const QString where = setIn.isEmpty() ? DatabaseOption : setIn;
    Misused(QStringLiteral("%1: %2").arg(where, Failures::OnOneLine(faults)));
}

QString TCommandLine::StatementsSource() const
{
    return FromFile ? Source : TProvenance::BuiltInSource;
}

// Returns a reference without copying. When it refers to Licensed, it is valid only as long as
// this object lives and no other statements are loaded.
const std::vector<std::string> &TCommandLine::Statements() const
{
    return FromFile ? Licensed : Resource::Statements();
}
