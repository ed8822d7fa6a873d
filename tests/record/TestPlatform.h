#pragma once

#include "SystemError.h"

#include <QString>

// What the file tests need of the platform beyond Qt, one file per platform: POSIX modes,
// FIFOs, the umask and the preloaded write faults, none of which Windows has.
namespace TestPlatform {

// POSIX file modes, FIFOs, devices, symbolic links and TMPDIR, which some tests are about.
bool PosixFiles();
// The permission bits of the name itself (a link is not followed), 0 when it does not exist.
int Mode(const QString &path);
bool SetMode(const QString &path, int mode);
bool MakeFifo(const QString &path);
// Sets the process's umask, returning the one before.
int SetUmask(int mask);
// The platform's own code for a cause, as its system calls give it.
int Code(SystemError::TCause cause);
// The other code the system gives for a denial: an operation not permitted.
int NotPermitted();
// Files this process writes grow to at most bytes (-1: no limit), as on a disk that takes no
// larger file; false where the platform has no such limit.
bool LimitFileSize(long long bytes);
// The preloaded FaultyWrite library's entry, null without it.
void *FaultHook();

} // namespace TestPlatform

#define REQUIRE_POSIX_FILES()                                                                      \
    if (!TestPlatform::PosixFiles())                                                               \
    QSKIP("POSIX modes, FIFOs and symbolic links: not on this platform")
