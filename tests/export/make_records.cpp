// Writes the records of a made-up study into a folder: the cases the export must handle, or, with
// a count, that many finished records of one statements set (for the benchmark).
// usage: make_records DIR [COUNT]
#include "StudyFixture.h"

#include <QDir>
#include <iostream>

using StudyFixture::TExamination;

namespace {

bool Put(const QString &folder, const QString &name, const QByteArray &bytes)
{
    if (StudyFixture::Write(folder + QLatin1Char('/') + name, bytes)) {
        return true;
    }
    std::cerr << "make_records: cannot write " << name.toStdString() << std::endl;
    return false;
}

// Each case names in its code what it shows.
bool Cases(const QString &folder)
{
    TExamination first; // a code of digits with a leading zero, a name that looks like a formula
    first.Seed = 1;
    first.Code = "0042";
    first.Name = "=Иванова А.Б.";
    TExamination retest = first; // the same code a week later: a row of its own
    retest.Seed = 2;
    retest.Started = {{2026, 12, 29}, {9, 0, 0, 0}, 180};
    TExamination west; // later by the instant, earlier by the clock: another time zone
    west.Seed = 3;
    west.Code = "12";
    west.Name = "Петров В.Г.";
    west.Sex = 0;
    west.Birth = std::nullopt;
    west.Started = {{2026, 12, 22}, {8, 30, 0, 0}, 60};
    TExamination resumed;
    resumed.Seed = 4;
    resumed.Code = "NA";
    resumed.Name = "'Сидорова";
    resumed.Sex = -1;
    resumed.Birth = TDate{1960, 12, 23};
    resumed.Started = {{2026, 12, 23}, {10, 0, 0, 0}, 180};
    resumed.ResumedFrom = 200;
    TExamination partial;
    partial.Seed = 5;
    partial.Code = "P-5";
    partial.Started = {{2026, 12, 24}, {10, 0, 0, 0}, 180};
    partial.Answered = 100;

    QByteArray bad = StudyFixture::Text(TExamination{6, "B-6"});
    bad.replace(",female,", ",other,");
    return Put(folder, QStringLiteral("20261222-090507_0042.csv"), StudyFixture::Text(first)) &&
           Put(folder, QStringLiteral("20261229-090000_0042.csv"), StudyFixture::Text(retest)) &&
           Put(folder, QStringLiteral("20261222-083000_12.csv"), StudyFixture::Text(west)) &&
           Put(folder, QStringLiteral("20261223-100000_NA.csv"), StudyFixture::Text(resumed)) &&
           Put(folder, QStringLiteral("20261224-100000_P-5.csv.partial"),
               StudyFixture::Text(partial)) &&
           Put(folder, QStringLiteral("copy of 0042.csv"), StudyFixture::Text(first)) &&
           Put(folder, QStringLiteral("20261225-100000_B-6.csv"), bad);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: make_records DIR [COUNT]" << std::endl;
        return 64;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::cerr << "make_records: cannot make " << argv[1] << std::endl;
        return 1;
    }
    if (argc == 2) {
        return Cases(folder) ? 0 : 1;
    }
    const int count = std::atoi(argv[2]);
    for (int i = 1; i <= count; ++i) {
        const TExamination e = StudyFixture::Numbered(i);
        if (!Put(folder, StudyFixture::FileName(e), StudyFixture::Text(e))) {
            return 1;
        }
    }
    return 0;
}
