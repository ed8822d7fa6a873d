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
