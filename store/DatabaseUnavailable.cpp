/*
 * Answers for TDatabase in a build that cannot reach a server: each method that would need one
 * returns the same failure, Broken says true and Socket gives -1, so callers compile unchanged and
 * meet the trouble on their usual failure path.
 */
#include "Database.h"

// A build without libpq: the store is named, but cannot be reached from here.
namespace {

TFailure Unavailable()
{
    return TFailure(QStringLiteral(
        "эта сборка программы не работает с базой данных лаборатории: записи остаются в папке"));
}

} // namespace

// Open here never makes a connection, so there is none to close.
void TDatabase::TFree::operator()(pg_conn * /*connection*/) const {}

TDatabase::TDatabase(pg_conn *connection) : Connection(connection) {}
TDatabase::TDatabase(TDatabase &&) noexcept = default;
TDatabase &TDatabase::operator=(TDatabase &&) noexcept = default;
TDatabase::~TDatabase() = default;

TFailures TDatabase::Check(const QString & /*conninfo*/)
{
    return {Unavailable()};
}

TOutcome<TDatabase> TDatabase::Open(const QString & /*conninfo*/, int /*connectSeconds*/)
{
    return Unavailable();
}

bool TDatabase::Broken() const
{
    return true;
}

TOutcome<TDatabase::TRows> TDatabase::Query(const QString & /*sql*/,
                                            const std::vector<TValue> & /*values*/)
{
    return Unavailable();
}

TFailures TDatabase::Run(const QString & /*sql*/, const std::vector<TValue> & /*values*/)
{
    return {Unavailable()};
}

TFailures TDatabase::Listen(const char * /*channel*/)
{
    return {Unavailable()};
}

int TDatabase::Socket() const
{
    // A descriptor is never negative, so -1 cannot pass for a socket.
    return -1;
}

TOutcome<QStringList> TDatabase::Notices()
{
    return Unavailable();
}
