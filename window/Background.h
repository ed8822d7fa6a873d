#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Runs work on a thread of its own and hands its result to done on the receiver's thread while
// this object lives. The thread may outlive both (a folder on a hung share keeps it waiting): its
// result is then dropped, and it holds nothing of theirs.
class TBackground
{
public:
    template <class TResult>
    TBackground(QObject &receiver, std::function<TResult()> work, std::function<void(TResult)> done)
        : State(std::make_shared<TState>())
    {
        State->Receiver = &receiver;
        std::thread([state = State, work = std::move(work), done = std::move(done)] {
            TResult result = work();
            const std::lock_guard guard(state->Lock);
            if (state->Receiver) {
                QMetaObject::invokeMethod(
                    state->Receiver, [done, result = std::move(result)] { done(result); },
                    Qt::QueuedConnection);
            }
        }).detach();
    }
    ~TBackground()
    {
        const std::lock_guard guard(State->Lock);
        State->Receiver = nullptr;
    }
    TBackground(const TBackground &) = delete;
    TBackground &operator=(const TBackground &) = delete;

private:
    struct TState
    {
        std::mutex Lock;
        QObject *Receiver = nullptr;
    };
    std::shared_ptr<TState> State;
};
