#pragma once

#include <QByteArray>
#include <QString>

// What a C library that writes files through the C runtime (the spreadsheet writer) needs of it.
namespace CRuntime {

// The name fopen takes for path.
QByteArray FileName(const QString &path);

// While it lives, the C runtime on this thread prints numbers with a decimal point, whatever the
// process's locale says.
class TCNumbers
{
public:
    TCNumbers();
    ~TCNumbers();
    TCNumbers(const TCNumbers &) = delete;
    TCNumbers &operator=(const TCNumbers &) = delete;
    bool Ok() const { return Made; }

private:
    bool Made = false;
    void *Numbers = nullptr;
    void *Before = nullptr;
};

} // namespace CRuntime
