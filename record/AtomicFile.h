#pragma once

#include "Failure.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Whole files written so that the disk holds either the old content or all of the new one, never
// a part of it, and the few folder operations that go with them. Every error is the system's own
// code (errno, or GetLastError() on Windows), 0 for success; SystemError says what it means.
// Holds no state: any thread may call it at any time.
class TAtomicFile
{
public:
    enum class TAccess
    {
        OwnerOnly,     // 0600
        GroupReadable, // 0640
    };

    // Replaces path by bytes: a temporary file beside it, made exclusively, is written whole,
    // flushed to the device and renamed over path, and the rename is flushed too (the folder on
    // POSIX, a write-through move on Windows). On any failure the temporary file is removed and
    // path is left exactly as it was, unless the failure came after the rename (path then holds
    // the new bytes, which may not yet be safe from a power cut).
    static int Replace(const QString &path, const QByteArray &bytes,
                       TAccess access = TAccess::OwnerOnly);
    // Replace for a caller that only tells the operator: why it failed, worded, with its code.
    static std::optional<TFailure> Write(const QString &path, const QByteArray &bytes,
                                         TAccess access = TAccess::OwnerOnly);
    // Makes path with bytes, but only when nothing of that name exists: a file, a folder or a
    // symbolic link, even a dangling one, all give an error for which NameTaken() is true. Not
    // flushed: a later Replace makes the content safe. A failure leaves no file behind.
    static int Create(const QString &path, const QByteArray &bytes,
                      TAccess access = TAccess::OwnerOnly);
    // Makes the folder and any folder missing above it; the folder itself, when made here, is its
    // owner's alone (0700). A folder that exists already is left as it is.
    static int MakeFolder(const QString &path);
    // A folder that exists and carries the set-group-id bit: its files are meant for its group.
    static bool SharedWithGroup(const QString &folder);
    // What a file written in folder may be: its group's to read too when the folder is shared with
    // the group (only one that exists already is), its owner's alone otherwise.
    static TAccess AccessIn(const QString &folder);

    static bool NameTaken(int error);
    // The code NameTaken() is true for.
    static int NameTakenError();
    // The error says that nothing can be written in that folder at all: it is missing and cannot
    // be made, or it may not be written.
    static bool FolderUnusable(int error);

private:
    // The platform's part: an exclusive creation written whole, flushed when asked.
    static int WriteNew(const QString &path, const QByteArray &bytes, TAccess access, bool flush);
    // Renames from over to and makes the rename itself durable.
    static int Rename(const QString &from, const QString &to);
    static void Remove(const QString &path);
};
