// File operations: copy, move, delete (to the user's trash when it may be undone) and rename.
#include "Shell/Shell.h"

#include "os/Path.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Velmora {

namespace fs = std::filesystem;

namespace {

// The paths of a zero-ended list ended by one zero more; false for a null list, an empty one, or a
// path that is neither absolute nor a drive path whose drive exists.
bool ReadPathList(const char16_t* list, std::vector<fs::path>& paths) {
    paths.clear();
    if (list == nullptr) {
        return false;
    }
    for (const char16_t* at = list; *at != 0;) {
        std::u16string text = at;
        // Steps on before text is changed, since resolving a drive path can alter its length.
        // Example: "/a", zero, "/b", zero, zero gives two paths, and the loop stops at the last
        // zero.
        at += text.size() + 1;
        std::replace(text.begin(), text.end(), u'\\', u'/'); // the code's paths may use either
        if (text.size() >= 2 && text[1] == u':') {
            const LPITEMIDLIST item = ILCreateFromPathW(text.c_str());
            const bool resolved = item != nullptr && ShellPathOfIDList(item, text);
            ILFree(item);
            if (!resolved) {
                return false;
            }
        }
        // Tested after the drive is resolved, so both kinds of path must be rooted by now. One bad
        // path fails the whole list.
        if (text.empty() || text.front() != u'/') {
            return false;
        }
        paths.emplace_back(Os::ToNativePath(text));
    }
    return !paths.empty();
}

int ErrorOf(const std::error_code& error) {
    if (error == std::errc::no_such_file_or_directory) {
        return static_cast<int>(ERROR_FILE_NOT_FOUND);
    }
    if (error == std::errc::file_exists || error == std::errc::directory_not_empty) {
        return static_cast<int>(ERROR_ALREADY_EXISTS);
    }
    // Every other error is reported as access denied.
    return static_cast<int>(ERROR_ACCESS_DENIED);
}

bool Exists(const fs::path& path) {
    std::error_code error;
    // Looks at the link itself, so a link whose target is gone still counts as existing and its
    // name as taken. A query that fails for another reason counts as not existing.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// "name - Copy.ext", then "name - Copy (2).ext" and on, the first that is free.
fs::path FreeNameBeside(const fs::path& taken) {
    const fs::path folder = taken.parent_path();
    const bool isFolder = fs::is_directory(taken);
    // A folder's name is not split at its dot: "v1.2" becomes "v1.2 - Copy", while the file
    // "a.txt" becomes "a - Copy.txt".
    const std::string stem = isFolder ? taken.filename().string() : taken.stem().string();
    const std::string extension = isFolder ? std::string() : taken.extension().string();
    for (int number = 1;; ++number) {
        std::string name = stem + " - Copy";
        if (number > 1) {
            name += " (" + std::to_string(number) + ")";
        }
        fs::path candidate = folder / (name + extension);
        if (!Exists(candidate)) {
            return candidate;
        }
    }
}

// Copies over what is there: files of the same name are overwritten, and a folder is merged into
// an existing one. Links met on the way are copied as links.
int CopyItem(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (fs::is_directory(from, error)) {
        fs::copy(from, to,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                     fs::copy_options::copy_symlinks,
                 error);
    } else {
        fs::copy(from, to, fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks, error);
    }
    return error ? ErrorOf(error) : 0;
}

// Gives 0 or an error code. It replaces an existing file and merges into an existing folder, so
// callers that want neither must test the target first, as FO_RENAME and TrashItem do.
int MoveItem(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // Two paths to the same item are no collision; they go straight to the rename.
    if (Exists(to) && !fs::equivalent(from, to, error)) {
        const bool folder = fs::is_directory(from, error);
        if (folder != fs::is_directory(to, error)) {
            return static_cast<int>(ERROR_ALREADY_EXISTS); // a file and a folder of one name
        }
        if (folder) {
            // A folder moved onto one of its name joins it: what is only in the target stays.
            std::vector<fs::path> entries;
            for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
                entries.push_back(entry.path());
            }
            if (error) {
                return ErrorOf(error);
            }
            for (const fs::path& entry : entries) {
                // The first failure ends the merge; entries moved before it stay in the target.
                if (const int moved = MoveItem(entry, to / entry.filename()); moved != 0) {
                    return moved;
                }
            }
            // Removes an empty folder only, so something added to the source meanwhile is not lost
            // but gives an error.
            fs::remove(from, error);
            return error ? ErrorOf(error) : 0;
        }
        // a file takes the place of the file of its name (the rename replaces it)
    }
    fs::rename(from, to, error);
    // A rename can't cross file systems, so the item is copied and the source then deleted. The
    // source is removed only after the whole copy has succeeded; a failed copy leaves it in place.
    if (error == std::errc::cross_device_link) {
        const int copied = CopyItem(from, to);
        if (copied != 0) {
            return copied;
        }
        // Drops the rename's error, which would otherwise be returned if not overwritten.
        error.clear();
        fs::remove_all(from, error);
    }
    return error ? ErrorOf(error) : 0;
}

fs::path TrashFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, here and for HOME, since the trash would then depend on the
    // current folder.
    if (data != nullptr && data[0] == '/') {
        return fs::path(data) / "Trash";
    }
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr && home[0] == '/' ? home : "/") / ".local/share/Trash";
}

