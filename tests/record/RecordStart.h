#pragma once

#include "ResultsFile.h"

#include <string>

// F1, and statement 1 on screen, as the examination hands them over; true when the record was
// begun, else error tells why.
inline bool Begun(TResultsFile &results, const TExamModel &model, std::string &error)
{
    bool failed = false;
    results.OnStartFailed([&](const std::string &why) {
        failed = true;
        error = why;
    });
    results.Begin(model);
    results.Advance(model);
    results.Wait();
    results.OnStartFailed(nullptr);
    return !failed;
}

// Takes up the unfinished record at path into model, as the start screen does: empty when it went
// on, else why it could not.
inline QString Continued(TResultsFile &results, const QString &path, TExamModel &model)
{
    const TOutcome<TExamModel> restored = results.Continue(path);
    if (!restored) {
        return restored.Failure().Message;
    }
    model = *restored;
    return {};
}
