#pragma once

#include "RecordFixture.h"
#include "TestPlatform.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// The permission bits of the name itself (a link is not followed), 0 when it does not exist.
inline int Mode(const QString &path)
{
    return TestPlatform::Mode(path);
}
