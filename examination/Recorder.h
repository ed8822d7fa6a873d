#pragma once

#include "ExamModel.h"

#include <functional>
#include <string>

// Keeps the examination record somewhere that outlives the process. Each call hands over the
// whole record as it stands: the statements before CurrentStatement are complete. Only Begin and
// Close wait for the disk; what the others hand over is written later, and each outcome is told
// on the caller's thread through the handler set with OnStored.
class TRecorder
{
public:
    virtual ~TRecorder() = default;

    // Called when the test is about to start: takes the record's file and writes what it holds
    // so far; on failure error tells the operator what happened and what to do, and the test
    // does not start. It need not wait for the flush to disk, which would delay statement 1: the
    // first Advance follows as soon as statement 1 is on screen.
    virtual bool Begin(const TExamModel &model, std::string &error) = 0;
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

protected:
    void Stored(bool final) const
    {
        if (StoredHandler) {
            StoredHandler(final);
        }
    }

private:
    std::function<void(bool)> StoredHandler;
};
