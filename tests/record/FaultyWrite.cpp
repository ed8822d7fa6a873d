// Preloaded into a test, this write() fails the way a full or flaky disk does, for the files under
// one folder only; every other write goes straight to the system. Off until the test calls
// tirvane_fault_writes().
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace {

using TWrite = ssize_t (*)(int, const void *, size_t);

std::mutex Lock;
std::string Folder;           // empty: no faults
long long Budget = LLONG_MAX; // bytes that still fit on the "disk"
size_t Chunk = 0;             // when not 0, no call writes more than this
bool Interrupt = false;       // every other call fails with EINTR
bool Interrupted = false;

TWrite RealWrite()
{
    static const auto real = reinterpret_cast<TWrite>(dlsym(RTLD_NEXT, "write"));
    return real;
}

bool Faulty(int fd)
{
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
    if (length <= 0) {
        return false;
    }
    path[length] = '\0';
    return std::strncmp(path, Folder.c_str(), Folder.size()) == 0 && path[Folder.size()] == '/';
}

} // namespace

extern "C" {

// Writes to files under folder: at most budget bytes in all, then ENOSPC; each call at most chunk
// bytes (0: no limit); with interrupt, every other call fails with EINTR. A null folder ends it.
__attribute__((visibility("default"))) void
tirvane_fault_writes(const char *folder, long long budget, size_t chunk, bool interrupt)
{
    const std::lock_guard guard(Lock);
    Folder = folder ? folder : "";
    Budget = budget;
    Chunk = chunk;
    Interrupt = interrupt;
    Interrupted = false;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): glibc names them __fd, …
__attribute__((visibility("default"))) ssize_t write(int fd, const void *data, size_t count)
{
    size_t allowed = count;
    {
        const std::lock_guard guard(Lock);
        if (!Folder.empty() && Faulty(fd)) {
            Interrupted = Interrupt && !Interrupted;
            if (Interrupted) {
                errno = EINTR;
                return -1;
            }
            if (count > 0 && Budget <= 0) {
                errno = ENOSPC;
                return -1;
            }
            if (Chunk != 0 && allowed > Chunk) {
                allowed = Chunk;
            }
            if (static_cast<long long>(allowed) > Budget) {
                allowed = static_cast<size_t>(Budget);
            }
            Budget -= static_cast<long long>(allowed);
        }
    }
    return RealWrite()(fd, data, allowed);
}
}
