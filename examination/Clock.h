#pragma once

#include "ExamModel.h"

#include <chrono>

struct TClockReading
{
    std::chrono::steady_clock::time_point Steady;
    TLocalDateTime Wall;
};

// Read at the exact moments a statement appears and is left. Response times come from the
// monotonic part, so a wall clock that is set or crosses midnight does not disturb them.
class TClock
{
public:
    virtual ~TClock() = default;
    virtual TClockReading Read() = 0;
};

class TSystemClock : public TClock
{
public:
    TClockReading Read() override;
};
