#include "Provenance.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimeZone>

const QString TProvenance::BuiltInSource = QStringLiteral("built-in");

TProvenance TProvenance::OfThisRun(const QString &programVersion, const QString &statementsSource,
                                   const std::vector<std::string> &statements)
{
    return {programVersion, statementsSource, StatementsChecksum(statements), SystemTimeZone(),
            QSysInfo::machineHostName()};
}

QString TProvenance::StatementsChecksum(const std::vector<std::string> &statements)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const std::string &statement : statements) {
        hash.addData(QByteArrayView(statement.data(), static_cast<qsizetype>(statement.size())));
        hash.addData(QByteArrayView("\n", 1));
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString TProvenance::SystemTimeZone()
{
    // A TZ value such as "MSK-3" is a rule, not a name. Qt's list lacks some names that the
    // zone database has (Etc/UTC), so an Area/Location that the database can load counts too.
    static const QRegularExpression areaLocation(QStringLiteral("^[A-Za-z]+(/[A-Za-z0-9_+-]+)+$"));
    const QByteArray id = QTimeZone::systemTimeZoneId();
    const bool named =
        QTimeZone::isTimeZoneIdAvailable(id) ||
        (areaLocation.match(QString::fromUtf8(id)).hasMatch() && QTimeZone(id).isValid());
    return named ? QString::fromUtf8(id) : QString();
}
