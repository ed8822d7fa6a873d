/*
 * Gives every platform but Windows one fixed, system-wide settings path.
 */
#include "Settings.h"

QString TSettings::PlatformPath()
{
    return QStringLiteral("/etc/tirvane/tirvane.conf");
}
