/*
 * Supplies fixed test data for the record format: an examination model filled up to a chosen
 * statement, the provenance to go with it, and a way to read a file back. The values are constants
 * or follow from the statement's number, so repeated calls give equal records.
 */
#pragma once

#include "ExamModel.h"
#include "Provenance.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// What a file holds, empty when it cannot be read.
inline QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A record as it stands after `left` statements, with answers and times that differ by statement.
inline TExamModel RecordAfter(int left, const std::string &code = "A-17")
{
    TExamModel m;
    m.Stage = left >= Resource::StatementCount ? stFinished : stTesting;
    m.SubjectCode = code;
    m.SubjectName = "Иванова А.Б.";
    m.SubjectSex = 1;
    m.BirthDate = TDate{1951, 11, 11};
    m.ExaminationId = "0f8c2d4e-7a51-4b3c-9e26-d1a5f0b7c813";
    m.StartedAt = {{2026, 12, 22}, {9, 5, 7, 250}, 180};
    m.CurrentStatement = left + 1;
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        m.ShownAt[static_cast<std::size_t>(n - 1)] = {
            {2026, 12, 22}, {10, static_cast<std::uint16_t>(n % 60), 0, 5}, 180};
        // With left 3, statements 1 to 3 get the answers false, true, false and 0.001 to 0.003 s.
        // Onsets are set for the later statements too.
        if (n <= left) {
            m.Responses[n] = {n % 2 == 0, n / 1000.0};
        }
    }
    if (left >= Resource::StatementCount) {
        m.FinishedAt = {{2026, 12, 22}, {10, 45, 2, 480}, 180};
    }
    return m;
}

inline TProvenance TestProvenance()
{
    return {QStringLiteral("2.01"), QStringLiteral("built-in"), QString(64, QLatin1Char('a')),
            QStringLiteral("Europe/Moscow"), QStringLiteral("station-7")};
}
