/*
 * Builds the settings path from ProgramData, or a fixed folder when that is unset or empty.
 */
#include "Settings.h"

#include <QDir>

QString TSettings::PlatformPath()
{
    QString common = qEnvironmentVariable("ProgramData");
    if (common.isEmpty()) {
        common = QStringLiteral("C:\\ProgramData");
    }
    return QDir::toNativeSeparators(common + QStringLiteral("/Tirvane/tirvane.ini"));
}
