#include "CRuntime.h"

#include <QDir>
#include <QFile>

namespace CRuntime {

// fopen takes the ANSI code page under mingw and, in an MSVC build of the library, UTF-8.
QByteArray FileName(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
#ifdef _MSC_VER
    return native.toUtf8();
#else
    return QFile::encodeName(native);
#endif
}

// Qt leaves the C runtime's locale "C" on Windows: numbers have their point already.
TCNumbers::TCNumbers() : Made(true) {}

TCNumbers::~TCNumbers() = default;

} // namespace CRuntime
