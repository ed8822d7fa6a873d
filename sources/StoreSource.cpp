#include "StoreSource.h"

#include "StoreRecord.h"
#include "StoreRecords.h"
#include "StoreScanner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>

namespace {

// The threads of sources gone that had not ended then. They may still use the program's thread
// pool, which goes once the QCoreApplication's post routines have run; so those routines wait
// for them, as long as the scanner's connect timeout and a little more. Past it a server keeps
// a statement waiting on such a thread, and the program ends without it.
constexpr int LeftThreadsWaitMs = TStoreScanner::ConnectSeconds * 1000 + 2000;
std::vector<QPointer<QThread>> LeftThreads;
bool WaitingAtEnd = false; // for the application of now

void WaitForLeftThreads()
{
    const QDeadlineTimer deadline(LeftThreadsWaitMs);
    for (const QPointer<QThread> &thread : std::as_const(LeftThreads)) {
        if (thread && thread->wait(deadline)) {
            delete thread;
        }
    }
    LeftThreads.clear();
    WaitingAtEnd = false;
}

// Thread, still running, goes on without its source until it ends or the program does.
void Leave(QThread *thread)
{
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (!WaitingAtEnd) {
        qAddPostRoutine(WaitForLeftThreads);
        WaitingAtEnd = true;
    }
    // Those that have ended since are forgotten.
    std::erase_if(LeftThreads, [](const QPointer<QThread> &left) { return left.isNull(); });
    LeftThreads.emplace_back(thread);
}

} // namespace

TStoreSource::TStoreSource(const QString &conninfo, const QString &indexFile, int retryMs,
                           QObject *parent)
    : TExamSource(parent), Connection(conninfo), Thread(new QThread),
      Scanner(new TStoreScanner(conninfo, indexFile, retryMs))
{
    qRegisterMetaType<TExamRows>();
    qRegisterMetaType<std::shared_ptr<const Scoring::TScaleKey>>();
    Scanner->moveToThread(Thread);
    connect(Thread, &QThread::finished, Scanner, &QObject::deleteLater);
    connect(Scanner, &TStoreScanner::RowsChanged, this, &TExamSource::RowsChanged);
    connect(Scanner, &TStoreScanner::RowsGone, this, &TExamSource::RowsGone);
    connect(Scanner, &TStoreScanner::Progress, this, &TExamSource::Progress);
    connect(Scanner, &TStoreScanner::Trouble, this, &TExamSource::Trouble);
    connect(Scanner, &TStoreScanner::State, this, &TExamSource::State);
    connect(Scanner, &TStoreScanner::Ended, this, &TExamSource::Listed);
    Thread->start();
}

TStoreSource::~TStoreSource()
{
    Scanner->Abandon();
    Thread->quit();
    // A connection being made to a server that does not answer is not waited for here: the
    // thread ends on its own and is then deleted, and the program waits for it at its end.
    if (Thread->wait(100)) {
        delete Thread;
    } else {
        Leave(Thread);
    }
}

void TStoreSource::Start()
{
    Recheck();
}

void TStoreSource::SetKey(std::shared_ptr<const Scoring::TScaleKey> key)
{
    QMetaObject::invokeMethod(Scanner, "SetKey", Qt::QueuedConnection,
                              Q_ARG(std::shared_ptr<const Scoring::TScaleKey>, key));
    Recheck();
}

void TStoreSource::Recheck()
{
    // Asked for again before the one asked for has begun: it lists anew all the same.
    if (!Scanner->ScanAsked.exchange(true)) {
        QMetaObject::invokeMethod(Scanner, "Scan", Qt::QueuedConnection);
    }
}

TOutcome<TDatabase> TStoreSource::Take() const
{
    {
        const std::lock_guard lock(PoolLock);
        if (!Pool.empty()) {
            TDatabase database = std::move(Pool.back());
            Pool.pop_back();
            if (!database.Broken()) {
                return database;
            }
        }
    }
    return StoreRecords::Connect(Connection);
}

void TStoreSource::Give(TDatabase database) const
{
    if (!database.Broken()) {
        const std::lock_guard lock(PoolLock);
        Pool.push_back(std::move(database));
    }
}

TOpenedExam TStoreSource::Open(const QString &path) const
{
    const QString id = StoreRecords::IdOf(path);
    TOutcome<TDatabase> database = Take();
    const TOutcome<QByteArray> bytes =
        database ? StoreRecords::Record(database.Value(), id) : database.Failures();
    const TOutcome<QHash<QString, StoreRecords::TKept>> kept =
        bytes ? StoreRecords::Corrections(database.Value(), {id}) : bytes.Failures();
    if (database) {
        Give(std::move(database.Value()));
    }
    if (!kept) {
        TOpenedExam exam;
        exam.Record.Faults = kept.Failures();
        return exam;
    }
    return StoreRecord::Open(id, *bytes, kept->value(id));
}

QString TStoreSource::Correct(const QString &path, const CorrectionsCsv::TCorrection &correction)
{
    TOutcome<TDatabase> database = Take();
    if (!database) {
        return QStringLiteral("Исправление не записано: ") +
               Failures::OnOneLine(database.Failures());
    }
    QString why = StoreRecords::Correct(database.Value(), StoreRecords::IdOf(path), correction);
    Give(std::move(database.Value()));
    return why;
}

TOutcome<QByteArray> TStoreSource::Bytes(const QString &path) const
{
    TOutcome<TDatabase> database = Take();
    if (!database) {
        return database.Failures();
    }
    TOutcome<QByteArray> bytes = StoreRecords::Record(database.Value(), StoreRecords::IdOf(path));
    Give(std::move(database.Value()));
    return bytes;
}

QString TStoreSource::Corrected(const QString &path, TExamModel &model) const
{
    const QString id = StoreRecords::IdOf(path);
    TOutcome<TDatabase> database = Take();
    const TOutcome<QHash<QString, StoreRecords::TKept>> kept =
        database ? StoreRecords::Corrections(database.Value(), {id}) : database.Failures();
    if (database) {
        Give(std::move(database.Value()));
    }
    return kept ? StoreRecords::Apply(id, kept->value(id), model)
                : Failures::OnOneLine(kept.Failures());
}
