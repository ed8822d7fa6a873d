#include "CRuntime.h"

#include <QFile>
#include <locale.h>

namespace CRuntime {

QByteArray FileName(const QString &path)
{
    return QFile::encodeName(path);
}

// Qt sets the locale from the environment on Unix: on a Russian station printf would write "0,5",
// which no spreadsheet reads as a number. The C locale is made this thread's own meanwhile.
TCNumbers::TCNumbers()
{
    const locale_t numbers = newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE));
    if (numbers) {
        Numbers = numbers;
        Before = uselocale(numbers);
        Made = true;
    }
}

TCNumbers::~TCNumbers()
{
    if (Made) {
        uselocale(static_cast<locale_t>(Before));
        freelocale(static_cast<locale_t>(Numbers));
    }
}

} // namespace CRuntime
