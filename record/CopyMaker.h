#pragma once

#include "AtomicFile.h"
#include "ExamModel.h"
#include "Provenance.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// One more file made from the finished examination, beside its record and by the same atomic route:
// <stem><Suffix>. Make runs on the record's writer thread, so it keeps no state shared with other
// threads; on failure it says why (Russian, for the operator). One that returns no bytes has
// nothing to make for this examination.
struct TCopyMaker
{
    QString Suffix; // ".xlsx"; also taken into account when a record's name is chosen
    QString What; // what it is, after "Не удалось записать": "копию результатов для …"
    std::function<TOutcome<QByteArray>(const TExamModel &model, const TProvenance &provenance)>
        Make;
    bool Stored = false; // kept in the lab's store as well, where the record goes there
};
using TCopyMakers = std::vector<TCopyMaker>;

// What became of one copy of the finished record.
struct TCopyOutcome
{
    QString What; // as its maker names it
    QString Path;
    std::optional<TFailure> Failure; // why it is not written; none when it is
};

// Makes maker's copy of the finished examination and writes it whole at path, with access; one
// with nothing to make for this examination writes nothing. made, when given, gets the bytes
// written.
TCopyOutcome WriteCopy(const TCopyMaker &maker, const TExamModel &model,
                       const TProvenance &provenance, const QString &path,
                       TAtomicFile::TAccess access, QByteArray *made = nullptr);

// The copies every build makes: the spreadsheet copy, where the build has its writer.
TCopyMakers StandardCopies();
