#include "RecordLock.h"

#include <QDir>
#include <string>
#include <windows.h>

namespace {

// A holder removes the file as it lets go: a lock taken on a file whose removal is pending holds
// nothing, and is taken again on the file made after it.
constexpr int Attempts = 8;

bool DeletePending(HANDLE file)
{
    FILE_STANDARD_INFO info = {};
    return GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) &&
           info.DeletePending;
}

} // namespace

void TRecordLock::MakeFolder(const QString &path, bool /*shared*/)
{
    // Who may use it follows the results folder's access list, as every file there does.
    CreateDirectoryW(QDir::toNativeSeparators(path).toStdWString().c_str(), nullptr);
}

std::intptr_t TRecordLock::Lock(const QString &path, bool /*shared*/, int &error, bool &busy)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    busy = false;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        const HANDLE file = CreateFileW(
            native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            error = static_cast<int>(GetLastError());
            // Its removal by the holder is under way.
            if (error == ERROR_ACCESS_DENIED && attempt + 1 < Attempts) {
                Sleep(10);
                continue;
            }
            return NoHandle;
        }
        OVERLAPPED whole = {};
        if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                        MAXDWORD, &whole)) {
            error = static_cast<int>(GetLastError());
            busy = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
            CloseHandle(file);
            return NoHandle;
        }
        if (!DeletePending(file)) {
            error = 0;
            return reinterpret_cast<std::intptr_t>(file);
        }
        CloseHandle(file);
    }
    error = ERROR_LOCK_VIOLATION;
    busy = true;
    return NoHandle;
}

void TRecordLock::Unlock(std::intptr_t handle, const QString &path)
{
    const HANDLE file = reinterpret_cast<HANDLE>(handle);
    DeleteFileW(QDir::toNativeSeparators(path).toStdWString().c_str());
    CloseHandle(file);
}
