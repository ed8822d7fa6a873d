#pragma once

#include "Recorder.h"
#include "ResultsCsv.h"

#include <QString>
#include <vector>

// Keeps the record of one examination in a folder of result files, one file per examination.
// While the test runs the file is <stem>.partial.csv; after the first, each write replaces it
// whole and atomically, so the file on disk is always complete up to the last statement left. After
// the last statement it becomes <stem>.csv.
class TResultsFile : public TRecorder
{
public:
    explicit TResultsFile(const QString &folder);

    bool Begin(const TExamModel &model, std::string &error) override;
    bool Advance(const TExamModel &model, std::string &error) override;
    bool Finish(const TExamModel &model, std::string &error) override;

    // An unfinished record in the folder, as read.
    struct TUnfinished
    {
        QString Path;
        ResultsCsv::TRecord Record;
    };
    // The unfinished records in folder, oldest first, each read with the faults it has.
    static std::vector<TUnfinished> Unfinished(const QString &folder);
    // Reads the unfinished record at path and makes it the file this recorder goes on writing,
    // in its own folder: Begin then proves it can be written without touching it, and every
    // write keeps its rows as read. restored gets what it holds; error says why it cannot go on.
    bool Continue(const QString &path, TExamModel &restored, std::string &error);

    // The subject code as a safe part of a file name.
    static QString SafeCode(const QString &code);
    // The file being written: the partial one during the test, the final one after it.
    QString Path() const;
    const QString &ResultsFolder() const { return Folder; }

private:
    bool Write(const QString &path, const TExamModel &model, std::string &error);
    bool MakeFolder(std::string &error) const;

    QString Folder;
    QString Stem; // empty until the test starts
    bool Finished = false;
    bool Continued = false;
    // The file's text so far, so that each write formats only the statements just left.
    QByteArray Csv;
    int CsvRows = 0;
};
