#pragma once

#include "Failure.h"

#include <QFileDevice>
#include <QString>

// The system's codes as the operator is told them: Russian sentences of the program's own, never
// the system's English text.
namespace SystemError {

// What an error means to the operator, whatever the platform's code for it.
enum class TCause
{
    Unknown,
    NoSpace,
    Quota,
    Denied,
    ReadOnly,
    Missing,
    Exists,
    NotAFolder,
    IsAFolder,
    NameTooLong,
    FileTooLarge,
    DeviceFault,
    Busy,
    TooManyFiles,
    NoMemory,
    Loop,
    NotAFile,
};
TCause Cause(int code);

// The reason for code, for use after "Причина: " or in brackets: no capital, no full stop.
QString Reason(int code);
QString Reason(TCause cause, int code = 0);
// A system call's failure on path: its code (errno, or GetLastError() on Windows), and the reason
// worded as Reason words it.
TFailure Failure(int code, const QString &path);
// The reason for a failure of a QFile that gives no system code.
QString Reason(QFileDevice::FileError error);

} // namespace SystemError
