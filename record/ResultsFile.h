#pragma once

#include "Provenance.h"
#include "Recorder.h"

#include <QString>

// Keeps the record of one examination in a folder of result files, one file per examination.
// While the test runs the file is <stem>.partial.csv; after the first, each write replaces it
// whole and atomically, so the file on disk is always complete up to the last statement left. After
// the last statement it becomes <stem>.csv, and its spreadsheet copy <stem>.xlsx is made beside it.
class TResultsFile : public TRecorder
{
public:
    TResultsFile(const QString &folder, const TProvenance &provenance);

    bool Begin(const TExamModel &model, std::string &error) override;
    bool Advance(const TExamModel &model, std::string &error) override;
    bool Finish(const TExamModel &model, std::string &error) override;

    // The subject code as a safe part of a file name.
    static QString SafeCode(const QString &code);
    // The file being written: the partial one during the test, the final one after it.
    QString Path() const;

private:
    bool Write(const QString &path, const TExamModel &model, std::string &error);
    bool WriteCopy(const QString &path, const TExamModel &model, std::string &error) const;
    bool MakeFolder(std::string &error) const;

    QString Folder;
    TProvenance Provenance;
    QString Stem; // empty until the test starts
    bool Finished = false;
    bool CopyWritten = false;
    // The file's text so far, so that each write formats only the statements just left.
    QByteArray Csv;
    int CsvRows = 0;
};
