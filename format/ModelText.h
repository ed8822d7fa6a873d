#pragma once

#include "ExamModel.h"

#include <QString>

// The texts of the examination's model as everything above the examination reads and writes them.
// The examination keeps them as UTF-8 in std::string; they become QString here and nowhere else.
namespace ModelText {

QString SubjectCode(const TExamModel &model);
QString SubjectName(const TExamModel &model);
QString ExaminationId(const TExamModel &model);

void SetSubjectCode(TExamModel &model, const QString &code);
void SetSubjectName(TExamModel &model, const QString &name);
void SetExaminationId(TExamModel &model, const QString &id);

} // namespace ModelText
