/*
 * Runs a copy's maker and writes its bytes through TAtomicFile, reporting a failure of either step
 * in the same field.
 */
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
    TCopyOutcome copy{maker.What, path, std::nullopt};
    const TOutcome<QByteArray> bytes = maker.Make(model, provenance);
    if (!bytes) {
        copy.Failure = bytes.Failure();
    } else if (!bytes->isEmpty()) {
        copy.Failure = TAtomicFile::Write(path, *bytes, access);
        // An empty result or a failure leaves made untouched, so a caller cannot tell those two
        // apart by it, only by Failure.
        if (!copy.Failure && made) {
            *made = *bytes;
        }
    }
    return copy;
}
