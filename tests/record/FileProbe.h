#pragma once

#include "TestPlatform.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// What a file holds, empty when it cannot be read.
inline QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The permission bits of the name itself (a link is not followed), 0 when it does not exist.
inline int Mode(const QString &path)
{
    return TestPlatform::Mode(path);
}
