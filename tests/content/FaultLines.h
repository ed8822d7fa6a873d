#pragma once

#include "Resource.h"

#include <QStringList>

// A parser's faults as "LINE: message", for comparing with what a case expects.
template <class TParsed> QStringList Faults(const TParsed &parsed)
{
    QStringList faults;
    for (const Resource::TFault &fault : parsed.Faults) {
        faults
            << QStringLiteral("%1: %2").arg(fault.Line).arg(QString::fromStdString(fault.Message));
    }
    return faults;
}
