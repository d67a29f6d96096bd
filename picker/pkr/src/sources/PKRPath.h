// Path, folder and file-name functions of the picker. Paths keep the Windows form ("C:\Movies\a.mpg",
// both separators read): the drive part is the text through the first colon. Where a file is touched
// the path goes through the drive map (PKRToNativePath). A null input reads as empty. Any thread.
#pragma once

#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TImage;
struct stat;

namespace Velmora {

// --- Texts ---

// Splits into drive ("C:"), folder (through the last '/' or '\', with it), name (up to the last '.')
// and extension (the rest, with its '.'); any output may be null, every given one is emptied first.
void PKRSplitPath(const char16_t* path, std::u16string* drive, std::u16string* folder, std::u16string* name,
                  std::u16string* extension);
void PKRGetFileName(std::u16string& out, const char16_t* path);     // name and extension
void PKRGetFolderOfPath(std::u16string& out, const char16_t* path); // drive and folder
void PKRGetExtension(std::u16string& out, const char16_t* path);    // with its '.', or empty

// True for "C:\" (and a lone "\"): the folder part is "\" and the name is empty.
bool PKRIsDriveRootPath(const char16_t* path);
void PKRAppendBackslash(std::u16string& out, const char16_t* path);
void PKRAppendSlash(std::u16string& out, const char16_t* text);
// Appends '/' in place unless the URL is missing, empty or ends with one; true when it appended.
bool PKRUrlAppendSlash(std::u16string* url);
void PKRRemoveTrailingBackslash(std::u16string& out, const char16_t* path);
bool PKRHasTrailingBackslash(const char16_t* path);

// Whether two existing paths name the same file or folder (their canonical forms are equal); a path
// that does not exist never matches.
bool PKRIsSamePath(const char16_t* path1, const char16_t* path2);
// The texts, each without one trailing '\', equal ignoring case (at most 519 characters each).
bool PKRIsSamePathText(const char16_t* path1, const char16_t* path2);
// `path` lies below `parent` (ignoring case; at most 519 characters each).
bool PKRIsPathUnder(const char16_t* parent, const char16_t* path);
bool PKRIsSameDrive(const char16_t* path1, const char16_t* path2);
// The same drive letter, or the same server of two UNC paths.
bool PKRIsSameVolume(const char16_t* path1, const char16_t* path2);

// --- The file system ---

// The POSIX path of a picker path: "X:..." through the drive map, a rooted "\a\b" as "/a/b", a relative
// one relative to the working folder. False for an empty path, a UNC path (no network shares here)
// or a drive the map does not have mounted.
bool PKRToNativePath(std::u16string_view path, std::string& native);
// The picker's form of a POSIX path: below the mount point of a mapped drive "X:\...", else the path
// itself with '\' separators.
std::u16string PKRFromNativePath(std::u16string_view posixPath);

// What the user chose bounds what is read: a file is read through a symbolic link only when the
// link's target lies inside the chosen folder or volume.
// The real path of `native` (every link resolved) when it lies inside the real path of `nativeRoot`
// (or is it); empty when it does not, or either cannot be resolved.
std::string PKRRealPathInside(const std::string& native, const std::string& nativeRoot);
// Opens the regular file `native` for reading when it lies inside `nativeRoot`: resolved, checked,
// and the resolved path opened with O_NOFOLLOW (a link put in its place meanwhile is refused). The
// descriptor, `status` filled; -1 (errno set: EACCES for a path outside) otherwise.
int PKROpenInside(const std::string& native, const std::string& nativeRoot, struct stat& status);
// The permission bits a copy of a file with `mode` is made with: the source's own, never wider than
// 0644 (the umask takes its share as well).
unsigned PKRCopyMode(unsigned mode);

bool PKRPathExists(const char16_t* path);
// The whole file (a picker or POSIX path) into `bytes`; false for a missing, empty or unreadable file
// or one larger than `limit` bytes (not read then).
bool PKRReadWholeFile(const std::u16string& path, uint64_t limit, std::vector<uint8_t>& bytes);
bool PKRIsFile(const char16_t* path);
bool PKRDirectoryExists(const char16_t* path);
// Whether the path is one of the drive map's roots ("C:\", ignoring case).
bool PKRIsLogicalDriveRoot(const char16_t* path);

// Makes every missing folder of the path, from the outside in; false when a part is a file or cannot
// be made (at most 519 characters).
bool PKRMakeFolders(const char16_t* path);
// "<temp>\PKR\": the picker's folder inside the user's own temporary folder. The PKR folder is made
// 0700 when missing and refused (empty output) when it is a link or not the user's own folder.
void PKRGetTempFolder(std::u16string& out);
// "<temp>\PKR\<name>\" (no name: "<temp>\PKR\").
void PKRGetTempSubfolder(std::u16string& out, const char16_t* name);
// PKRGetTempSubfolder, made when missing. Always true.
bool PKRMakeHiddenSubfolder(std::u16string& out, const char16_t* name);
// Deletes a file or a folder with everything in it; with `recycle` it is moved to the user's trash
// instead (the freedesktop trash of $XDG_DATA_HOME). A drive's root, or the file system's, is refused.
// True when it is gone; `quiet` asks for no
// questions, which are never asked here.
bool PKRDeletePath(const char16_t* path, bool recycle, bool quiet);

// The text with the characters that a file name cannot hold written as "_" and a replacement ("_"
// itself becomes "__"). Changes no locale.
void PKRMakeSafeFileName(std::u16string& out, const char16_t* text);
// A new path in the picker's hidden subfolder for a thumbnail file: "<escaped name>-<id>-<counter>.<ext>",
// the counter process-wide, so two calls never give one path. Nothing is done (output as it was, true)
// without a name or an extension; false with an empty output when no folder can be had.
bool PKRMakeThumbnailCachePath(std::u16string& out, const char16_t* sourceName, const char16_t* extension,
                               std::optional<uint64_t> id, const char16_t* subfolder);

// --- Filling ---

void PKRFastMemset(void* destination, int byte, size_t count);
// Fills the part of the rectangle inside a 24-bit picture with the colour (0x00BBGGRR).
void PKRFillImageRect(TImage& image, const RECT& rect, COLORREF colour);

// The base of the controls' tree visitors.
class PKRTreeVisitor {
public:
    virtual ~PKRTreeVisitor();
};

} // namespace Velmora
