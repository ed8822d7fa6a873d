#include "CopyMaker.h"

#include "ResultsXlsx.h"

TCopyMakers StandardCopies()
{
    return {{QStringLiteral(".xlsx"), QStringLiteral("копию результатов для электронных таблиц"),
             &ResultsXlsx::Bytes}};
}

TCopyOutcome WriteCopy(const TCopyMaker &maker, const TExamModel &model,
                       const TProvenance &provenance, const QString &path,
                       TAtomicFile::TAccess access, QByteArray *made)
{
    TCopyOutcome copy{maker.What, path, QString()};
    const TOutcome<QByteArray> bytes = maker.Make(model, provenance);
    if (!bytes) {
        copy.Failure = bytes.Failure().Message;
    } else if (!bytes->isEmpty()) {
        if (const std::optional<TFailure> failure = TAtomicFile::Write(path, *bytes, access)) {
            copy.Failure = failure->Message;
        } else if (made) {
            *made = *bytes;
        }
    }
    return copy;
}
