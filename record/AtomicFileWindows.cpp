#include "AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <string>
#include <windows.h>

namespace {

// One call writes at most this much; the loop goes on with the rest.
constexpr DWORD MaxWriteChunk = 1u << 30;

std::wstring Native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

int LastError()
{
    return static_cast<int>(GetLastError());
}

int WriteAll(HANDLE file, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const DWORD asked = left < MaxWriteChunk ? static_cast<DWORD>(left) : MaxWriteChunk;
        DWORD written = 0;
        if (!WriteFile(file, data, asked, &written, nullptr)) {
            return LastError();
        }
        if (written == 0) {
            // No progress and no reason given: the device took nothing.
            return ERROR_WRITE_FAULT;
        }
        data += written;
        left -= written;
    }
    return 0;
}

} // namespace

int TAtomicFile::WriteNew(const QString &path, const QByteArray &bytes, TAccess /*access*/,
                          bool flush)
{
    // Who may read the file follows the folder's access list, as every file there does.
    const std::wstring native = Native(path);
    // CREATE_NEW refuses any existing name, a symbolic link or junction included.
    const HANDLE file = CreateFileW(native.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    int error = WriteAll(file, bytes);
    if (error == 0 && flush && !FlushFileBuffers(file)) {
        error = LastError();
    }
    if (!CloseHandle(file) && error == 0) {
        error = LastError();
    }
    if (error != 0) {
        // Ours alone: it was made exclusively above.
        DeleteFileW(native.c_str());
    }
    return error;
}

namespace {

// A reader holding the file open without FILE_SHARE_DELETE (a viewer, a spreadsheet) keeps it
// from being replaced, and Windows says the access is denied: told apart from a folder that may
// not be written, the file is busy.
bool HeldOpen(const std::wstring &path)
{
    const HANDLE file =
        CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_SHARING_VIOLATION;
    }
    CloseHandle(file);
    return false;
}

// A virus scanner or an indexer holds a file for a moment only.
constexpr int HeldAttempts = 5;
constexpr DWORD HeldPauseMs = 20;

} // namespace

int TAtomicFile::Rename(const QString &from, const QString &to)
{
    const std::wstring target = Native(to);
    for (int attempt = 1;; ++attempt) {
        // Write-through: the move is on the disk when the call returns.
        if (MoveFileExW(Native(from).c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return 0;
        }
        const int error = LastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) {
            return error;
        }
        if (!HeldOpen(target)) {
            return error;
        }
        if (attempt == HeldAttempts) {
            return ERROR_SHARING_VIOLATION;
        }
        Sleep(HeldPauseMs);
    }
}

void TAtomicFile::Remove(const QString &path)
{
    DeleteFileW(Native(path).c_str());
}

int TAtomicFile::MakeFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const DWORD attributes = GetFileAttributesW(Native(folder).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ERROR_DIRECTORY;
    }
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder) {
        if (const int error = MakeFolder(parent)) {
            return error;
        }
    }
    // The folder inherits the access list of the one above, which in the user's own profile is
    // the user's alone.
    if (!CreateDirectoryW(Native(folder).c_str(), nullptr)) {
        const int error = LastError();
        return error == ERROR_ALREADY_EXISTS ? 0 : error;
    }
    return 0;
}

bool TAtomicFile::SharedWithGroup(const QString & /*folder*/)
{
    return false;
}

int TAtomicFile::NameTakenError()
{
    return ERROR_FILE_EXISTS;
}
