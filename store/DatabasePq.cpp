/*
 * Carries connections, statements and notices to PostgreSQL through libpq and turns each refusal
 * into a failure with the server's own first line. Open runs Check on the connection string before
 * connecting; Run goes through Query, and Query through Select, so every statement's status is
 * judged in one place. Listen subscribes, Socket gives the caller something to wait on, and
 * Notices then collects what came in. The libpq connection and results are held by unique pointers
 * that free them on every return.
 */
#include "Database.h"

#include <libpq-fe.h>

namespace {

QString ServerSaid(const char *message)
{
    // libpq's own words, in the server's language; the first line is what went wrong.
    return QString::fromUtf8(message).trimmed().section(QLatin1Char('\n'), 0, 0);
}

TFailure ConnectionFailure(const QString &why)
{
    return TFailure(QStringLiteral("не удалось подключиться к серверу базы данных: %1").arg(why));
}

} // namespace

void TDatabase::TFree::operator()(pg_conn *connection) const
{
    PQfinish(connection);
}

TDatabase::TDatabase(pg_conn *connection) : Connection(connection) {}
// Moving leaves the source with a null Connection, which Broken and Socket both allow for.
TDatabase::TDatabase(TDatabase &&) noexcept = default;
TDatabase &TDatabase::operator=(TDatabase &&) noexcept = default;
TDatabase::~TDatabase() = default;

TFailures TDatabase::Check(const QString &conninfo)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (!options) {
        // A null error here means libpq could not even allocate its message. ServerSaid copies the
        // text, so it can be freed on the next line.
        const QString why = error ? ServerSaid(error) : QStringLiteral("не хватает памяти");
        PQfreemem(error);
        return {
            TFailure(QStringLiteral("строка подключения к базе данных не разобрана: %1").arg(why))};
    }
    bool password = false;
    for (const PQconninfoOption *option = options; option->keyword; ++option) {
        // Options that the string leaves out have a null val, and an empty one counts as no
        // password: "host=db password=" passes, "host=db password=x" is refused. A password inside
        // a URI is found too, as the parser puts it under the same keyword.
        if (qstrcmp(option->keyword, "password") == 0 && option->val && *option->val) {
            password = true;
        }
    }
    PQconninfoFree(options);
    if (password) {
        return {TFailure(QStringLiteral(
            "в строке подключения к базе данных есть пароль; его место в файле паролей libpq "
            "(~/.pgpass, на Windows %APPDATA%\\postgresql\\pgpass.conf) или в сертификате "
            "клиента, а не в настройках и не в командной строке, которые видны другим"))};
    }
    return {};
}

TOutcome<TDatabase> TDatabase::Open(const QString &conninfo, int connectSeconds)
{
    if (TFailures faults = Check(conninfo); !faults.empty()) {
        return faults;
    }
    const QByteArray dbname = conninfo.toUtf8();
    const QByteArray timeout = QByteArray::number(connectSeconds);
    // The string's own values come after the default and so win over it.
    const char *keywords[] = {"connect_timeout", "client_encoding", "dbname", nullptr};
    const char *values[] = {timeout.constData(), "UTF8", dbname.constData(), nullptr};
    // The last argument, 1, lets dbname hold a whole connection string or URI, which libpq expands
    // in place. The call blocks until connected, refused or timed out. The handle is owned at once
    // because libpq wants PQfinish even for a connection that failed.
    TDatabase database(PQconnectdbParams(keywords, values, 1));
    if (!database.Connection) {
        return ConnectionFailure(QStringLiteral("не хватает памяти"));
    }
    if (PQstatus(database.Connection.get()) != CONNECTION_OK) {
        return ConnectionFailure(ServerSaid(PQerrorMessage(database.Connection.get())));
    }
    return database;
}

bool TDatabase::Broken() const
{
    // This is the status libpq last saw and sends nothing to the server: a connection that died
    // while idle looks whole until the next statement or read fails.
    return !Connection || PQstatus(Connection.get()) != CONNECTION_OK;
}

void TDatabase::TResult::TFree::operator()(pg_result *result) const
{
    PQclear(result);
}

int TDatabase::TResult::Rows() const
{
    return PQntuples(Result.get());
}

int TDatabase::TResult::Fields() const
{
    return PQnfields(Result.get());
}

bool TDatabase::TResult::Null(int row, int field) const
{
    return PQgetisnull(Result.get(), row, field) != 0;
}

