#pragma once

#include "Failure.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Where a POSIX copy of the program holds its place: one lock file per display, in a folder of
// the user's own.
namespace InstancePlace {

// The display of an X11 name, whatever form names it: ":140", ":140.0", "unix:140.0" and
// "/tmp/.X11-unix/X140" are all ":140" (a screen of the same server is the same display); a
// remote host's name keeps its host, lower-cased.
QString NormalX11Display(const QByteArray &name);
// A Wayland display by its socket's name: "wayland-0", also when named by its full path in the
// runtime folder `runtime`.
QString NormalWaylandDisplay(const QByteArray &name, const QString &runtime);
// The lock file's name for the displays named by WAYLAND_DISPLAY and DISPLAY (either may be
// empty): fit for a file name, the same for every spelling of the same displays.
QString LockName(const QByteArray &wayland, const QByteArray &x11, const QString &runtime);

// Why `folder` is not one nobody but the user can write to: a folder (not a link to one) the user
// owns, writable by nobody else; nothing when it is.
std::optional<TFailure> Unfit(const QString &folder);
// The folder for the lock file: the session's runtime folder (XDG_RUNTIME_DIR) when it is fit,
// else /run/user/UID, else a folder of the user's own in /tmp, made if need be; when none is fit,
// why each one tried is not.
TOutcome<QString> Folder();

} // namespace InstancePlace
