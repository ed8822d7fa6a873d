#pragma once

#include "Failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

// One connection to the lab's PostgreSQL store, used by one thread at a time. Every statement
// goes with its values as parameters, never spliced into its text.
class TDatabase
{
public:
    // A value handed to a statement: text, or bytes sent as they are (bytea).
    struct TValue
    {
        QByteArray Bytes;
        bool Binary = false;
        bool Null = false;

        static TValue Text(const QString &text) { return {text.toUtf8(), false, false}; }
        static TValue Data(const QByteArray &bytes) { return {bytes, true, false}; }
        static TValue None() { return {{}, false, true}; }
        // An array in PostgreSQL's text form, each item quoted: {"a","b"}. An id read from a
        // record on disk may hold anything, and must not split into two items.
        static TValue Array(const QStringList &items)
        {
            QStringList quoted;
            for (QString item : items) {
                item.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
                item.replace(QLatin1Char('"'), QStringLiteral("\\\""));
                quoted << QLatin1Char('"') + item + QLatin1Char('"');
            }
            return Text(QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}'));
        }
    };
    // The rows a statement gave, each field as text; nothing for SQL's null.
    using TRow = std::vector<std::optional<QString>>;
    using TRows = std::vector<TRow>;

    // The same rows as the server sent them, read in place: for a list of many, which would
    // otherwise be copied field by field. Its reading functions may be called from several
    // threads at once.
    class TResult
    {
    public:
        int Rows() const;
        int Fields() const;
        bool Null(int row, int field) const;
        // The field's bytes as the server sent them (UTF-8 text); empty for SQL's null.
        QByteArrayView Bytes(int row, int field) const;
        QString Text(int row, int field) const { return QString::fromUtf8(Bytes(row, field)); }

    private:
        friend class TDatabase;
        struct TFree
        {
            void operator()(pg_result *result) const;
        };
        std::unique_ptr<pg_result, TFree> Result;
    };

    // Connects as conninfo says (a libpq connection string, URI or "service=NAME"); waits at most
    // connectSeconds for the server when conninfo sets no connect_timeout of its own.
    static TOutcome<TDatabase> Open(const QString &conninfo, int connectSeconds = 10);
    // Refuses a connection string that cannot be read, or that holds a password, which belongs
    // in libpq's password file or a client certificate, never in a settings file or on a command
    // line that other users see.
    static TFailures Check(const QString &conninfo);

    TDatabase(TDatabase &&) noexcept;
    TDatabase &operator=(TDatabase &&) noexcept;
    ~TDatabase();

    TOutcome<TRows> Query(const QString &sql, const std::vector<TValue> &values = {});
    TOutcome<TResult> Select(const QString &sql, const std::vector<TValue> &values = {});
    // The same, for a statement that gives no rows.
    TFailures Run(const QString &sql, const std::vector<TValue> &values = {});
    // The connection broke (the server went away): it must be opened again.
    bool Broken() const;

    // From now on the server tells this connection of every notice on channel, a name of the
    // program's own.
    TFailures Listen(const char *channel);
    // The socket to wait on for notices; -1 when there is none.
    int Socket() const;
    // The payloads of the notices that have arrived, oldest first, without waiting for more;
    // a failure when the connection broke.
    TOutcome<QStringList> Notices();

private:
    explicit TDatabase(pg_conn *connection);

    struct TFree
    {
        void operator()(pg_conn *connection) const;
    };
    std::unique_ptr<pg_conn, TFree> Connection;
};
