#pragma once

#include "Recorder.h"

#include <string>
#include <vector>

// A recorder that fails when told to, remembers what it was asked to store and tells each
// outcome at once.
class ScriptedRecorder : public TRecorder
{
public:
    void Begin(const TExamModel &model) override
    {
        Note(model, "begin");
        Starting = true;
    }
    // The first Advance after Begin begins the record: it fails there when FailBegin is set, and
    // while HoldStart is set its outcome, and that of every Advance after it, waits for EndStart.
    void Advance(const TExamModel &model) override
    {
        Note(model, "advance");
        if (Starting) {
            if (HoldStart) {
                return;
            }
            Starting = false;
            if (FailBegin) {
                StartFailed(BeginError);
                return;
            }
        }
        AdvanceFailed = AdvanceFailed || FailAdvance;
        Stored(false);
    }
    // The record held back is begun, or fails to be, as FailBegin says.
    void EndStart()
    {
        HoldStart = false;
        Starting = false;
        if (FailBegin) {
            StartFailed(BeginError);
        } else {
            Stored(false);
        }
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
    bool HoldStart = false;
    const std::string BeginError = "begin failed: /results/x.csv: disk full";
    bool FailAdvance = false;
    bool FailFinish = false;
    std::vector<std::string> Calls;
    std::vector<int> LeftAtCall; // statements complete at each call

private:
    void Note(const TExamModel &model, const std::string &what)
    {
        Calls.push_back(what);
        LeftAtCall.push_back(model.StatementsAnswered());
    }
    bool AdvanceFailed = false;
    bool FinishFailed = false;
    bool Starting = false;
};
