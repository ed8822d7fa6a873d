#pragma once

#include "Failure.h"

#include <QStringList>

// A parser's faults as "LINE: message", for comparing with what a case expects.
template <class TParsed> QStringList Faults(const TParsed &parsed)
{
    QStringList faults;
    for (const TFailure &fault : parsed.Faults) {
        faults << QStringLiteral("%1: %2").arg(fault.Line).arg(fault.Message);
    }
    return faults;
}
