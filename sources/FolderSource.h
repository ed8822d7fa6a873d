#pragma once

#include "ExamSource.h"

#include <QFileSystemWatcher>
#include <QStringList>
#include <QThread>
#include <QTimer>

class TFolderScanner;

// Examinations in results folders and their subfolders. The folders are listed on a thread of
// the source's own, again whenever the system tells of a change in one of them, and every few
// seconds besides, for network shares that tell of none.
class TFolderSource : public TExamSource
{
    Q_OBJECT

public:
    static constexpr int DefaultRecheckMs = 3000;

    // indexFile: where what was listed is kept between runs; empty for nowhere.
    explicit TFolderSource(const QStringList &folders, const QString &indexFile,
                           int recheckMs = DefaultRecheckMs, QObject *parent = nullptr);
    ~TFolderSource() override;

    void Start() override;
    void SetKey(std::shared_ptr<const Scoring::TScaleKey> key) override;
    void Recheck() override;
    TOpenedExam Open(const QString &path) const override;
    QString Correct(const QString &path, const CorrectionsCsv::TCorrection &correction) override;
    TOutcome<QByteArray> Bytes(const QString &path) const override;
    QString Corrected(const QString &path, TExamModel &model) const override;
    bool InFiles() const override { return true; }

    const QStringList &Folders() const { return Roots; }

private:
    void Watch(const QStringList &folders);

    const QStringList Roots;
    QThread Thread;
    TFolderScanner *Scanner; // lives on Thread
    QFileSystemWatcher Watcher;
    QTimer Periodic;
    QTimer Settle; // a burst of changes, listed once
    bool Scanning = false;
    bool Again = false;
};
