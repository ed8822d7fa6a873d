/*
 * Plays a recorder whose failures a test switches on and off through the Fail flags, which are
 * read at the moment of each call. A failed advance is remembered for good, while a failed finish
 * is replaced by the result of the latest attempt; Report words both.
 */
#pragma once

#include "Recorder.h"

#include <string>
#include <vector>

// A recorder that fails when told to, remembers what it was asked to store and tells each
// outcome at once.
class ScriptedRecorder : public TRecorder
{
public:
    bool Begin(const TExamModel &model, std::string &error) override
    {
        Note(model, "begin");
        if (FailBegin) {
            error = "begin failed: /results/x.csv: disk full";
        }
        return !FailBegin;
    }
    void Advance(const TExamModel &model) override
    {
        Note(model, "advance");
        // Sticky: clearing FailAdvance later does not undo an earlier failure. It is set before
        // Stored, so Report is already up to date when the outcome is told.
        AdvanceFailed = AdvanceFailed || FailAdvance;
        Stored(false);
    }
    void Finish(const TExamModel &model) override
    {
        Note(model, "finish");
        FinishFailed = FailFinish;
        Stored(true);
    }
    std::string Close() override
    {
        Calls.push_back("close");
        // A failed finish is tried once more, so clearing FailFinish before Close lets it succeed.
        // The result is then empty even if an advance failed earlier, though Report still tells of
        // that.
        if (FinishFailed) {
            Calls.push_back("finish");
            FinishFailed = FailFinish;
        }
        return FinishFailed ? Report() : std::string();
    }
    std::string Report() const override
    {
        std::string report;
        if (AdvanceFailed) {
            report += "a write failed during the test; ";
        }
        if (FinishFailed) {
            report += "the finished record failed: /results/x.csv: disk full";
        }
        return report;
    }

    bool FailBegin = false;
    bool FailAdvance = false;
    bool FailFinish = false;
    std::vector<std::string> Calls;
    std::vector<int> LeftAtCall; // statements complete at each call

private:
    void Note(const TExamModel &model, const std::string &what)
    {
        // Both lists grow together here, but Close adds to Calls alone, so their indexes match
        // only up to the first "close".
        Calls.push_back(what);
        LeftAtCall.push_back(model.StatementsAnswered());
    }
    bool AdvanceFailed = false;
    bool FinishFailed = false;
};
