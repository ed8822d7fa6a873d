#pragma once

#include "SourceFixture.h"

// The demonstration key without its statements' checksum (the fixture's records are made with
// statements of their own), with extra lines at its end, written into folder.
inline QString KeyFor(const QString &folder, const QByteArray &extra = {})
{
    QFile demo(QStringLiteral(TIRVANE_DEMO_SCALES));
    if (!demo.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray bytes = demo.readAll();
    const qsizetype at = bytes.indexOf("statements_sha256;");
    bytes.remove(at, bytes.indexOf('\n', at) - at + 1);
    bytes += extra;
    const QString path = QDir(folder).filePath(QStringLiteral("key.txt"));
    return WriteBytes(path, bytes) ? path : QString();
}
