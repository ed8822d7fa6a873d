// A second station beside the real one, for the tests: the station's own upload worker, with an
// account of its own, hands a record to the lab's store as a station writes it (one statement
// more every INTERVAL ms, then the finished record, then its scores, when given), and waits for
// the store to hold it all. Exit status 0 when nothing is left untold, 1 otherwise (told on
// standard error).
// usage: upload_record CONNINFO RECORD INTERVAL_MS [SCORES]
#include "RecordPrefix.h"
#include "ResultsCsv.h"
#include "Uploader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

QByteArray Contents(const char *path)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: upload_record CONNINFO RECORD INTERVAL_MS [SCORES]\n");
        return 64;
    }
    const QByteArray record = Contents(argv[2]);
    const QByteArray scores = argc == 5 ? Contents(argv[4]) : QByteArray();
    const std::chrono::milliseconds interval(std::atoi(argv[3]));
    const int rows = ResultsCsv::Read(record).Model.StatementsAnswered();
    if (rows == 0 || (argc == 5 && scores.isEmpty())) {
        std::fprintf(stderr, "upload_record: nothing to send\n");
        return 64;
    }
    // A results folder of its own, with no finished record to catch up on.
    const QTemporaryDir folder;
    TUploader uploader(QString::fromLocal8Bit(argv[1]), folder.path());
    for (int row = 1; row < rows; ++row) {
        uploader.Hand(RecordPrefix(record, row), false);
        std::this_thread::sleep_for(interval);
    }
    uploader.Hand(record, true);
    if (!scores.isEmpty()) {
        uploader.HandCopy(QString::fromStdString(ResultsCsv::Read(record).Model.ExaminationId),
                          QStringLiteral(".scores.csv"), scores);
    }
    uploader.Drain(std::chrono::seconds(60));
    const QString untold = uploader.Untold();
    if (!untold.isEmpty()) {
        std::fprintf(stderr, "upload_record: %s\n", qPrintable(untold));
        return 1;
    }
    return 0;
}
