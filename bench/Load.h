#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// What the benchmarks that drive the program under X share: sleeping to absolute moments, and
// the load they put the machine under while they measure.

using Clock = std::chrono::steady_clock;

inline void SleepUntil(Clock::time_point when)
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch());
    timespec ts{static_cast<time_t>(ns.count() / 1000000000),
                static_cast<long>(ns.count() % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

inline std::vector<pid_t> StartBusyCores(int count)
{
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            volatile unsigned long spin = 0;
            for (;;) {
                spin = spin + 1;
            }
        }
        pids.push_back(pid);
    }
    return pids;
}

// Each process rewrites a file of its own in the folder and flushes it to the disk, in
// a loop, as an update, a backup or a virus scan would keep the disk busy.
inline std::string DiskFile(const std::string &folder, int i)
{
    return folder + "/disk-load-" + std::to_string(i);
}

inline std::vector<pid_t> StartDiskWriters(int count, const std::string &folder)
{
    constexpr std::size_t block = 1 << 20;
    constexpr int blocksPerFile = 64;
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string path = DiskFile(folder, i);
            const std::vector<char> data(block, 'x');
            for (;;) {
                const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                for (int b = 0; fd >= 0 && b < blocksPerFile; ++b) {
                    if (write(fd, data.data(), data.size()) < 0) {
                        break;
                    }
                }
                if (fd >= 0) {
                    fsync(fd);
                    close(fd);
                }
            }
        }
        pids.push_back(pid);
    }
    return pids;
}

inline void StopAll(const std::vector<pid_t> &pids)
{
    for (pid_t pid : pids) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}
