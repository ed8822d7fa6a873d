#pragma once

// Which side an onset bias comes from: the program's stamp (its frame handed over, the Present
// notification asked for, the server's stamp on it), the harness's reading of the pixels (its
// damage seen against the server's own time on the event), or the Enter's way to the program.
// Reads what bench/onset_trace.cpp noted in the program and sets it beside the harness's own
// readings, statement by statement.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// What the harness noted for one statement, in seconds on the monotonic clock unless named.
struct THarnessStatement
{
    double Shown = NAN;    // the press (F1 or Enter) that showed it left
    double Pixels = NAN;   // its first damage was read
    double ServerMs = NAN; // the server's time on that damage, in ms (32 bits of it)
    double Left = NAN;     // the Enter that left it
    double Recorded = NAN; // the program's response time
};

class TOnsetSides
{
public:
    bool Read(const std::string &path)
    {
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line)) {
            std::istringstream fields(line);
            std::string kind;
            fields >> kind;
            TEntry entry;
            long long at = 0;
            fields >> at;
            entry.At = static_cast<double>(at) * 1e-9;
            if (kind == "put" || kind == "copy") {
                Puts.push_back(entry);
            } else if (kind == "flush") {
                long long end = 0;
                fields >> end;
                entry.End = static_cast<double>(end) * 1e-9;
                Flushes.push_back(entry);
            } else if (kind == "notify") {
                fields >> entry.Serial;
                Notifies.push_back(entry);
            } else if (kind == "key") {
                fields >> entry.Serial;
                Keys.push_back(entry);
            } else if (kind == "complete") {
                unsigned long long ust = 0;
                fields >> entry.Serial >> ust;
                entry.End = static_cast<double>(ust) * 1e-6;
                Completions.push_back(entry);
            }
        }
        return !Notifies.empty();
    }

    // Prints each statement's parts with `details`, then how each part is spread and the parts
    // of every statement whose bias is 1 ms or more.
    void Report(const std::vector<THarnessStatement> &statements, bool details) const
    {
        std::vector<TParts> all;
        for (std::size_t k = 0; k < statements.size(); ++k) {
            all.push_back(Parts(statements[k], k + 1 < statements.size()
                                                   ? statements[k + 1].Shown
                                                   : statements[k].Left + 1.0));
        }
        if (details) {
            for (std::size_t k = 0; k < all.size(); ++k) {
                Print(k + 1, all[k]);
            }
        }
        Spread("frame handed over: first to last rectangle", all, &TParts::Handover);
        Spread("last rectangle to the notification asked for (negative: ahead of the frame)", all,
               &TParts::ToNotify);
        Spread("notification asked for to its flush returned", all, &TParts::Flush);
        Spread("notification asked for to the server's stamp", all, &TParts::ToStamp);
        Spread("server's stamp to the harness reading the pixels", all, &TParts::StampToSeen);
        Spread("harness reading the damage after the server's time on it", all,
               &TParts::HarnessLate);
        Spread("Enter to the program's reading of it", all, &TParts::KeyLate);
        Spread("Enter to the server's time on it (ms resolution)", all, &TParts::KeyToServer);
        Spread("Enter to Qt's reader thread taking it", all, &TParts::KeyToReader);
        Spread("reader thread to the key handler", all, &TParts::ReaderToHandler);
        std::printf("statements with |bias| >= 1 ms:\n");
        for (std::size_t k = 0; k < all.size(); ++k) {
            if (std::fabs(all[k].Bias) >= 1.0) {
                Print(k + 1, all[k]);
            }
        }
    }

