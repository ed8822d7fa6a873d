#pragma once

#include "Failure.h"

#include <QStringList>

// A parser's failures as "LINE: message", for comparing with what a case expects.
template <class T> QStringList Faults(const TOutcome<T> &parsed)
{
    QStringList faults;
    for (const TFailure &fault : parsed.Failures()) {
        faults << QStringLiteral("%1: %2").arg(fault.Line).arg(fault.Message);
    }
    return faults;
}
