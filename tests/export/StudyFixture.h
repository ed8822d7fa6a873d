#pragma once

#include "ExamModel.h"
#include "Provenance.h"
#include "Resource.h"
#include "ResultsCsv.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

// Records of a made-up study, written by the record's own writer: each examination's answers and
// times follow from its seed, so that a test can tell what every cell must hold.
namespace StudyFixture {

inline bool AnswerOf(int seed, int n)
{
    return (n * 7 + seed * 3) % 5 < 2;
}

inline double TimeOf(int seed, int n)
{
    return 0.5 + ((n * 37 + seed * 11) % 4000) / 1000.0 + 0.000123;
}

struct TExamination
{
    int Seed = 1;
    std::string Code = "A-1";
    std::string Name = "Иванова А.Б.";
    std::int8_t Sex = 1;
    std::optional<TDate> Birth = TDate{1990, 5, 17};
    TLocalDateTime Started{{2026, 12, 22}, {9, 5, 7, 0}, 180};
    int Answered = Resource::StatementCount;
    // Taken up again from this statement on, none when never interrupted.
    int ResumedFrom = 0;
    // Read aloud: each statement heard but every fourth, every third read again.
    bool ReadAloud = false;
    QString StatementsSha256 = TProvenance::StatementsChecksum(Resource::Statements());
    QString Source = TProvenance::BuiltInSource;
};

inline std::optional<double> SpokenOf(const TExamination &e, int n)
{
    return e.ReadAloud && n % 4 != 0 ? std::optional<double>(1.25 + n / 1000.0) : std::nullopt;
}

inline int RepeatsOf(const TExamination &e, int n)
{
    return e.ReadAloud && n % 3 == 0 ? 1 + n % 2 : 0;
}

inline std::string IdOf(int seed)
{
    return QStringLiteral("00000000-0000-4000-8000-%1")
        .arg(seed, 12, 10, QLatin1Char('0'))
        .toStdString();
}

// The i-th of a study of finished records, each of its own subject and day.
inline TExamination Numbered(int i)
{
    TExamination e;
    e.Seed = i;
    e.Code = QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')).toStdString();
    e.Started = {
        {2026, 1 + i % 12, 1 + i % 28}, {static_cast<std::uint16_t>(8 + i % 10), 0, 0, 0}, 180};
    return e;
}

// The file name its record has in a folder.
inline QString FileName(const TExamination &e)
{
    return QString::fromStdString(e.Code) + QStringLiteral(".csv");
}

// The moment each statement appeared: the start plus the times before it.
inline TExamModel ModelOf(const TExamination &e)
{
    TExamModel m;
    m.SubjectCode = e.Code;
    m.SubjectName = e.Name;
    m.SubjectSex = e.Sex;
    m.BirthDate = e.Birth;
    m.ExaminationId = IdOf(e.Seed);
    m.StartedAt = e.Started;
    m.CurrentStatement = e.Answered + 1;
    m.Stage = e.Answered == Resource::StatementCount ? stFinished : stTesting;
    double elapsed = 2.0;
    for (int n = 1; n <= e.Answered; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const auto whole = static_cast<int>(elapsed);
        const int seconds = e.Started.Time.Second + whole;
        m.ShownAt[i] = {e.Started.Date,
                        {e.Started.Time.Hour,
                         static_cast<std::uint16_t>(e.Started.Time.Minute + seconds / 60),
                         static_cast<std::uint16_t>(seconds % 60),
                         static_cast<std::uint16_t>((elapsed - whole) * 1000)},
                        e.Started.UtcOffsetMinutes};
        m.Responses[n] = {AnswerOf(e.Seed, n), TimeOf(e.Seed, n), SpokenOf(e, n), RepeatsOf(e, n)};
        if (e.ResumedFrom > 0 && n >= e.ResumedFrom) {
            m.ResumedAt[i] = TLocalDateTime{
                e.Started.Date, {e.Started.Time.Hour, 59, 0, 0}, e.Started.UtcOffsetMinutes};
        }
        elapsed += TimeOf(e.Seed, n) * 0.1;
    }
    return m;
}

inline QByteArray Text(const TExamination &e)
{
    const TProvenance provenance{QStringLiteral("2.01"), e.Source, e.StatementsSha256,
                                 QStringLiteral("Europe/Moscow"), QStringLiteral("station-1")};
    return ResultsCsv::Text(ModelOf(e), provenance);
}

inline bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace StudyFixture
