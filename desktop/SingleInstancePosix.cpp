#include "InstancePlace.h"
#include "SingleInstance.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// An open file description holding an exclusive flock: the kernel lets go of it when the process
// ends, by any means.
class TSingleInstancePosix : public TSingleInstance
{
public:
    explicit TSingleInstancePosix(int descriptor) : Descriptor(descriptor) {}
    ~TSingleInstancePosix() override
    {
        if (Descriptor >= 0) {
            close(Descriptor);
        }
    }
    TSingleInstancePosix(const TSingleInstancePosix &) = delete;
    TSingleInstancePosix &operator=(const TSingleInstancePosix &) = delete;

private:
    const int Descriptor;
};

} // namespace

std::unique_ptr<TSingleInstance> TSingleInstance::Take()
{
    const TOutcome<QString> folder = InstancePlace::Folder();
    if (!folder) {
        QStringList why;
        for (const TFailure &unfit : folder.Failures()) {
            why << unfit.Message;
        }
        std::fprintf(stderr, "tirvane: нет своей папки для отметки о запущенной копии: %s\n",
                     qUtf8Printable(why.join(QStringLiteral("; "))));
        return std::make_unique<TSingleInstancePosix>(-1);
    }
    // One copy on the displays this copy shows on, whoever else shares the folder (a second
    // session of the same user, or another X server of the same user).
    const QByteArray path = QFile::encodeName(QDir(*folder).filePath(InstancePlace::LockName(
        qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"), qEnvironmentVariable("XDG_RUNTIME_DIR"))));
    const int descriptor =
        open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (descriptor < 0) {
        std::perror(("tirvane: " + path).constData());
        return std::make_unique<TSingleInstancePosix>(-1);
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(descriptor);
        if (error == EWOULDBLOCK) {
            return nullptr;
        }
        errno = error;
        std::perror(("tirvane: " + path).constData());
        return std::make_unique<TSingleInstancePosix>(-1);
    }
    return std::make_unique<TSingleInstancePosix>(descriptor);
}

void TSingleInstance::TellAnotherRuns()
{
    std::fputs("Tirvane уже запущена\n", stderr);
}
