#pragma once

class QWidget;
class TExamination;
class TResumable;

// From the start screen the operator may go on with an unfinished record of the results
// folder, which results writes on from then on.
class TResumeFlow
{
public:
    explicit TResumeFlow(TResumable &results);

    // Open while the examination is still on its start screen.
    static bool Open(const TExamination &exam);
    // Lists the records over window and takes up the one the operator picks in exam; a record
    // that cannot be continued is refused with why.
    void Choose(QWidget &window, TExamination &exam);

private:
    TResumable &Results;
};
