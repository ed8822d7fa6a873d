#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

// Runs work on a worker thread, then done with its result on owner's thread; nothing when owner
// is gone by then.
template <typename Work, typename Done> void Later(QObject *owner, Work work, Done done)
{
    using TResult = std::invoke_result_t<Work>;
    auto *watcher = new QFutureWatcher<TResult>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, done] {
        done(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}