// The path as a URL path: bytes other than unreserved ones and '/' written as %XX.
std::string EscapedPath(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    // Unsigned, so the shift below gives an index from 0 to 15 also for bytes above 127. Example:
    // a space is 0x20 and becomes %20.
    for (const unsigned char byte : path) {
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '/' || byte == '-' || byte == '_' || byte == '.' || byte == '~') {
            text += static_cast<char>(byte);
        } else {
            text += '%';
            text += hex[byte >> 4];
            text += hex[byte & 15];
        }
    }
    return text;
}

// Moves the item into the trash: an info file made first under a free name (O_EXCL keeps two
// deletions of one name apart), then the item renamed beside it, the info file taken back on failure.
int TrashItem(const fs::path& item) {
    std::error_code error;
    const fs::path trash = TrashFolder();
    // Errors here are not tested; if the info folder is missing, the open below fails and reports
    // it.
    fs::create_directories(trash / "files", error);
    fs::create_directories(trash / "info", error);
    const fs::path absolute = fs::absolute(item, error).lexically_normal();
    const std::string name = absolute.filename().string();
    for (int number = 1; number < 10000; ++number) {
        // The first try keeps the name, later ones add a number: "a.txt", then "a.txt.2",
        // "a.txt.3" and on.
        const std::string trashName = number == 1 ? name : name + "." + std::to_string(number);
        const fs::path info = trash / "info" / (trashName + ".trashinfo");
        const int file = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (file < 0) {
            // Only a taken name is worth another number; any other failure would come back each
            // time.
            if (errno == EEXIST) {
                continue;
            }
            return static_cast<int>(ERROR_ACCESS_DENIED);
        }
        char date[32];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
        const std::string text =
            "[Trash Info]\nPath=" + EscapedPath(absolute.string()) + "\nDeletionDate=" + date + "\n";
        // A short write counts as a failure, since the info file would lack part of the path or
        // date.
        const bool written = ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(file);
        const fs::path target = trash / "files" / trashName;
        // An item may lie in files without an info file. MoveItem would replace or merge with it,
        // so this name is given up, its new info file removed and the next number tried.
        if (written && !Exists(target)) {
            const int moved = MoveItem(absolute, target);
            if (moved == 0) {
                return 0;
            }
            // Without this the trash would list an item that never arrived.
            fs::remove(info, error);
            return moved;
        }
        fs::remove(info, error);
        if (!written) {
            return static_cast<int>(ERROR_ACCESS_DENIED);
        }
    }
    return static_cast<int>(ERROR_ALREADY_EXISTS);
}

} // namespace

