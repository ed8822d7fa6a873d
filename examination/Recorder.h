#pragma once

#include "ExamModel.h"

#include <string>

// Keeps the examination record somewhere that outlives the process. Each call stores the whole
// record as it stands: the statements before CurrentStatement are complete.
class TRecorder
{
public:
    virtual ~TRecorder() = default;

    // Called when the test is about to start: makes the record's file and writes what it holds
    // so far; on failure the test does not start. It need not wait for the disk, which would
    // delay statement 1: the first Advance follows as soon as statement 1 is on screen.
    virtual bool Begin(const TExamModel &model, std::string &error) = 0;
    // Called once statement 1 is on screen, and after each statement the subject has left.
    virtual bool Advance(const TExamModel &model, std::string &error) = 0;
    // Called once all statements are left; may be called again when it failed.
    virtual bool Finish(const TExamModel &model, std::string &error) = 0;
};
