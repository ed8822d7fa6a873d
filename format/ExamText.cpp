/*
 * Converts the model's UTF-8 texts to QString and back, with no trimming or checking, so limits on
 * length and content are the caller's to apply beforehand.
 */
#include "ExamText.h"

namespace ExamText {

QString SubjectCode(const TExamModel &model)
{
    return QString::fromStdString(model.SubjectCode);
}

QString SubjectName(const TExamModel &model)
{
    return QString::fromStdString(model.SubjectName);
}

QString ExaminationId(const TExamModel &model)
{
    return QString::fromStdString(model.ExaminationId);
}

void SetSubjectCode(TExamModel &model, const QString &code)
{
    model.SubjectCode = code.toStdString();
}

void SetSubjectName(TExamModel &model, const QString &name)
{
    model.SubjectName = name.toStdString();
}

void SetExaminationId(TExamModel &model, const QString &id)
{
    model.ExaminationId = id.toStdString();
}

// The form is resolved on the UTF-8 text first, and only the result is converted.
QString Statement(const std::string &statement, StatementText::TForm form)
{
    return QString::fromStdString(StatementText::Resolved(statement, form));
}

} // namespace ExamText
