#pragma once

#include <condition_variable>
#include <mutex>

// Lets a number of threads go on together once all have arrived, as std::latch does; a mutex and
// a condition variable, since the atomic waits behind std::latch in the Windows build's C++
// runtime are not trusted to wake every waiter.
class TStartGate
{
public:
    explicit TStartGate(int count) : Left(count) {}

    void ArriveAndWait()
    {
        std::unique_lock guard(Lock);
        if (--Left <= 0) {
            Opened.notify_all();
            return;
        }
        Opened.wait(guard, [this] { return Left <= 0; });
    }

private:
    std::mutex Lock;
    std::condition_variable Opened;
    int Left;
};
