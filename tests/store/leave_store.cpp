// The desk closed while its store's list is still being made or read: a store source lists the
// store, is destroyed DELAY_MS after it has started, and its application ends at once; the
// program itself then goes on for AFTER_MS more, as a program does while it ends. Exit status 0
// when it ends whole; a thread of the source's left using what the application took down with
// it ends it with a crash instead.
// usage: leave_store CONNINFO DELAY_MS AFTER_MS
#include "StoreSource.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fputs("usage: leave_store CONNINFO DELAY_MS AFTER_MS\n", stderr);
        return 2;
    }
    {
        const QCoreApplication app(argc, argv);
        auto source = std::make_unique<TStoreSource>(QString::fromLocal8Bit(argv[1]), QString());
        QObject::connect(source.get(), &TExamSource::Trouble, &app, [](const QString &why) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            QCoreApplication::exit(1);
        });
        QTimer::singleShot(QString::fromLocal8Bit(argv[2]).toInt(), &app, [&] {
            source.reset();
            QCoreApplication::quit();
        });
        source->Start();
        if (QCoreApplication::exec() != 0) {
            return 1;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(QByteArray(argv[3]).toInt()));
    return 0;
}
