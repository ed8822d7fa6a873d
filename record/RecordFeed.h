#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

// Another keeper of the record as it grows, beside the disk (the lab's store). The disk stays
// the record's journal: the feed is handed each version only once it is on disk.
class TRecordFeed
{
public:
    virtual ~TRecordFeed() = default;
    // Called on the record's writer thread, which must never wait for it.
    virtual void Hand(const QByteArray &bytes, bool final) = 0;
    // The same for a copy of the finished record (its scores), of kind suffix, once it is on
    // disk beside the record; after the final version.
    virtual void HandCopy(const QString &examinationId, const QString &suffix,
                          const QByteArray &bytes) = 0;
    // Waits at most wait for what was handed over to be kept.
    virtual void Drain(std::chrono::milliseconds wait) = 0;
    // What the operator must know of it; empty when every version handed over is kept, or is on
    // its way with nothing gone wrong.
    virtual QString Untold() const = 0;
};
