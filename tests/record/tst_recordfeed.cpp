/*
 * Checks what a results file hands to the feed set on it, in which order, and that the bytes are
 * on disk by then. A fake feed notes each hand-over and at that moment compares the bytes with
 * those of the file in the folder. The tests take an examination through its steps and Close, then
 * compare the noted sequence with the expected one. One mutex guards the notes, so hand-overs may
 * come from another thread than the test's.
 */
#include "RecordFixture.h"
#include "ResultsFile.h"
#include "ResultsFileSteps.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// A keeper beside the disk that notes what it was handed, and what was on disk at that moment.
class TNotingFeed : public TRecordFeed
{
public:
    struct THanded
    {
        QString What; // "version", "final" or the copy's suffix
        QByteArray Bytes;
        bool OnDisk = false; // the same bytes were in the file already
    };

    explicit TNotingFeed(QString folder) : Folder(std::move(folder)) {}

    // The file is looked up by pattern and the first match taken, so the folder must hold a single
    // record, under its partial or its finished name.
    void Hand(const QByteArray &bytes, bool final) override
    {
        const std::lock_guard guard(Lock);
        const QString name = QDir(Folder).entryList({u"*.csv"_s, u"*.csv.partial"_s}).value(0);
        Handed.push_back({final ? u"final"_s : u"version"_s, bytes,
                          Contents(QDir(Folder).filePath(name)) == bytes});
    }
    // Copies are found by suffix alone. The id is noted only here, so SeenIds has one entry for
    // each copy and none for versions.
    void HandCopy(const QString &examinationId, const QString &suffix,
                  const QByteArray &bytes) override
    {
        const std::lock_guard guard(Lock);
        const QString name = QDir(Folder).entryList({u"*"_s + suffix}).value(0);
        Handed.push_back({suffix, bytes, Contents(QDir(Folder).filePath(name)) == bytes});
        Ids.push_back(examinationId);
    }
    void Drain(std::chrono::milliseconds /*wait*/) override {}
    QString Untold() const override { return {}; }

    // Gives a copy made under the lock, so a test can walk it while more is handed over.
    std::vector<THanded> Seen()
    {
        const std::lock_guard guard(Lock);
        return Handed;
    }
    std::vector<QString> SeenIds()
    {
        const std::lock_guard guard(Lock);
        return Ids;
    }

private:
    const QString Folder;
    std::mutex Lock;
    std::vector<THanded> Handed;
    std::vector<QString> Ids;
};

// The maker ignores the examination and gives these fixed bytes, captured by value because it runs
// after this call has returned. Empty bytes stand for nothing to make.
TCopyMaker Maker(const QString &suffix, const QByteArray &bytes, bool stored)
{
    return {
        suffix, u"копию"_s,
        [bytes](const TExamModel &, const TProvenance &) { return TOutcome<QByteArray>(bytes); },
        stored};
}

QStringList WhatWasHanded(const std::vector<TNotingFeed::THanded> &handed)
{
    QStringList what;
    for (const TNotingFeed::THanded &one : handed) {
        what << one.What;
    }
    return what;
}

} // namespace

class TestRecordFeed : public QObject
{
    Q_OBJECT

private slots:
    void feed_getsEachVersionOnceOnDiskThenTheStoredCopies();
    void storedCopy_thatFailedIsHandedOnceWrittenAtClose();
};

void TestRecordFeed::feed_getsEachVersionOnceOnDiskThenTheStoredCopies()
{
    QTemporaryDir dir;
    // One copy for the store, one only for the folder, and one for the store with nothing to
    // make for this examination.
    TResultsFile results(dir.path(), TestProvenance(), QString(),
                         {Maker(u".local.txt"_s, "local", false),
                          Maker(u".kept.txt"_s, "kept", true),
                          Maker(u".none.txt"_s, QByteArray(), true)});
    const auto feed = std::make_shared<TNotingFeed>(dir.path());
    // Set before Begin, or the first version would go unnoted.
    results.Feed(feed);
    QVERIFY(Begin(results));
    QVERIFY(Advance(results, 1));
    QVERIFY(Finish(results));
    QCOMPARE(results.Close(), std::string());

    const std::vector<TNotingFeed::THanded> handed = feed->Seen();
    // Begin and Advance account for the two versions, Finish for the final. The local copy is
    // absent as it is not stored, the third as it has no bytes.
    QCOMPARE(WhatWasHanded(handed),
             QStringList({u"version"_s, u"version"_s, u"final"_s, u".kept.txt"_s}));
    for (const TNotingFeed::THanded &one : handed) {
        QVERIFY2(one.OnDisk, qPrintable(one.What + u" was handed before it was on disk"_s));
    }
    QCOMPARE(handed.back().Bytes, QByteArray("kept"));
    QCOMPARE(feed->SeenIds(), std::vector<QString>{u"0f8c2d4e-7a51-4b3c-9e26-d1a5f0b7c813"_s});
}

void TestRecordFeed::storedCopy_thatFailedIsHandedOnceWrittenAtClose()
{
    QTemporaryDir dir;
    TResultsFile results(dir.path(), TestProvenance(), QString(),
                         {Maker(u".kept.txt"_s, "kept", true)});
    const auto feed = std::make_shared<TNotingFeed>(dir.path());
    results.Feed(feed);
    QVERIFY(Begin(results));
    // A folder where the copy goes: it cannot be written until the folder is gone.
    const QString copy = dir.filePath(u"20261222-090507_A-17.kept.txt"_s);
    // The name must equal the record's stem plus the suffix, or the folder would block nothing.
    QVERIFY(QDir().mkdir(copy));
    QVERIFY(Finish(results));
    // Finish succeeds without the copy, and what is not on disk is not handed over.
    QCOMPARE(WhatWasHanded(feed->Seen()), QStringList({u"version"_s, u"final"_s}));

    QVERIFY(QDir().rmdir(copy));
    QCOMPARE(results.Close(), std::string());
    const std::vector<TNotingFeed::THanded> handed = feed->Seen();
    // Close adds the copy alone: neither the version nor the final is handed a second time.
    QCOMPARE(WhatWasHanded(handed), QStringList({u"version"_s, u"final"_s, u".kept.txt"_s}));
    QVERIFY(handed.back().OnDisk);
}

QTEST_GUILESS_MAIN(TestRecordFeed)
#include "tst_recordfeed.moc"
