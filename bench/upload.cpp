// The lab's store under many stations: STATIONS simulated stations, each with its own upload
// worker as the station runs it, hand one more statement of a record every INTERVAL ms; a reader
// polls the store and notes when each version arrives. Reported: the lag from a version handed
// over (on disk, at a station) to the store holding it, median, 99th percentile and largest.
// usage: bench_upload STATION_CONNINFO READER_CONNINFO RECORDS_FOLDER STATIONS STATEMENTS
// INTERVAL_MS
#include "Database.h"
#include "ExamText.h"
#include "RecordPrefix.h"
#include "ResultsCsv.h"
#include "Uploader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// Keeps the fraction: 1500 microseconds come out as 1.5, where a cast to whole milliseconds would
// give 1.
double Milliseconds(TClock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 7) {
        std::fprintf(stderr, "usage: bench_upload STATION_CONNINFO READER_CONNINFO "
                             "RECORDS_FOLDER STATIONS STATEMENTS INTERVAL_MS\n");
        return 64;
    }
    // Two connection strings, because the stations' uploaders and the polling reader each connect
    // with their own.
    const QString station = QString::fromLocal8Bit(argv[1]);
    const QString reader = QString::fromLocal8Bit(argv[2]);
    const QDir folder(QString::fromLocal8Bit(argv[3]));
    const int stations = std::atoi(argv[4]);
    const int statements = std::atoi(argv[5]);
    const std::chrono::milliseconds interval(std::atoi(argv[6]));

    std::vector<QByteArray> records;
    std::vector<QString> ids;
    for (int n = 1; n <= stations; ++n) {
        // The number is padded with zeros to five digits, so station 7 replays S00007.csv; the
        // folder must hold one such record for each station from 1 up.
        QFile file(folder.filePath(QStringLiteral("S%1.csv").arg(n, 5, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "bench_upload: no record %s\n", qPrintable(file.fileName()));
            return 1;
        }
        records.push_back(file.readAll());
        // The position in ids is the station's index in records and handed as well; the poller
        // relies on this to get from an id in the store back to the time of the handover.
        ids.push_back(ExamText::ExaminationId(ResultsCsv::Read(records.back()).Model));
    }
    // handed[station][rows]: when that version was handed over.
    std::vector<std::vector<TClock::time_point>> handed(
        static_cast<std::size_t>(stations), std::vector<TClock::time_point>(statements + 1));
    // Guards handed, which the drivers write while the poller reads it. The poller alone touches
    // lags until it is joined, so the main thread reads them afterwards without the lock.
    std::mutex lock;
    std::atomic<bool> done = false;
    std::vector<double> lags;

    std::thread poller([&] {
        TOutcome<TDatabase> database = TDatabase::Open(reader);
        if (!database) {
            std::fprintf(stderr, "bench_upload: %s\n", qPrintable(database.Failure().Message));
            std::exit(1);
        }
        std::map<QString, int> seen;
        while (!done) {
            const TOutcome<TDatabase::TRows> rows = database.Value().Query(
                QStringLiteral("SELECT examination_id, answered FROM tirvane.examinations"));
            // Taken once the answer is in and before waiting for the lock, so a lag includes the
            // query's own time but no contention with the drivers.
            const TClock::time_point now = TClock::now();
            if (rows) {
                const std::lock_guard guard(lock);
                for (const TDatabase::TRow &row : *rows) {
                    const QString id = row[0].value_or(QString());
                    const int answered = row[1].value_or(QString()).toInt();
                    const auto where = std::find(ids.begin(), ids.end(), id);
                    // A count already seen is not measured again. If a poll finds 5 after 3, only
                    // version 5 gives a lag and version 4 is never counted, so there may be fewer
                    // lags than statements handed over.
                    if (where == ids.end() || answered <= seen[id]) {
                        continue;
                    }
                    seen[id] = answered;
                    const auto index = static_cast<std::size_t>(where - ids.begin());
                    lags.push_back(Milliseconds(now - handed[index][answered]));
                }
            }
            // The pause between polls is part of the measurement: a version may sit in the store
            // for about 5 ms, plus a query, before it is noticed.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    std::vector<std::thread> drivers;
    for (int s = 0; s < stations; ++s) {
        // The station number is copied because the loop changes it while the thread runs;
        // everything else is shared by reference and outlives the threads, which are joined below.
        drivers.emplace_back([&, s] {
            TUploader uploader(station, QString());
            const TClock::time_point start = TClock::now();
            for (int rows = 1; rows <= statements; ++rows) {
                // Each wake-up is counted from start and not from the previous one, so delays do
                // not add up: at 200 ms, version 3 is due 600 ms after start however long the
                // earlier handovers took.
                std::this_thread::sleep_until(start + interval * rows);
                {
                    // The time is stored before Hand, so it is there by the time the poller can
                    // see the version. The lock is released first, so a handover never holds up
                    // the poller or other stations.
                    const std::lock_guard guard(lock);
                    handed[static_cast<std::size_t>(s)][rows] = TClock::now();
                }
                uploader.Hand(RecordPrefix(records[static_cast<std::size_t>(s)], rows), false);
            }
            uploader.Drain(std::chrono::seconds(10));
        });
    }
    for (std::thread &driver : drivers) {
        driver.join();
    }
    // The poller gets time for some more polls after the last driver ends; done set at once could
    // lose the final versions.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    done = true;
    poller.join();

    std::sort(lags.begin(), lags.end());
    if (lags.empty()) {
        std::fprintf(stderr, "bench_upload: nothing reached the store\n");
        return 1;
    }
    // Picks from the sorted lags by rank: with 150 of them, 0.99 gives 148.5, cut to index 148.
    // The min keeps a share of 1 inside the vector.
    const auto at = [&](double share) {
        return lags[std::min(lags.size() - 1, static_cast<std::size_t>(share * lags.size()))];
    };
    std::printf("%d stations, %d statements each, one every %lld ms: %zu versions seen\n", stations,
                statements, static_cast<long long>(interval.count()), lags.size());
    std::printf("lag from a version handed over to the store holding it: median %.1f ms, "
                "99th percentile %.1f ms, largest %.1f ms\n",
                at(0.5), at(0.99), lags.back());
    return 0;
}
