#pragma once

#include <QList>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>

// Does make(from, to) for each stretch of [0, count), on every core when there is more than one.
// A list of many is made so, each item on its own.
template <typename TMake> void InStretches(qsizetype count, qsizetype stretch, TMake make)
{
    QList<qsizetype> starts;
    for (qsizetype from = 0; from < count; from += stretch) {
        starts << from;
    }
    const auto one = [&](qsizetype from) { make(from, std::min(from + stretch, count)); };
    if (starts.size() > 1) {
        QtConcurrent::blockingMap(starts, one);
    } else if (!starts.isEmpty()) {
        one(0);
    }
}
