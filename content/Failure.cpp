/*
 * Turns a list of failures into text for the operator, either in full with one failure a line or
 * as the first one with a count of the rest. Both leave out the line number when it is 0.
 */
#include "Failure.h"

#include "Counted.h"

#include <QStringList>

namespace Failures {

QString Described(const TFailures &failures)
{
    QStringList lines;
    for (const TFailure &failure : failures) {
        lines << (failure.Line > 0
                      ? QStringLiteral("Строка %1: %2").arg(failure.Line).arg(failure.Message)
                      : failure.Message);
    }
    return lines.join(QLatin1Char('\n'));
}

// The list must not be empty, since the first failure is taken unchecked.
QString OnOneLine(const TFailures &failures)
{
    const TFailure &first = failures.front();
    QString line = first.Line > 0
                       ? QStringLiteral("строка %1: %2").arg(first.Line).arg(first.Message)
                       : first.Message;
    if (failures.size() > 1) {
        line += QStringLiteral(" (и ещё %1)")
                    .arg(Resource::Counted(static_cast<int>(failures.size() - 1), "ошибка",
                                           "ошибки", "ошибок"));
    }
    return line;
}

} // namespace Failures
