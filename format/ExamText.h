#pragma once

#include "ExamModel.h"
#include "StatementText.h"

#include <QString>

// The examination's texts as everything above the examination reads and writes them: those of its
// model, and its statements. The examination keeps them as UTF-8 in std::string; they become
// QString here and nowhere else.
namespace ExamText {

QString SubjectCode(const TExamModel &model);
QString SubjectName(const TExamModel &model);
QString ExaminationId(const TExamModel &model);

void SetSubjectCode(TExamModel &model, const QString &code);
void SetSubjectName(TExamModel &model, const QString &name);
void SetExaminationId(TExamModel &model, const QString &id);

// A statement as it reads in form (see StatementText::Resolved).
QString Statement(const std::string &statement, StatementText::TForm form);

} // namespace ExamText
