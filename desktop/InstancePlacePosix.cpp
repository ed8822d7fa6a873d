/*
 * Works out a lock file's name from the display names and, separately, the folder to keep it in.
 * LockName brings each display name to one spelling and joins the results, so equal displays give
 * equal names. Folder tries its candidates in turn through FitOrWhy, which has Unfit judge each
 * and gathers the refusals. No state is kept between calls, and the only change made on disk is
 * Folder's mkdir.
 */
#include "InstancePlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

namespace InstancePlace {

namespace {

// Where X servers put their local sockets, X<display number>.
constexpr QLatin1String X11SocketFolder("/tmp/.X11-unix/X");

// Empty when `number` is not a plain unsigned number; NormalX11Display then keeps the name as it
// was given.
QString Display(const QString &host, const QString &number)
{
    bool isNumber = false;
    const uint display = number.toUInt(&isNumber);
    if (!isNumber) {
        return {};
    }
    // "unix" names the local sockets, as no host does.
    const QString server = host == QLatin1String("unix") ? QString() : host.toLower();
    return server + QLatin1Char(':') + QString::number(display);
}

QString FitOrWhy(const QString &folder, TFailures &why)
{
    std::optional<TFailure> unfit = Unfit(folder);
    if (!unfit) {
        return folder;
    }
    why.push_back(std::move(*unfit));
    return {};
}

} // namespace

QString NormalX11Display(const QByteArray &name)
{
    QString text = QString::fromLocal8Bit(name);
    if (text.startsWith(X11SocketFolder)) {
        const QString display = Display({}, text.mid(X11SocketFolder.size()));
        return display.isEmpty() ? text : display;
    }
    // The last colon, since a host may hold colons itself: "[::1]:10.0" splits into "[::1]" and
    // "10.0".
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0) {
        return text;
    }
    // The screen after the display's number is a part of the same server.
    const QString display =
        Display(text.left(colon), text.mid(colon + 1).section(QLatin1Char('.'), 0, 0));
    return display.isEmpty() ? text : display;
}

QString NormalWaylandDisplay(const QByteArray &name, const QString &runtime)
{
    QString text = QString::fromLocal8Bit(name);
    const QFileInfo socket(text);
    // A socket in some other folder keeps its full path, so it is not confused with one of the
    // same name in `runtime`.
    if (socket.isAbsolute() && !runtime.isEmpty() &&
        QDir::cleanPath(socket.absolutePath()) == QDir::cleanPath(runtime)) {
        return socket.fileName();
    }
    return text;
}

QString LockName(const QByteArray &wayland, const QByteArray &x11, const QString &runtime)
{
    QStringList displays;
    if (!wayland.isEmpty()) {
        displays.append(NormalWaylandDisplay(wayland, runtime));
    }
    if (!x11.isEmpty()) {
        displays.append(NormalX11Display(x11));
    }
    // "wayland-0" with ":0.0" gives the key "wayland-0,:0". A slash left from a path would split
    // the file name, hence the replacement below.
    const QString key =
        displays.isEmpty() ? QStringLiteral("none") : displays.join(QLatin1Char(','));
    return QStringLiteral("tirvane.%1.lock").arg(QString(key).replace(QLatin1Char('/'), u'_'));
}

std::optional<TFailure> Unfit(const QString &folder)
{
    const auto unfit = [&folder](const QString &why) {
        return TFailure{why.arg(folder), 0, 0, folder};
    };
    struct stat status = {};
    // lstat does not follow a link, so a link to a folder fails the S_ISDIR test below.
    if (lstat(QFile::encodeName(folder).constData(), &status) != 0) {
        return unfit(QStringLiteral("папки «%1» нет"));
    }
    if (!S_ISDIR(status.st_mode)) {
        return unfit(QStringLiteral("«%1» не папка"));
    }
    if (status.st_uid != geteuid()) {
        return unfit(QStringLiteral("папка «%1» принадлежит другому пользователю"));
    }
    // Mode 0755 passes, 0775 does not.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return unfit(QStringLiteral("в папку «%1» могут писать другие пользователи"));
    }
    return std::nullopt;
}

TOutcome<QString> Folder()
{
    TFailures reasons;
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Unset, the variable reads as empty, which is not absolute: it is passed over with no reason
    // recorded.
    if (QDir::isAbsolutePath(session)) {
        if (QString folder = FitOrWhy(session, reasons); !folder.isEmpty()) {
            return folder;
        }
    }
    const QString uid = QString::number(geteuid());
    if (QString folder = FitOrWhy(QStringLiteral("/run/user/") + uid, reasons); !folder.isEmpty()) {
        return folder;
    }
    // In /tmp itself, whatever TMPDIR says, so that every copy of the user finds the same one.
    const QString own = QStringLiteral("/tmp/tirvane-") + uid;
    // The result is not needed: if the name is already taken, mkdir changes nothing, and Unfit
    // judges whatever stands there.
    mkdir(QFile::encodeName(own).constData(), 0700);
    if (QString folder = FitOrWhy(own, reasons); !folder.isEmpty()) {
        return folder;
    }
    return reasons;
}

} // namespace InstancePlace
