#pragma once

#include "TestPlatform.h"

#include <QByteArray>
#include <QString>
#include <QTest>
#include <climits>
#include <cstddef>

// The write faults of the preloaded FaultyWrite library, for files under one folder; absent when
// the test runs without it.
class WriteFaults
{
public:
    WriteFaults() : Fault(reinterpret_cast<TFault>(TestPlatform::FaultHook())) {}
    ~WriteFaults() { Stop(); }
    WriteFaults(const WriteFaults &) = delete;
    WriteFaults &operator=(const WriteFaults &) = delete;

    bool Available() const { return Fault != nullptr; }
    // At most budget bytes reach the disk, then ENOSPC.
    void FullAfter(const QString &folder, long long budget) { Set(folder, budget, 0, false); }
    // Every call writes at most chunk bytes, every other call fails with EINTR.
    void ShortAndInterrupted(const QString &folder, std::size_t chunk)
    {
        Set(folder, LLONG_MAX, chunk, true);
    }
    void Stop()
    {
        if (Fault) {
            Fault(nullptr, LLONG_MAX, 0, false);
        }
    }

private:
    using TFault = void (*)(const char *, long long, std::size_t, bool);
    void Set(const QString &folder, long long budget, std::size_t chunk, bool interrupt)
    {
        const QByteArray native = folder.toLocal8Bit();
        Fault(native.constData(), budget, chunk, interrupt);
    }
    TFault Fault;
};

#define REQUIRE_WRITE_FAULTS(faults)                                                               \
    if (!(faults).Available())                                                                     \
    QSKIP("needs the FaultyWrite library preloaded (LD_PRELOAD), as ctest runs it")
