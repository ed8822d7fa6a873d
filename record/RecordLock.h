#pragma once

#include "SystemError.h"

#include <QString>
#include <cstdint>

// A record held by one program at a time, across the stations that share its folder: an exclusive
// lock on .tirvane-locks/<stem>.lock in its folder (flock on POSIX, LockFileEx on Windows), which
// the system frees
// when the holder ends, however it ends. On a network share it holds as far as the share passes
// locks on: SMB does; NFS does with its lock service running (NFSv4, or lockd for v3); a share
// mounted with locks kept local (nolock, or CIFS's nobrl) keeps them per machine. In a folder meant
// for its group (AtomicFile's SharedWithGroup) the lock folder and files are the group's to
// write and read, whatever the umask of the account that made them: every account of the group
// locks there, and sees the others' locks.
class TRecordLock
{
public:
    TRecordLock() = default;
    ~TRecordLock();
    TRecordLock(TRecordLock &&other) noexcept;
    TRecordLock &operator=(TRecordLock &&other) noexcept;
    TRecordLock(const TRecordLock &) = delete;
    TRecordLock &operator=(const TRecordLock &) = delete;

    // Takes the lock of the record of stem in folder without waiting. Error: the system's code;
    // HeldElsewhere() tells a lock another program holds from any other failure.
    static TRecordLock Take(const QString &folder, const QString &stem);
    // The lock file's name for stem, in the record's folder.
    static QString FileName(const QString &stem);

    bool Held() const { return Handle != NoHandle; }
    const TFailure &Error() const { return Failure; }
    bool HeldElsewhere() const;
    // Frees the lock and removes its file.
    void Release();

private:
    static constexpr std::intptr_t NoHandle = -1;
    // The platform's part: the lock folder made (for every account of the group when shared),
    // and the handle of the lock file, locked (its file open to the group when shared); NoHandle
    // and the code on failure.
    static void MakeFolder(const QString &path, bool shared);
    static std::intptr_t Lock(const QString &path, bool shared, int &error, bool &busy);
    static void Unlock(std::intptr_t handle, const QString &path);

    std::intptr_t Handle = NoHandle;
    QString Folder;
    QString Path;
    TFailure Failure;
    bool Busy = false;
};
