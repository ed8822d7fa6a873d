#pragma once

#include "ExamModel.h"

#include <functional>
#include <string>

// Keeps the examination record somewhere that outlives the process. Each call hands over the
// whole record as it stands: the statements before CurrentStatement are complete. Only Close
// waits for the disk; what the others hand over is written later, in the order handed over, and
// each outcome is told on the caller's thread through the handlers set with OnStored and
// OnStartFailed.
class TRecorder
{
public:
    virtual ~TRecorder() = default;

    // Called when the test is about to start; returns at once, so that statement 1 is shown
    // whatever the disk does. The record is begun with the first Advance after it, before that
    // is written: the record's file made (and its folder) or, for a record read back, proved
    // writable. When that fails, the start-failure handler is told what the operator must read,
    // nothing handed over since Begin is written, and the test may begin again with Begin.
    virtual void Begin(const TExamModel &model) = 0;
    // Called once statement 1 is on screen, and after each statement the subject has left.
    virtual void Advance(const TExamModel &model) = 0;
    // Called once all statements are left.
    virtual void Finish(const TExamModel &model) = 0;
    // The window is closing: waits until all that was handed over is written, tries the newest
    // version once more when it failed, and returns what the operator must still be told (empty
    // when every answer is on disk and nothing is left untold).
    virtual std::string Close() = 0;
    // What the operator must know of the record: every failure, whether any answer is at risk,
    // what to do and where the record is; empty when all went as it should.
    virtual std::string Report() const = 0;

    // handler(final) runs each time a write handed over has ended, final for the finished record.
    void OnStored(std::function<void(bool final)> handler) { StoredHandler = std::move(handler); }
    // handler(error) runs when the record could not be begun.
    void OnStartFailed(std::function<void(const std::string &error)> handler)
    {
        StartFailedHandler = std::move(handler);
    }

protected:
    void Stored(bool final) const
    {
        if (StoredHandler) {
            StoredHandler(final);
        }
    }

    void StartFailed(const std::string &error) const
    {
        if (StartFailedHandler) {
            StartFailedHandler(error);
        }
    }

private:
    std::function<void(bool)> StoredHandler;
    std::function<void(const std::string &)> StartFailedHandler;
};
