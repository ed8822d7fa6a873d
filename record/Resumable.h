#pragma once

#include "ExamModel.h"
#include "ResultsCsv.h"

#include <QString>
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
    // The unfinished records in the results folder, oldest first.
    virtual std::vector<TUnfinished> UnfinishedRecords() const = 0;
    // Takes up the unfinished record at path: restored gets what it holds; error says why it
    // cannot go on.
    virtual bool Continue(const QString &path, TExamModel &restored, std::string &error) = 0;
};
