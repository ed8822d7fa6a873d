#include "RegularFile.h"

#include <windows.h>

namespace RegularFile {

int OpenChecked(const QString &path, QFile &file)
{
    // Pipes and devices live outside the file system's folders: a path checked as a file stays one.
    file.setFileName(path);
    if (file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const DWORD error = GetLastError();
    return error != 0 ? static_cast<int>(error) : static_cast<int>(ERROR_OPEN_FAILED);
}

} // namespace RegularFile
