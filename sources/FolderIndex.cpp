/*
 * Remembers in an SQLite file the rows and scale scores already worked out for record files, so
 * that they need not be worked out again. Each entry is stored under its record's path with a
 * stamp of sizes and modification times; the stamp is handed back with the entry, and comparing it
 * with the files is left to the caller. Rows and scores travel as QDataStream blobs, in two
 * tables, since scores also depend on the key. When no database could be opened, the connection
 * does not exist, and the reading methods return nothing while the writing ones do nothing.
 */
#include "FolderIndex.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>
#include <atomic>

namespace {

// Raised whenever what an entry holds changes: an index of another layout is made anew.
constexpr int Layout = 1;

// The number is written even when there is no value, as 0 after a false flag, so that an optional
// takes the same room in the stream either way.
QDataStream &operator<<(QDataStream &out, const std::optional<int> &value)
{
    return out << value.has_value() << qint32(value.value_or(0));
}

QDataStream &operator>>(QDataStream &in, std::optional<int> &value)
{
    bool has = false;
    qint32 number = 0;
    in >> has >> number;
    value = has ? std::optional<int>(number) : std::nullopt;
    return in;
}

// The order and widths of the fields are the format: RowOf must read them in just this order, and
// a change here calls for a higher Layout. Status is stored as its number, so reordering TStatus
// changes the meaning of stored rows too. Path and Scores are left out: the first is the table's
// key, the second has a table of its own.
QByteArray RowBytes(const TExamRow &row)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << row.Code << row.Name << qint8(row.Sex) << row.BirthDate.has_value()
        << qint32(row.BirthDate ? row.BirthDate->Year : 0)
        << qint32(row.BirthDate ? row.BirthDate->Month : 0)
        << qint32(row.BirthDate ? row.BirthDate->Day : 0) << row.Age << row.Started
        << row.StartedEpoch << row.DurationSeconds << qint32(row.Answered)
        << qint32(static_cast<int>(row.Status)) << row.Fault << row.ExaminationId
        << row.StatementsSha256 << row.Corrected << row.CorrectionsFault;
    return bytes;
}

TExamRow RowOf(const QByteArray &bytes)
{
    TExamRow row;
    QDataStream in(bytes);
    // Read through locals of the exact widths written, since the row's own fields are of other
    // types.
    qint8 sex = -1;
    bool born = false;
    qint32 year = 0, month = 0, day = 0, answered = 0, status = 0;
    in >> row.Code >> row.Name >> sex >> born >> year >> month >> day >> row.Age >> row.Started >>
        row.StartedEpoch >> row.DurationSeconds >> answered >> status >> row.Fault >>
        row.ExaminationId >> row.StatementsSha256 >> row.Corrected >> row.CorrectionsFault;
    row.Sex = sex;
    // The flag decides, not the numbers: a row without a birth date carries three zeros in their
    // place.
    if (born) {
        row.BirthDate = TDate{year, month, day};
    }
    row.Answered = answered;
    row.Status = static_cast<TExamRow::TStatus>(status);
    return row;
}

// A lone false is stored when there are no scores. An entry holding it says that the record was
// examined with this key and has none, which differs from having no entry at all.
QByteArray ScoresBytes(const std::optional<TExamRow::TScores> &scores)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << scores.has_value();
    if (scores) {
        out << scores->KeySha256 << scores->Flagged << qint32(scores->T.size());
        for (const std::optional<int> &t : scores->T) {
            out << t;
        }
    }
    return bytes;
}

std::optional<TExamRow::TScores> ScoresOf(const QByteArray &bytes)
{
    QDataStream in(bytes);
    bool has = false;
    in >> has;
    if (!has) {
        return std::nullopt;
    }
    TExamRow::TScores scores;
    qint32 count = 0;
    in >> scores.KeySha256 >> scores.Flagged >> count;
    // The count comes from the blob, so the stream's status is checked as well: the loop ends once
    // the data runs out, whatever the count says.
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        std::optional<int> t;
        in >> t;
        scores.T.push_back(t);
    }
    return scores;
}