QByteArrayView TDatabase::TResult::Bytes(int row, int field) const
{
    // The view points into the result's memory and is valid only while this TResult lives; Text
    // makes a copy that may outlast it.
    return {PQgetvalue(Result.get(), row, field), PQgetlength(Result.get(), row, field)};
}

TOutcome<TDatabase::TResult> TDatabase::Select(const QString &sql,
                                               const std::vector<TValue> &values)
{
    std::vector<const char *> data;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const TValue &value : values) {
        // These pointers borrow from values, which must stay unchanged until the statement
        // returns. A null pointer is SQL's null, while an empty text still gives a non-null
        // pointer and arrives as an empty string.
        data.push_back(value.Null ? nullptr : value.Bytes.constData());
        lengths.push_back(static_cast<int>(value.Bytes.size()));
        formats.push_back(value.Binary ? 1 : 0);
    }
    const QByteArray text = sql.toUtf8();
    TResult result;
    // Without values the text may hold several statements, as a setup step does.
    result.Result.reset(values.empty()
                            ? PQexec(Connection.get(), text.constData())
                            : PQexecParams(Connection.get(), text.constData(),
                                           static_cast<int>(values.size()), nullptr, data.data(),
                                           lengths.data(), formats.data(), 0));
    // A null result comes when libpq had no memory or could not send the statement; it is treated
    // as a fatal error, and the message is then taken from the connection.
    pg_result *const made = result.Result.get();
    const ExecStatusType status = made ? PQresultStatus(made) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const QString why =
            ServerSaid(made && *PQresultErrorMessage(made) ? PQresultErrorMessage(made)
                                                           : PQerrorMessage(Connection.get()));
        return TFailure(Broken() ? QStringLiteral("соединение с базой данных лаборатории "
                                                  "прервалось: %1")
                                       .arg(why)
                                 : QStringLiteral("база данных лаборатории отказала: %1").arg(why));
    }
    return result;
}

TOutcome<TDatabase::TRows> TDatabase::Query(const QString &sql, const std::vector<TValue> &values)
{
    const TOutcome<TResult> result = Select(sql, values);
    if (!result) {
        return result.Failures();
    }
    TRows rows(static_cast<std::size_t>(result->Rows()));
    for (int row = 0; row < result->Rows(); ++row) {
        TRow &fields = rows[static_cast<std::size_t>(row)];
        fields.reserve(static_cast<std::size_t>(result->Fields()));
        for (int field = 0; field < result->Fields(); ++field) {
            if (result->Null(row, field)) {
                // A null still takes its place in the row, so field numbers keep matching the
                // statement's columns.
                fields.emplace_back();
            } else {
                fields.emplace_back(result->Text(row, field));
            }
        }
    }
    return rows;
}

TFailures TDatabase::Listen(const char *channel)
{
    // LISTEN takes a name, not a parameter, so the channel is quoted into the text. Quoting also
    // keeps its case: Exams stays Exams, where unquoted it would become exams, and the sender must
    // name it the same way.
    const std::unique_ptr<char, void (*)(void *)> quoted(
        PQescapeIdentifier(Connection.get(), channel, qstrlen(channel)), PQfreemem);
    if (!quoted) {
        return {TFailure(ServerSaid(PQerrorMessage(Connection.get())))};
    }
    return Run(QStringLiteral("LISTEN ") + QString::fromUtf8(quoted.get()));
}

int TDatabase::Socket() const
{
    return Connection ? PQsocket(Connection.get()) : -1;
}

TOutcome<QStringList> TDatabase::Notices()
{
    // PQnotifies only looks at what has already been read, so the socket's input is taken in
    // first; without this the socket would also stay readable and wake its watcher again and
    // again.
    if (PQconsumeInput(Connection.get()) == 0 || Broken()) {
        return TFailure(QStringLiteral("соединение с базой данных лаборатории прервалось: %1")
                            .arg(ServerSaid(PQerrorMessage(Connection.get()))));
    }
    QStringList payloads;
    while (PGnotify *notice = PQnotifies(Connection.get())) {
        payloads << QString::fromUtf8(notice->extra);
        PQfreemem(notice);
    }
    return payloads;
}

TFailures TDatabase::Run(const QString &sql, const std::vector<TValue> &values)
{
    TOutcome<TRows> done = Query(sql, values);
    return done ? TFailures{} : done.Failures();
}
