#pragma once

#include <QFileDevice>
#include <QString>

// What became of one operation on a file or folder: the system's own code (errno, or
// GetLastError() on Windows), 0 for success, and the path it was about.
struct TIoError
{
    int Code = 0;
    QString Path;

    bool Failed() const { return Code != 0; }
};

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
// The reason for a failure of a QFile that gives no system code.
QString Reason(QFileDevice::FileError error);

} // namespace SystemError