private:
    struct TEntry
    {
        double At = NAN;
        double End = NAN;
        unsigned Serial = 0;
    };

    // In ms; NAN where a reading is missing.
    struct TParts
    {
        double Bias = NAN;
        double Handover = NAN;
        double ToNotify = NAN;
        double Flush = NAN;
        double ToStamp = NAN;
        double StampToSeen = NAN;
        double HarnessLate = NAN;
        double KeyLate = NAN;
        double KeyToServer = NAN;     // the server's time on the key after the press was sent
        double KeyToReader = NAN;     // Qt's reader thread took it off the connection
        double ReaderToHandler = NAN; // and the key handler read the clock
    };

    // How long after the server's time `serverMs` (32 bits of ms, truncated) `at` was, in ms.
    static double AfterServer(double at, double serverMs)
    {
        const double ms = at * 1e3;
        return ms - std::floor(ms) +
               std::remainder(std::fmod(std::floor(ms), 4294967296.0) - serverMs, 4294967296.0);
    }

    TParts Parts(const THarnessStatement &statement, double next) const
    {
        TParts parts;
        parts.Bias = (statement.Recorded - (statement.Left - statement.Pixels)) * 1e3;
        const auto notify = std::find_if(Notifies.begin(), Notifies.end(), [&](const TEntry &e) {
            return e.At > statement.Shown && e.At < next;
        });
        if (notify == Notifies.end()) {
            return parts;
        }
        double first = NAN;
        double last = NAN;
        for (const TEntry &put : Puts) {
            // The frame's own rectangles, not those of the answer given later.
            if (put.At > statement.Shown && put.At < notify->At + 0.002) {
                first = std::isnan(first) ? put.At : first;
                last = put.At;
            }
        }
        parts.Handover = (last - first) * 1e3;
        parts.ToNotify = (notify->At - last) * 1e3;
        const auto flush = std::find_if(Flushes.begin(), Flushes.end(),
                                        [&](const TEntry &e) { return e.At >= notify->At; });
        if (flush != Flushes.end()) {
            parts.Flush = (flush->End - notify->At) * 1e3;
        }
        const auto completion =
            std::find_if(Completions.begin(), Completions.end(),
                         [&](const TEntry &e) { return e.Serial == notify->Serial; });
        if (completion != Completions.end()) {
            const double stamp = completion->End;
            parts.ToStamp = (stamp - notify->At) * 1e3;
            parts.StampToSeen = (statement.Pixels - stamp) * 1e3;
            // The program's onset is the stamp: its Enter came the recorded time after it.
            parts.KeyLate = (stamp + statement.Recorded - statement.Left) * 1e3;
        }
        parts.HarnessLate = AfterServer(statement.Pixels, statement.ServerMs);
        const auto key = std::find_if(Keys.begin(), Keys.end(),
                                      [&](const TEntry &e) { return e.At > statement.Left; });
        // The Enter, not the answer given in the next statement.
        if (key != Keys.end() && key->At < statement.Left + 0.05) {
            parts.KeyToServer = -AfterServer(statement.Left, key->Serial);
            parts.KeyToReader = (key->At - statement.Left) * 1e3;
            parts.ReaderToHandler = parts.KeyLate - parts.KeyToReader;
        }
        return parts;
    }

    static void Print(std::size_t number, const TParts &p)
    {
        std::printf("statement %zu: bias %+.3f; handover %.3f, to notify %.3f, flush %.3f, to "
                    "stamp %.3f, stamp to seen %.3f, harness late %.3f, key late %.3f (server "
                    "%.3f, reader %.3f, handler %.3f) ms\n",
                    number, p.Bias, p.Handover, p.ToNotify, p.Flush, p.ToStamp, p.StampToSeen,
                    p.HarnessLate, p.KeyLate, p.KeyToServer, p.KeyToReader, p.ReaderToHandler);
    }

    static void Spread(const char *what, const std::vector<TParts> &all, double TParts::*part)
    {
        std::vector<double> values;
        for (const TParts &p : all) {
            if (!std::isnan(p.*part)) {
                values.push_back(p.*part);
            }
        }
        if (values.empty()) {
            return;
        }
        std::sort(values.begin(), values.end());
        std::printf("%s, ms: median %.3f, 1st percentile %.3f, 99th percentile %.3f, smallest "
                    "%.3f, largest %.3f\n",
                    what, values[values.size() / 2],
                    values[static_cast<std::size_t>(0.01 * (values.size() - 1))],
                    values[static_cast<std::size_t>(0.99 * (values.size() - 1))], values.front(),
                    values.back());
    }

    std::vector<TEntry> Puts;
    std::vector<TEntry> Flushes;
    std::vector<TEntry> Notifies;
    std::vector<TEntry> Completions;
    std::vector<TEntry> Keys; // Serial: the server's time on it, in ms
};
