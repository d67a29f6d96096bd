// File and folder services on POSIX paths: attributes, the read-only rule, copy, move, delete, folder
// creation and exclusive creation of new files.
#pragma once

#include "os/OsExport.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Velmora::Os {

// Every function below takes UTF-16 paths (converted with ToNativePath) and answers 0 on success or
// an errno value. They hold no state and may be called from any thread.

// What the file system says of one path. Times are seconds and nanoseconds since 1970-01-01 UTC.
struct FileInfo {
    bool isFolder = false;
    bool isLink = false;   // the path itself is a symbolic link (the other fields describe its target)
    bool readOnly = false; // the owner's write bit is clear
    uint64_t sizeBytes = 0;
    int64_t modifiedSeconds = 0;
    uint32_t modifiedNanoseconds = 0;
    bool hasCreationTime = false; // false when the file system keeps no birth time
    int64_t creationSeconds = 0;
    uint32_t creationNanoseconds = 0;
    uint64_t device = 0; // "same drive" means the same device
};

// The information of `path`, following a symbolic link (ENOENT for a dangling one).
OS_API int GetFileInfo(std::u16string_view path, FileInfo& info);

// GetFileInfo's answer and its isFolder alone, from one look at the path (no link test, no birth time).
OS_API int GetPathKind(std::u16string_view path, bool& isFolder);

// Whether anything, a dangling symbolic link included, has the name `path`.
OS_API bool PathNameTaken(std::u16string_view path);

// Whether the calling user may make files and folders in the folder `path` (write and search rights,
// a file system not mounted read-only).
OS_API bool CanCreateIn(std::u16string_view path);

// The system's message text for an errno value, ended by a line feed (as Win32 message texts end
// with their line end).
OS_API std::u16string ErrorText(int error);

// Read-only means the owner's write bit is clear. Setting it clears every write bit; clearing it
// gives the owner the write bit back. Folders are accepted as files are.
OS_API int SetReadOnly(std::u16string_view path, bool readOnly);

// Sets the permission bits (07777) of a file or folder, following a link.
OS_API int SetPermissions(std::u16string_view path, uint32_t permissionBits);

// Deletes a file (or a symbolic link, never its target). A read-only file is refused with EACCES,
// whoever runs; a folder is refused with EISDIR.
OS_API int DeleteFile(std::u16string_view path);

// Makes one folder (mode 0777 less the umask), exclusively: EEXIST when anything has the name.
OS_API int CreateFolder(std::u16string_view path);

// Removes an empty folder.
OS_API int RemoveFolder(std::u16string_view path);

// Makes the folder and its missing parents (mode 0777 less the umask). ENOTDIR when a part of the
// path is a file; 0 when the folder exists already.
OS_API int CreateFolders(std::u16string_view path);

// Makes an empty regular file exclusively and without following a symbolic link in its place. An
// existing regular file of the calling user is accepted (EEXIST otherwise), so two racing callers both
// succeed but a planted link or another user's file is never taken over.
OS_API int CreateEmptyFile(std::u16string_view path);

// Makes a new empty file named folder + "/" + prefix + six hexadecimal digits + suffix exclusively
// (O_EXCL | O_NOFOLLOW, mode 0600), trying other digits while the name is taken. `path` receives the
// name. Nothing is left behind on failure.
OS_API int CreateUniqueFile(std::u16string_view folder, std::u16string_view prefix,
                            std::u16string_view suffix, std::u16string& path);

enum class ExistingTarget { Fail, Replace };

// Copies a file's bytes, permission bits and last-write time. With ExistingTarget::Fail an existing
// target (a link included) gives EEXIST; with Replace a read-only target is refused with EACCES and
// any other target is replaced whole by a rename, so a failed copy leaves it as it was. A failed
// copy leaves no partial target behind.
OS_API int CopyFile(std::u16string_view source, std::u16string_view target, ExistingTarget existing);

// Moves or renames a file or folder. With ExistingTarget::Fail an existing target gives EEXIST; with
// Replace a read-only target file is refused with EACCES. Between file systems a file is copied and
// the source deleted; a folder then gives EXDEV.
OS_API int MoveFile(std::u16string_view source, std::u16string_view target, ExistingTarget existing);

// Saves a document: the bytes go to a new file in the same folder, which is flushed and renamed over
// `path`, so a failed or interrupted save never truncates what was there. The old file's permission
// bits are kept (0666 less the umask for a new file). A read-only target is refused with EACCES.
// Puts the whole `staged` file or folder in place of `target` in one step, so that at every moment
// `target` is either the earlier one or the new one: a file, or a folder where none was, by rename; an
// earlier folder is exchanged with the new one (renameat2 RENAME_EXCHANGE) and then removed. Without
// the exchange (a file system that lacks it) the earlier folder steps aside as `staged` + ".earlier"
// until the new one is in place. Both must lie on one file system. 0 or the errno value.
OS_API int ReplaceWhole(std::u16string_view staged, std::u16string_view target);

// What a killed save leaves (its hidden temporary) goes at the next save of the same file.
OS_API int SaveFileAtomically(std::u16string_view path, const void* data, size_t sizeBytes);

// Removes from `folder` the hidden temporaries (".NAME.XXXXXX.tmp") that saves and replacing copies
// left when they were killed: regular files of this user that no running save holds (each holds an
// flock on its own). With a `name`, only those of that file. Links are never followed. The count.
OS_API int ClearStaleSaveTemporaries(std::u16string_view folder, std::u16string_view name = {});

} // namespace Velmora::Os
