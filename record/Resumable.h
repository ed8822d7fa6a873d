#pragma once

#include "ExamModel.h"
#include "Failure.h"
#include "ResultsCsv.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

// An unfinished record in the results folder, as read.
struct TUnfinished
{
    QString Path;
    // With every fault that keeps it from being continued.
    ResultsCsv::TRecord Record;
    // Why it cannot be picked though it reads well (another program holds it, it went on in
    // another file); empty when it can be.
    QString Unavailable;
};

// What the start screen needs to go on with an interrupted examination: the unfinished records
// of the results folder, and taking one of them up.
class TResumable
{
public:
    virtual ~TResumable() = default;

    virtual QString ResultsFolder() const = 0;
    // Reads the unfinished records in the results folder, oldest first: a function that holds
    // what it needs, for a thread of its own, since a folder on a slow or hostile share may keep
    // it waiting.
    virtual std::function<std::vector<TUnfinished>()> UnfinishedReader() const = 0;
    // Takes up the unfinished record at path: what it holds, or why it cannot go on.
    virtual TOutcome<TExamModel> Continue(const QString &path) = 0;
};
