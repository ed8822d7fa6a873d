#pragma once

#include "Database.h"
#include "ExamSource.h"

#include <mutex>
#include <vector>

class QThread;
class TStoreScanner;

// The examinations of the lab's PostgreSQL store, read as a psychologist's account reads them.
// Listed on a thread of the source's own over a connection that hears of every change from the
// server itself (LISTEN), never by asking again and again; examinations are read and corrections
// written over further connections, one for each thread that asks at once.
class TStoreSource : public TExamSource
{
    Q_OBJECT

public:
    static constexpr int DefaultRetryMs = 2000;

    // conninfo: a libpq connection string, URI or "service=NAME", without a password (see
    // TDatabase::Check). indexFile: where the rows are kept between runs; empty for nowhere.
    TStoreSource(const QString &conninfo, const QString &indexFile, int retryMs = DefaultRetryMs,
                 QObject *parent = nullptr);
    ~TStoreSource() override;

    void Start() override;
    void SetKey(std::shared_ptr<const Scoring::TScaleKey> key) override;
    void Recheck() override;
    TOpenedExam Open(const QString &path) const override;
    QString Correct(const QString &path, const CorrectionsCsv::TCorrection &correction) override;
    TOutcome<QByteArray> Bytes(const QString &path) const override;
    QString Corrected(const QString &path, TExamModel &model) const override;
    bool InFiles() const override { return false; }

    const QString &Conninfo() const { return Connection; }

private:
    // A connection of the pool's, or a new one.
    TOutcome<TDatabase> Take() const;
    void Give(TDatabase database) const;

    const QString Connection;
    QThread *Thread;
    TStoreScanner *Scanner; // lives on Thread
    mutable std::mutex PoolLock;
    mutable std::vector<TDatabase> Pool;
};
