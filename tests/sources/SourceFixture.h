#pragma once

#include "ExamSource.h"
#include "ExamText.h"
#include "RecordFixture.h"
#include "RecordName.h"
#include "ResultsCsv.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <QTest>

// Record files as the station leaves them, for a source to list.
inline QString WriteRecord(const QString &folder, const TExamModel &model, bool finished)
{
    QDir().mkpath(folder);
    const QString stem = RecordName::Base(model.StartedAt, ExamText::SubjectCode(model));
    QString path =
        QDir(folder).filePath(finished ? RecordName::Final(stem) : RecordName::Partial(stem));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(ResultsCsv::Text(model, TestProvenance())) < 0) {
        return {};
    }
    return path;
}

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What a source has told of its examinations, by path.
class TListing : public QObject
{
public:
    explicit TListing(TExamSource &source) : Source(source), Listed(&source, &TExamSource::Listed)
    {
        connect(&source, &TExamSource::RowsChanged, this, [this](const TExamRows &rows) {
            for (const TExamRow &row : rows) {
                Rows.insert(row.Path, row);
            }
        });
        connect(&source, &TExamSource::RowsGone, this, [this](const QStringList &paths) {
            for (const QString &path : paths) {
                Rows.remove(path);
            }
        });
        connect(&source, &TExamSource::Trouble, this,
                [this](const QString &why) { Troubles << why; });
    }

    // Waits for the next listing to end.
    bool Wait()
    {
        const auto before = Listed.size();
        return Listed.size() > before || Listed.wait(10000);
    }

    TExamSource &Source;
    QSignalSpy Listed;
    QMap<QString, TExamRow> Rows;
    QStringList Troubles;
};
