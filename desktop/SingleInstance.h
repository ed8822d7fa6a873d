#pragma once

#include <memory>

// One copy of the program at a time on a desktop: held from before the first copy touches the
// desktop or a record until the process ends, however it ends, so that a crash never blocks the
// next start. Each platform has its own, chosen when the program is built.
class TSingleInstance
{
public:
    virtual ~TSingleInstance() = default;

    // The hold for this desktop, or null when another copy has it. Where the hold itself cannot
    // be made, the program runs all the same: a station that cannot start is worse.
    static std::unique_ptr<TSingleInstance> Take();
    // Tells the one who started the second copy "Tirvane уже запущена": in a box where the
    // program has no console (Windows), else on standard error.
    static void TellAnotherRuns();
};
