/*
 * The source keeps a scanner on a thread of its own, passes its signals on, and sees to it that no
 * more than one scan is queued or running. Directory changes, the periodic timer, a new key and a
 * saved correction all end in Recheck, which either starts a scan or notes that another is wanted.
 * The scanner's Ended comes back to this object's thread, so the two flags need no lock. Opening,
 * correcting and fetching single records bypass the scanner and work on the files in the caller's
 * thread.
 */
#include "FolderSource.h"

#include "CorrectionsFile.h"
#include "FolderRecord.h"
#include "FolderScanner.h"
#include "RecordFiles.h"

namespace {

// Changes seen within this long of each other are listed once.
constexpr int SettleMs = 100;

} // namespace

TFolderSource::TFolderSource(const QStringList &folders, const QString &indexFile, int recheckMs,
                             QObject *parent)
    : TExamSource(parent), Roots(folders), Scanner(new TFolderScanner(folders, indexFile))
{
    // Signals and calls between threads carry copies of their arguments through the meta-type
    // system, so these types must be known before the first one is queued.
    qRegisterMetaType<TExamRows>();
    qRegisterMetaType<std::shared_ptr<const Scoring::TScaleKey>>();
    Scanner->moveToThread(&Thread);
    // The scanner has no parent and is deleted on its own thread as that ends, which is also where
    // its index has to be closed.
    connect(&Thread, &QThread::finished, Scanner, &QObject::deleteLater);
    connect(Scanner, &TFolderScanner::RowsChanged, this, &TExamSource::RowsChanged);
    connect(Scanner, &TFolderScanner::RowsGone, this, &TExamSource::RowsGone);
    connect(Scanner, &TFolderScanner::Progress, this, &TExamSource::Progress);
    connect(Scanner, &TFolderScanner::Trouble, this, &TExamSource::Trouble);
    connect(Scanner, &TFolderScanner::FoldersFound, this, &TFolderSource::Watch);
    connect(Scanner, &TFolderScanner::Ended, this, [this] {
        Scanning = false;
        emit Listed();
        if (Again) {
            Again = false;
            Recheck();
        }
    });
    // Each change starts the timer over: changes at 0, 60 and 120 ms lead to one recheck at about
    // 220 ms.
    connect(&Watcher, &QFileSystemWatcher::directoryChanged, &Settle, qOverload<>(&QTimer::start));
    Settle.setSingleShot(true);
    Settle.setInterval(SettleMs);
    connect(&Settle, &QTimer::timeout, this, &TFolderSource::Recheck);
    Periodic.setInterval(recheckMs);
    connect(&Periodic, &QTimer::timeout, this, &TFolderSource::Recheck);
    Thread.start();
}

TFolderSource::~TFolderSource()
{
    // A long first listing is not waited for to its end.
    Scanner->Abandon();
    Thread.quit();
    // A QThread must not be destroyed while it runs, so the scanner's current step is waited for.
    Thread.wait();
}

void TFolderSource::Start()
{
    Recheck();
    // An interval of 0 means no periodic recheck, not one as often as possible.
    if (Periodic.interval() > 0) {
        Periodic.start();
    }
}

void TFolderSource::SetKey(std::shared_ptr<const Scoring::TScaleKey> key)
{
    // Queued calls run in order, so the key arrives before the scan asked for below. If a scan is
    // already running, Again brings another after it that sees the key.
    QMetaObject::invokeMethod(Scanner, "SetKey", Qt::QueuedConnection,
                              Q_ARG(std::shared_ptr<const Scoring::TScaleKey>, key));
    Recheck();
}

void TFolderSource::Recheck()
{
    if (Scanning) {
        // However many requests come during a scan, a single further scan follows it.
        Again = true;
        return;
    }
    Scanning = true;
    QMetaObject::invokeMethod(Scanner, "Scan", Qt::QueuedConnection);
}

TOpenedExam TFolderSource::Open(const QString &path) const
{
    return FolderRecord::Open(path);
}

QString TFolderSource::Correct(const QString &path, const CorrectionsCsv::TCorrection &correction)
{
    // The record is read afresh because Append needs its model; corrections are refused for a
    // damaged one. An empty result means success.
    const ResultsCsv::TRecord record = RecordFiles::Read(path);
    if (!record.Faults.empty()) {
        return QStringLiteral("Запись не прочитана: ") +
               Failures::Described({record.Faults.front()});
    }
    const std::optional<TFailure> why = CorrectionsFile::Append(path, record.Model, correction);
    Recheck();
    return why ? why->Message : QString();
}

TOutcome<QByteArray> TFolderSource::Bytes(const QString &path) const
{
    return RecordFiles::Bytes(path);
}

QString TFolderSource::Corrected(const QString &path, TExamModel &model) const
{
    const std::optional<TFailure> why = FolderRecord::Correct(path, model);
    return why ? why->Message : QString();
}

void TFolderSource::Watch(const QStringList &folders)
{
    const QStringList watched = Watcher.directories();
    // Qt warns when given an empty list, hence both checks.
    if (!watched.isEmpty()) {
        Watcher.removePaths(watched);
    }
    if (!folders.isEmpty()) {
        Watcher.addPaths(folders);
    }
}
