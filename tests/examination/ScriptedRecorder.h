#pragma once

#include "Recorder.h"

#include <string>
#include <vector>

// A recorder that fails when told to and remembers what it was asked to store.
class ScriptedRecorder : public TRecorder
{
public:
    bool Begin(const TExamModel &model, std::string &error) override
    {
        return Store(model, FailBegin, "begin", error);
    }
    bool Advance(const TExamModel &model, std::string &error) override
    {
        return Store(model, FailAdvance, "advance", error);
    }
    bool Finish(const TExamModel &model, std::string &error) override
    {
        return Store(model, FailFinish, "finish", error);
    }

    bool FailBegin = false;
    bool FailAdvance = false;
    bool FailFinish = false;
    std::vector<std::string> Calls;
    std::vector<int> LeftAtCall; // statements complete at each call

private:
    bool Store(const TExamModel &model, bool fail, const std::string &what, std::string &error)
    {
        Calls.push_back(what);
        LeftAtCall.push_back(model.StatementsLeft());
        if (fail) {
            error = what + " failed: /results/x.csv: disk full";
        }
        return !fail;
    }
};
