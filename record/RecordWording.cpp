/*
 * Builds the Russian texts shown to the operator about a record: why it could not start or go on,
 * what became of the answers, and what was tidied up at the start. The functions keep no state and
 * write nothing; each turns the outcome it is given into a string. Report is the largest: it
 * collects parts in a list, and Status, with Saved beneath it, supplies the one that says where
 * the answers are. Refusals to continue share the opening made by Refused and add their reason,
 * while the Listed ones are bare phrases for a list.
 */
#include "RecordWording.h"

#include "Counted.h"
#include "RecordName.h"

#include <QDir>
#include <QStringList>

// What the program writes calls the examination «обследование», after the registration's
// «обследуемый», and its items «утверждения».
namespace RecordWording {

namespace {

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// What a file that was written whole holds.
QString Saved(int rows, const QString &path)
{
    // Either condition means there is no file to name, so the message never ends in an empty path.
    if (rows <= 0 || path.isEmpty()) {
        return QStringLiteral("Ни одного ответа на диске пока нет.");
    }
    // One row gets the singular; 12 rows give «с первого по 12-е». A count is enough to name the
    // range because rows are written in order from statement 1.
    const QString which =
        rows == 1 ? QStringLiteral("Ответ на первое утверждение сохранён")
                  : QStringLiteral("Ответы на утверждения с первого по %1-е сохранены").arg(rows);
    // Both values go into one arg call, which fills the places in a single pass: a path that
    // itself contains %1 stays as it is. Chained calls would replace inside it.
    return QStringLiteral("%1 в файле\n%2").arg(which, Native(path));
}

// Chooses by the last write first and by Final second. If the last write went through, everything
// given is in the file, and Final only decides between "all answers" and "all so far". If it
// failed, the text falls back on the last file written whole and says what became of the rest.
QString Status(const TRecordState &state)
{
    using TFinal = TRecordState::TFinal;
    if (state.LastWritten) {
        return state.Final == TFinal::Written
                   ? QStringLiteral("Все ответы сохранены в файле\n%1").arg(Native(state.SavedPath))
                   : QStringLiteral("Все ответы, данные до сих пор, сохранены в файле\n%1")
                         .arg(Native(state.SavedPath));
    }
    const QString saved = Saved(state.SavedRows, state.SavedPath);
    // The promise to write once more on closing is kept by TResultsFile::Close(), which posts the
    // newest version again whenever the last write failed. Change the two together.
    if (state.Final == TFinal::Failed) {
        return saved + QStringLiteral(
                           "\nОстальные ответы пока есть только в памяти программы. Не "
                           "закрывайте программу, пока не освободите место на диске "
                           "или не восстановите доступ к папке; затем закройте окно, и программа "
                           "запишет файл ещё раз.");
    }
    return saved + QStringLiteral("\nОтветы на остальные утверждения на диск не попали.");
}

// Ends in a line break, so callers append their reason directly and it starts a line of its own,
// in lower case.
QString Refused(const QString &path)
{
    return QStringLiteral("Нельзя продолжить обследование:\n%1\n").arg(Native(path));
}

// The statements of a record's statements_source, for the operator.
QString StatementsName(const QString &source)
{
    return source == TProvenance::BuiltInSource
               ? QStringLiteral("встроенные утверждения программы")
               : QStringLiteral("утверждения из файла «%1»").arg(source);
}

// Tests the same value as StatementsName. The two appear in one sentence, so a difference between
// them would name one set of statements and ask for the option of another.
QString NeededOption(const QString &source)
{
    return source == TProvenance::BuiltInSource
               ? QStringLiteral("без --statements")
               : QStringLiteral("с --statements и путём к файлу «%1»").arg(source);
}

} // namespace

// Needs result.Failure to be set, as it is read without a check. TResultsFile::NotStarted keeps to
// this: for a record with a new name it is reached only after a failure.
QString StartFailure(const TStoreResult &result)
{
    const QString what = result.FolderFailed
                             ? QStringLiteral("Не удалось создать папку для результатов:")
                             : QStringLiteral("Не удалось создать файл результатов:");
    // Chosen by the same flag as the sentence above, so that the advice fits what failed: a wrong
    // path is worth checking only when the folder could not be made.
    const QString todo =
        result.FolderFailed
            ? QStringLiteral("Проверьте, что путь к папке верен, в неё можно записывать и на "
                             "диске есть место, затем нажмите F1 снова.")
            : QStringLiteral("Освободите место на диске или проверьте права на папку, затем "
                             "нажмите F1 снова.");
    // What the failure cost in answers the examination adds: it alone knows of them.
    return QStringLiteral("%1\n%2\nПричина: %3.\n\nОбследование не начато. %4")
        .arg(what, Native(result.Path), result.Failure->Message, todo);
}

// For a record taken up again whose first version could not be written. Unlike StartFailure it can
// point to answers already on disk, those given before the break.
QString ContinueFailure(const TFailure &failure)
{
    return QStringLiteral(
               "Не удалось продолжить запись обследования в файл\n%1\nПричина: %2.\n\n"
               "Обследование не продолжено; ответы, данные до перерыва, остались в этом файле. "
               "Освободите место на диске или проверьте права на папку, затем нажмите "
               "F1 снова.")
        .arg(Native(failure.Path), failure.Message);
}

// The write itself succeeded here, only in another folder: left names the folder given up and the
// reason, path the file now in use. The operator is asked for F1 again because the test was held
// back to show this.
QString ContinuedInFallback(const TFailure &left, const QString &path)
{
    return QStringLiteral("Папку для результатов\n%1\nиспользовать не удалось (%2), поэтому "
                          "запись обследования продолжена в резервной папке:\n%3\nВсе ответы, "
                          "данные до перерыва, перенесены туда.\n\nНажмите F1, чтобы продолжить "
                          "обследование.")
        .arg(Native(left.Path), left.Message, Native(path));
}

QString Report(const TRecordState &state)
{
    using TFinal = TRecordState::TFinal;
    QStringList copyFailures;
    // Copies are made only after the final version is written, so before that, or when it failed,
    // there is nothing to tell about them.
    if (state.Final == TFinal::Written) {
        for (const TCopyOutcome &copy : state.Copies) {
            if (copy.Failure) {
                copyFailures << QStringLiteral("Не удалось записать %1:\n%2\nПричина: %3.\nФайл "
                                               "результатов от этого не пострадал; при закрытии "
                                               "окна программа попробует записать копию ещё "
                                               "раз.")
                                    .arg(copy.What, Native(copy.Path), copy.Failure->Message);
            }
        }
    }
    // A file held open by another program for a while is no failure once the next write went
    // through.
    const int failures = state.Failures + (state.LastWritten ? 0 : state.HeldFailures);
    // With Failures 1 and HeldFailures 2 the count is 1 if the last write went through and 3 if it
    // did not. Moving to the fallback folder is reported even when every write succeeded.
    // TResultsFile::Report() relies on the empty result to tell whether a separator is needed
    // before its own addition.
    if (!state.Left && failures == 0 && state.Final != TFinal::Failed && copyFailures.isEmpty()) {
        return {};
    }
    // What became of the answers first, then how it came to that.
    QStringList parts;
    if (state.Left) {
        parts << QStringLiteral("Папку для результатов\n%1\nиспользовать не удалось (%2), "
                                "поэтому запись продолжена в резервной папке\n%3")
                     .arg(Native(state.Left->Path), state.Left->Message,
                          Native(state.FallbackFolder));
    }
    // FinalFailure is read without a check: TResultsFile::Deliver() sets it before it sets Final
    // to Failed, and that order must stay.
    if (state.Final == TFinal::Failed) {
        parts << QStringLiteral("Итоговый файл результатов записать не удалось:\n%1\nПричина: "
                                "%2.")
                     .arg(Native(state.FinalFailure->Path), state.FinalFailure->Message);
    }
    // Status is added whatever the case, so a report that is not empty always says where the
    // answers are.
    parts << copyFailures << Status(state);
    // Counts versions written during the test. A failed final version is not among them, having
    // its own part above.
    if (failures > 0) {
        parts << QStringLiteral("Во время обследования записать результаты не удалось: %1 "
                                "(причина: %2).")
                     .arg(Resource::Counted(failures, "неудачная попытка", "неудачные попытки",
                                            "неудачных попыток"),
                          state.LastFailure ? state.LastFailure->Message : QString());
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString Finished(const RecordFolder::TFinished &finished)
{
    // The count follows «копии» and so stands in the genitive, where the forms for few and for
    // many are the same word.
    const auto records = [](int count) {
        return Resource::Counted(count, "записи", "записей", "записей");
    };
    // Each kind of work adds a clause only when its count is above zero. The clauses are joined
    // with semicolons into one sentence, so they carry no capital or full stop of their own.
    QStringList done;
    if (finished.Copied > 0) {
        done << QStringLiteral("созданы недостающие копии %1").arg(records(finished.Copied));
    }
    if (finished.Retired > 0) {
        done << Resource::Counted(
            finished.Retired,
            "незаконченная запись, продолженная в резервной папке, больше не предлагается",
            "незаконченные записи, продолженные в резервной папке, больше не "
            "предлагаются",
            "незаконченных записей, продолженных в резервной папке, больше не "
            "предлагаются");
    }
    if (finished.Noted > 0) {
        done << Resource::Counted(finished.Noted,
                                  "записка о том, где продолжена перенесённая запись, дописана",
                                  "записки о том, где продолжены перенесённые записи, дописаны",
                                  "записок о том, где продолжены перенесённые записи, дописаны");
    }
    if (finished.Removed > 0) {
        done << Resource::Counted(finished.Removed, "временный файл прерванной записи удалён",
                                  "временных файла прерванной записи удалены",
                                  "временных файлов прерванной записи удалены");
    }
    QString text;
    if (!done.isEmpty()) {
        text =
            QStringLiteral("Прерванная работа завершена: %1.").arg(done.join(QStringLiteral("; ")));
    }
    // Failures form a second sentence, with a space before it only if the first is there. With
    // every count at zero the text stays empty.
    if (finished.Failed > 0) {
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) +
                QStringLiteral("Не удалось создать копии %1 (%2).")
                    .arg(records(finished.Failed), finished.Failure);
    }
    return text;
}

QString NotUnfinished(const QString &path)
{
    // The ending is taken from RecordName with an empty stem instead of being spelled out here, so
    // it follows the naming rule if that changes.
    return Refused(path) +
           QStringLiteral("это не файл незаконченного обследования: имя такого файла "
                          "кончается на «%1»")
               .arg(RecordName::Partial(QString()));
}

QString FinishedBeside(const QString &path, const QString &final)
{
    return Refused(path) +
           QStringLiteral("законченная запись этого обследования уже есть: %1").arg(Native(final));
}

// TResultsFile::Continue() comes here only after trying the lock several times with short pauses,
// so a station that merely glanced at it does not cause this refusal.
QString HeldElsewhere(const QString &path)
{
    return Refused(path) +
           QStringLiteral("обследование сейчас продолжается на другом компьютере или в "
                          "другом окне программы: пока там идёт запись, продолжить его здесь "
                          "нельзя");
}

// For an examination that went on in another file and is still unfinished there; FinishedAlready
// is for one that was completed.
QString ElsewhereAlready(const QString &path, const QString &other)
{
    return Refused(path) +
           QStringLiteral("это обследование уже продолжено в другом файле: %1").arg(Native(other));
}

QString FinishedAlready(const QString &path, const QString &finished)
{
    return Refused(path) +
           QStringLiteral("это обследование уже закончено, его запись: %1").arg(Native(finished));
}

QString ListedHeldElsewhere()
{
    // As the station's operators know it.
    return QStringLiteral("продолжается на другой станции");
}

// Has no Refused opening: it stands in the list in place of what the record holds.
QString ListedElsewhereAlready(const QString &other)
{
    return QStringLiteral("продолжено в другом файле: %1").arg(Native(other));
}

QString ListedFinishedAlready(const QString &finished)
{
    return QStringLiteral("уже закончено: %1").arg(Native(finished));
}

QString Faulty(const QString &path, const TFailures &faults)
{
    return Refused(path) + Failures::Described(faults);
}

// Both sources are plain strings, so swapping them would compile and tell the operator to load
// what is already loaded. The caller compares the checksums of the statements, not these names, so
// the two may read alike.
QString OtherStatements(const QString &path, const QString &loadedSource,
                        const QString &neededSource)
{
    return Refused(path) + QStringLiteral("обследование начато с другими утверждениями, чем "
                                          "загружены сейчас (%1). Для него нужны %2: запустите "
                                          "программу %3.")
                               .arg(StatementsName(loadedSource), StatementsName(neededSource),
                                    NeededOption(neededSource));
}

} // namespace RecordWording
