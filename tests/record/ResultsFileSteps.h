#pragma once

#include "RecordFixture.h"
#include "ResultsFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

// The steps of an examination as the results file sees them, and what its folder holds, for the
// record's tests.

// The test started with nothing left yet; true when the file was made.
inline bool Begin(TResultsFile &results)
{
    std::string error;
    return results.Begin(RecordAfter(0), error);
}

// Hands the record over as it stands after `left` statements and waits for its outcome.
inline bool Advance(TResultsFile &results, int left, const std::string &code = "A-17")
{
    results.Advance(RecordAfter(left, code));
    results.Wait();
    return results.UpToDate();
}

inline bool Finish(TResultsFile &results)
{
    results.Finish(RecordAfter(Resource::StatementCount));
    results.Wait();
    return results.UpToDate();
}

inline QStringList Rows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList rows = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    rows.removeLast();
    return rows;
}

inline QStringList Files(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

inline QStringList CsvFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
}

inline void Touch(const QString &path, const QByteArray &bytes = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The partial file of an examination left after `left` statements, in folder.
inline QString Interrupted(const QString &folder, int left, const std::string &code = "A-17")
{
    TResultsFile results(folder, TestProvenance(), QString());
    std::string error;
    if (!results.Begin(RecordAfter(0, code), error) || !Advance(results, left, code)) {
        return {};
    }
    return results.Path();
}