// Reads four neighbouring columns beginning at from, in the order size, mtime, csize, cmtime. Both
// SELECTs put the path in column 0, so they pass 1 and find their blob in column 5.
TFolderIndex::TStamp StampOf(const QSqlQuery &query, int from)
{
    return {query.value(from).toLongLong(), query.value(from + 1).toLongLong(),
            query.value(from + 2).toLongLong(), query.value(from + 3).toLongLong()};
}

// Fills the first five placeholders by position. A statement using it must therefore begin with
// the path and the stamp in this order, and the caller binds the rest afterwards.
void Bind(QSqlQuery &query, const QString &path, const TFolderIndex::TStamp &stamp)
{
    query.addBindValue(path);
    query.addBindValue(stamp.Size);
    query.addBindValue(stamp.Modified);
    query.addBindValue(stamp.CorrectionsSize);
    query.addBindValue(stamp.CorrectionsModified);
}

} // namespace

TFolderIndex::TFolderIndex(const QString &file)
{
    // Qt keeps connections in a registry by name for the whole program, and adding a name again
    // replaces the earlier connection. The counter gives each index its own, and is atomic because
    // indexes may be made on different threads.
    static std::atomic<int> made{0};
    Connection = QStringLiteral("tirvane-index-%1").arg(made++);
    if (file.isEmpty()) {
        Failure = QStringLiteral("указатель записей не ведётся");
        return;
    }
    // A file that is no index of ours, or is damaged, is only a cache: it is made anew.
    if (!Open(file)) {
        // The connection goes first: it may hold the file open, and Windows does not delete an
        // open file. If the second attempt fails as well, its reason stays in Failure and the
        // index works as an empty one.
        QSqlDatabase::removeDatabase(Connection);
        QFile::remove(file);
        Failure.clear();
        if (!Open(file)) {
            QSqlDatabase::removeDatabase(Connection);
        }
    }
}

TFolderIndex::~TFolderIndex()
{
    if (QSqlDatabase::contains(Connection)) {
        // The handle used here is a temporary that ends with the statement; removeDatabase expects
        // that no handle to the connection is still alive.
        QSqlDatabase::database(Connection).close();
        QSqlDatabase::removeDatabase(Connection);
    }
}

// Empty when the system names no cache folder, which the constructor takes as a wish for no index.
QString TFolderIndex::DefaultFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return folder.isEmpty() ? QString()
                            : QDir(folder).filePath(QStringLiteral("tirvane/desk-index.sqlite"));
}

bool TFolderIndex::Open(const QString &file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
    db.setDatabaseName(file);
    // SQLite waits up to 5 seconds for a lock held by another connection before a statement fails
    // as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        Failure = QStringLiteral("указатель записей %1 не открыт: %2")
                      .arg(QDir::toNativeSeparators(file), db.lastError().text());
        return false;
    }
    QSqlQuery version(db);
    // Opening alone proves little, since SQLite reads the file only when a statement needs it.
    // This first query is what finds a file that is no database.
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        Failure = QStringLiteral("указатель записей %1 повреждён").arg(file);
        return false;
    }
    // A new file reports version 0, which differs from 1: the drops find nothing, the tables are
    // made and the version becomes 1. On the next opening the versions agree and the entries stay.
    if (version.value(0).toInt() != Layout) {
        Exec(QStringLiteral("DROP TABLE IF EXISTS records"));
        Exec(QStringLiteral("DROP TABLE IF EXISTS scores"));
    }
    return Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS records (path TEXT PRIMARY KEY, "
                               "size INTEGER, mtime INTEGER, csize INTEGER, cmtime INTEGER, "
                               "row BLOB)")) &&
           Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS scores (path TEXT, key TEXT, "
                               "size INTEGER, mtime INTEGER, csize INTEGER, cmtime INTEGER, "
                               "scores BLOB, PRIMARY KEY (path, key))")) &&
           Exec(QStringLiteral("PRAGMA user_version = %1").arg(Layout));
}