int SHFileOperationW(SHFILEOPSTRUCTW* operation) {
    if (operation == nullptr) {
        return static_cast<int>(ERROR_INVALID_PARAMETER);
    }
    // Cleared before any check, so the flag doesn't keep a value from an earlier call.
    operation->fAnyOperationsAborted = FALSE;
    std::vector<fs::path> sources;
    if (!ReadPathList(operation->pFrom, sources)) {
        return static_cast<int>(ERROR_INVALID_PARAMETER);
    }
    const UINT function = operation->wFunc;
    std::vector<fs::path> targets;
    if (function == FO_COPY || function == FO_MOVE || function == FO_RENAME) {
        if (!ReadPathList(operation->pTo, targets)) {
            return static_cast<int>(ERROR_INVALID_PARAMETER);
        }
        // Renames, and copies or moves with FOF_MULTIDESTFILES, pair each source with the target
        // at its index. Otherwise there must be exactly one target: three sources and one target
        // pass, three and two don't.
        const bool onePerSource = function == FO_RENAME || (operation->fFlags & FOF_MULTIDESTFILES);
        if (onePerSource ? targets.size() != sources.size() : targets.size() != 1) {
            return static_cast<int>(ERROR_INVALID_PARAMETER);
        }
    } else if (function != FO_DELETE) {
        return static_cast<int>(ERROR_INVALID_PARAMETER);
    }
    for (size_t index = 0; index < sources.size(); ++index) {
        const fs::path& source = sources[index];
        // Tested as each turn comes, because an earlier step may have removed the item. A path
        // listed twice for deletion is found the first time and not the second.
        if (!Exists(source)) {
            return static_cast<int>(ERROR_FILE_NOT_FOUND);
        }
        int result = 0;
        if (function == FO_DELETE) {
            std::error_code error;
            // With undo allowed the item goes to the trash; otherwise it is deleted for good,
            // folders with all they hold.
            if (operation->fFlags & FOF_ALLOWUNDO) {
                result = TrashItem(source);
            } else {
                fs::remove_all(source, error);
                result = error ? ErrorOf(error) : 0;
            }
        } else if (function == FO_RENAME) {
            // Must come before MoveItem, which would replace the file or merge the folder.
            if (Exists(targets[index])) {
                return static_cast<int>(ERROR_ALREADY_EXISTS);
            }
            result = MoveItem(source, targets[index]);
        } else {
            fs::path target = targets.size() == 1 ? targets[0] : targets[index];
            std::error_code error;
            // Example: "/a/x.txt" to the folder "/b" becomes "/b/x.txt". With a target per source
            // the path is taken as it stands, even if it is a folder.
            if (!(operation->fFlags & FOF_MULTIDESTFILES) && fs::is_directory(target, error)) {
                target /= source.filename(); // into the folder
            } else if (!Exists(target.parent_path())) {
                // Its error is not tested; the copy or move that follows fails if the folder is
                // still missing.
                fs::create_directories(target.parent_path(), error);
            }
            // Copying an item onto itself always takes a free name, asked for or not: "/a/x.txt"
            // copied to "/a" gives "/a/x - Copy.txt". Any other collision gets one only with
            // FOF_RENAMEONCOLLISION, and else overwrites or merges.
            if (Exists(target) &&
                ((operation->fFlags & FOF_RENAMEONCOLLISION) || fs::equivalent(source, target, error))) {
                target = FreeNameBeside(target);
            }
            result = function == FO_COPY ? CopyItem(source, target) : MoveItem(source, target);
        }
        // The first failure stops the run; sources handled before it are not rolled back.
        if (result != 0) {
            operation->fAnyOperationsAborted = TRUE;
            return result;
        }
    }
    return 0;
}

} // namespace Velmora
