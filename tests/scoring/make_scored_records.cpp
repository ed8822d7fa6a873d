// Writes finished examination records of made-up subjects, as the program writes them, for the
// scoring tests and benchmarks: make_scored_records FOLDER COUNT [PARTIAL]. PARTIAL more records
// stop half-way. The answers and times are drawn from a fixed seed, so every run makes the same
// files.
#include "ExamModel.h"
#include "Provenance.h"
#include "ResultsCsv.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <random>

namespace {

// The first left statements get an answer, a time and a moment shown, and the record stands at
// statement left + 1; with left equal to StatementCount it is finished. Name, sex, dates and
// identifier follow from index alone, while answers and most times take the next numbers from
// random, so the order of calls decides them.
TExamModel Subject(int index, int left, std::mt19937 &random)
{
    TExamModel m;
    m.SubjectCode = "S" + std::to_string(index);
    m.SubjectName = "Испытуемый " + std::to_string(index);
    // -1 means no sex given: index 5 gets -1, index 3 gets 1 and index 4 gets 0.
    m.SubjectSex = static_cast<std::int8_t>(index % 3 == 2 ? -1 : index % 2);
    // Indexes 6, 13, 20 and so on have no birth date. Days stop at 28, so the date exists in
    // February too.
    if (index % 7 != 6) {
        m.BirthDate = TDate{1950 + index % 55, 1 + index % 12, 1 + index % 28};
    }
    m.ExaminationId = QStringLiteral("00000000-0000-4000-8000-%1")
                          .arg(index, 12, 10, QLatin1Char('0'))
                          .toStdString();
    m.StartedAt = {{2026, 12, 1 + index % 28}, {9, 0, 0, 0}, 180};
    m.CurrentStatement = left + 1;
    // The chance of "Да" is 0.2, 0.35, 0.5, 0.65 or 0.8, by index % 5.
    std::bernoulli_distribution yes(0.2 + 0.6 * (index % 5) / 4.0);
    std::lognormal_distribution<double> seconds(1.2, 0.5);
    double clock = 60;
    for (int n = 1; n <= left; ++n) {
        // Indexes 10, 21 and so on answer in 0.1 to 0.2 s, and draw no number for the time.
        const double time = index % 11 == 10 ? 0.1 + n % 3 * 0.05 : seconds(random);
        m.Responses[n] = {yes(random), std::round(time * 1e6) / 1e6};
        // Seconds since 09:00, starting at 60: the first statement is shown at 09:01, and 3725
        // would give 10:02:05.
        const auto at = static_cast<int>(clock);
        m.ShownAt[static_cast<std::size_t>(n - 1)] = {
            m.StartedAt.Date,
            {static_cast<std::uint16_t>(9 + at / 3600), static_cast<std::uint16_t>(at / 60 % 60),
             static_cast<std::uint16_t>(at % 60), static_cast<std::uint16_t>(n % 1000)},
            180};
        clock += time;
    }
    return m;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_scored_records FOLDER COUNT [PARTIAL]\n");
        return 64;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("."));
    const int count = std::atoi(argv[2]);
    const int partial = argc > 3 ? std::atoi(argv[3]) : 0;
    const TProvenance provenance = TProvenance::OfThisRun(
        QStringLiteral("2.01"), TProvenance::BuiltInSource, Resource::Statements());
    // One generator serves the records in turn, so a larger COUNT leaves the answers of the
    // earlier finished ones as they were.
    std::mt19937 random(20261224);
    for (int i = 0; i < count + partial; ++i) {
        const bool finished = i < count;
        const TExamModel model =
            Subject(i, finished ? Resource::StatementCount : Resource::StatementCount / 2, random);
        const QString name = QStringLiteral("20261201-090000_S%1.csv%2")
                                 .arg(i, 4, 10, QLatin1Char('0'))
                                 .arg(finished ? QString() : QStringLiteral(".partial"));
        QFile file(folder.filePath(name));
        // Without flush a write that fails in the buffer would go unnoticed, since the destructor
        // closes the file without reporting.
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(ResultsCsv::Text(model, provenance)) < 0 || !file.flush()) {
            std::fprintf(stderr, "make_scored_records: cannot write %s\n",
                         qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