bool TFolderIndex::Exec(const QString &statement)
{
    if (!Failure.isEmpty() && !QSqlDatabase::contains(Connection)) {
        return false;
    }
    QSqlQuery query(QSqlDatabase::database(Connection));
    if (!query.exec(statement)) {
        Failure = QStringLiteral("указатель записей: ") + query.lastError().text();
        return false;
    }
    return true;
}

QHash<QString, TFolderIndex::TEntry> TFolderIndex::Entries()
{
    QHash<QString, TEntry> entries;
    if (!QSqlDatabase::contains(Connection)) {
        return entries;
    }
    QSqlQuery query(QSqlDatabase::database(Connection));
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("SELECT path, size, mtime, csize, cmtime, row FROM records"))) {
        while (query.next()) {
            TEntry entry{StampOf(query, 1), RowOf(query.value(5).toByteArray())};
            // The blob does not hold the path, so it is put back from its column.
            entry.Row.Path = query.value(0).toString();
            entries.insert(entry.Row.Path, entry);
        }
    }
    return entries;
}

QHash<QString, TFolderIndex::TScoresEntry> TFolderIndex::Scores(const QString &keySha256)
{
    QHash<QString, TScoresEntry> entries;
    if (!QSqlDatabase::contains(Connection)) {
        return entries;
    }
    QSqlQuery query(QSqlDatabase::database(Connection));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT path, size, mtime, csize, cmtime, scores FROM scores WHERE key = ?"));
    query.addBindValue(keySha256);
    if (query.exec()) {
        while (query.next()) {
            entries.insert(query.value(0).toString(),
                           {StampOf(query, 1), ScoresOf(query.value(5).toByteArray())});
        }
    }
    return entries;
}

// Groups the Puts up to Commit into one transaction. Without it SQLite commits every statement by
// itself, which is slow over many records.
void TFolderIndex::Begin()
{
    if (QSqlDatabase::contains(Connection)) {
        QSqlDatabase::database(Connection).transaction();
    }
}

void TFolderIndex::Commit()
{
    if (QSqlDatabase::contains(Connection)) {
        QSqlDatabase::database(Connection).commit();
    }
}

void TFolderIndex::Put(const QString &path, const TEntry &entry)
{
    if (!QSqlDatabase::contains(Connection)) {
        return;
    }
    QSqlQuery query(QSqlDatabase::database(Connection));
    // No columns are named, so the values follow the order of CREATE TABLE in Open. The path is
    // the primary key: an earlier row for it is replaced.
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO records VALUES (?, ?, ?, ?, ?, ?)"));
    Bind(query, path, entry.Stamp);
    query.addBindValue(RowBytes(entry.Row));
    query.exec();
}

void TFolderIndex::PutScores(const QString &path, const QString &keySha256,
                             const TScoresEntry &entry)
{
    if (!QSqlDatabase::contains(Connection)) {
        return;
    }
    QSqlQuery query(QSqlDatabase::database(Connection));
    // The columns are named here because key stands second in the table, while Bind supplies the
    // stamp straight after the path. Only the scores for the same path and key are replaced; those
    // for other keys remain.
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO scores (path, size, mtime, csize, "
                                 "cmtime, key, scores) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    Bind(query, path, entry.Stamp);
    query.addBindValue(keySha256);
    query.addBindValue(ScoresBytes(entry.Scores));
    query.exec();
}

void TFolderIndex::Forget(const QString &path)
{
    if (!QSqlDatabase::contains(Connection)) {
        return;
    }
    // Scores go for every key, not just the current one. A table's name cannot be a bound value,
    // so it is put into the text, from these two literals only.
    for (const QString &table : {QStringLiteral("records"), QStringLiteral("scores")}) {
        QSqlQuery query(QSqlDatabase::database(Connection));
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE path = ?").arg(table));
        query.addBindValue(path);
        query.exec();
    }
}
