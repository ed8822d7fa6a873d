/*
 * Converts text through toStdString, which gives UTF-8 whatever the system's locale.
 */
#include "Console.h"

std::ostream &operator<<(std::ostream &out, const QString &text)
{
    return out << text.toStdString();
}
