#include "CopyMaker.h"

#include "ResultsXlsx.h"
#include "SystemError.h"

TCopyMakers StandardCopies()
{
    return {{QStringLiteral(".xlsx"), QStringLiteral("копию результатов для электронных таблиц"),
             &ResultsXlsx::Bytes}};
}

TCopyOutcome WriteCopy(const TCopyMaker &maker, const TExamModel &model,
                       const TProvenance &provenance, const QString &path,
                       TAtomicFile::TAccess access)
{
    TCopyOutcome copy{maker.What, path, QString()};
    const QByteArray bytes = maker.Make(model, provenance, copy.Failure);
    if (!bytes.isEmpty()) {
        if (const int error = TAtomicFile::Replace(path, bytes, access)) {
            copy.Failure = SystemError::Reason(error);
        }
    }
    return copy;
}
