// Path, folder and file-name functions: splitting and comparing picker paths, the file-system tests
// through the drive map, the picker's temporary folders and thumbnail file names, and filling.
#include "sources/PKRPath.h"

#include "TBaseU/TSystemInfo.h"

#include "sources/PKRText.h"

#include "TBaseU/TImage.h"
#include "os/DriveMap.h"
#include "os/Path.h"
#include "os/TempFolder.h"
#include "os/Text.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora {
namespace {

// Handles picker paths as UTF-16 text and turns them into native ones where the file system is
// touched. The name, folder, extension and drive functions build on PKRSplitPath, while the file
// tests, folder creation and deletion go through PKRToNativePath, which asks the drive map about
// drive letters. Thumbnail names come from a chain: the private temporary folder, a subfolder of
// it, then an escaped and numbered file name. The counter behind those numbers is the one piece of
// state kept between calls. This limit, in characters, bounds the text comparisons and
// PKRMakeFolders.
constexpr size_t kMaxPath = 519;

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// Drops one backslash at most, and leaves a trailing '/' alone.
std::u16string_view WithoutTrailingBackslash(std::u16string_view text) {
    if (!text.empty() && text.back() == u'\\') {
        text.remove_suffix(1);
    }
    return text;
}

// Follows links, so a link to a folder counts as a folder. False also covers a path that has no
// native form.
bool Stat(const char16_t* path, struct stat& info) {
    std::u16string_view text = WithoutTrailingBackslash(PKRView(path));
    std::string native;
    // "C:\" keeps its backslash: without it "C:" would not be a path of the drive map's form.
    std::u16string kept(text);
    if (kept.size() == 2 && kept[1] == u':') {
        kept += u'\\';
    }
    return !kept.empty() && PKRToNativePath(kept, native) && ::stat(native.c_str(), &info) == 0;
}

// The POSIX form of an absolute folder, with its trailing '/'.
std::u16string WithSlash(std::u16string text) {
    if (text.empty() || text.back() != u'/') {
        text += u'/';
    }
    return text;
}

} // namespace

// Splits by text alone: "C:\a\b.txt" gives "C:", "\a\", "b" and ".txt", and the parts joined again
// give the path. Any output may be null. The outputs are cleared before the path is read, so the
// path must not point into one of them.
void PKRSplitPath(const char16_t* path, std::u16string* drive, std::u16string* folder, std::u16string* name,
                  std::u16string* extension) {
    for (std::u16string* out : {drive, folder, name, extension}) {
        if (out) {
            out->clear();
        }
    }
    std::u16string_view rest = PKRView(path);
    size_t colon = rest.find(u':');
    if (colon != std::u16string_view::npos) {
        if (drive) {
            drive->assign(rest.substr(0, colon + 1));
        }
        rest.remove_prefix(colon + 1);
    }
    size_t separator = rest.find_last_of(u"\\/");
    if (separator != std::u16string_view::npos) {
        if (folder) {
            folder->assign(rest.substr(0, separator + 1));
        }
        rest.remove_prefix(separator + 1);
    }
    // The dot is looked for after the folder is cut off, so "C:\a.b\c" has no extension. Without a
    // dot the whole rest becomes the name.
    size_t dot = rest.rfind(u'.');
    if (name) {
        name->assign(rest.substr(0, dot));
    }
    if (extension && dot != std::u16string_view::npos) {
        extension->assign(rest.substr(dot));
    }
}

void PKRGetFileName(std::u16string& out, const char16_t* path) {
    std::u16string extension;
    PKRSplitPath(path, nullptr, nullptr, &out, &extension);
    out += extension;
}

// Drive and folder together, with the closing separator kept: "C:\a\b.txt" gives "C:\a\".
void PKRGetFolderOfPath(std::u16string& out, const char16_t* path) {
    std::u16string folder;
    PKRSplitPath(path, &out, &folder, nullptr, nullptr);
    out += folder;
}

void PKRGetExtension(std::u16string& out, const char16_t* path) {
    PKRSplitPath(path, nullptr, nullptr, nullptr, &out);
}

// The drive part is not looked at, so "\" passes like "C:\" does; "C:" has no folder and fails.
bool PKRIsDriveRootPath(const char16_t* path) {
    std::u16string folder, name, extension;
    PKRSplitPath(path, nullptr, &folder, &name, &extension);
    return folder == u"\\" && name.empty() && extension.empty();
}

// An empty path becomes a lone backslash.
void PKRAppendBackslash(std::u16string& out, const char16_t* path) {
    out.assign(PKRView(path));
    if (out.empty() || out.back() != u'\\') {
        out += u'\\';
    }
}

void PKRAppendSlash(std::u16string& out, const char16_t* text) {
    out.assign(PKRView(text));
    if (out.empty() || out.back() != u'/') {
        out += u'/';
    }
}

// Unlike PKRAppendSlash this changes the text in place and leaves an empty one empty; true means
// that a slash was added.
bool PKRUrlAppendSlash(std::u16string* url) {
    if (!url || url->empty() || url->back() == u'/') {
        return false;
    }
    *url += u'/';
    return true;
}

void PKRRemoveTrailingBackslash(std::u16string& out, const char16_t* path) {
    out.assign(WithoutTrailingBackslash(PKRView(path)));
}

bool PKRHasTrailingBackslash(const char16_t* path) {
    std::u16string_view text = PKRView(path);
    return !text.empty() && text.back() == u'\\';
}

bool PKRIsSamePath(const char16_t* path1, const char16_t* path2) {
    // Two names of one file: the canonical forms of both (links and "." / ".." resolved) are equal.
    // A path that does not exist has no canonical form and matches nothing.
    std::string native1, native2;
    if (!PKRPathExists(path1) || !PKRPathExists(path2)) {
        return false;
    }
    std::u16string kept1(WithoutTrailingBackslash(PKRView(path1)));
    std::u16string kept2(WithoutTrailingBackslash(PKRView(path2)));
    for (std::u16string* kept : {&kept1, &kept2}) {
        if (kept->size() == 2 && (*kept)[1] == u':') {
            *kept += u'\\';
        }
    }
    if (!PKRToNativePath(kept1, native1) || !PKRToNativePath(kept2, native2)) {
        return false;
    }
    std::error_code error1, error2;
    std::filesystem::path canonical1 = std::filesystem::canonical(native1, error1);
    std::filesystem::path canonical2 = std::filesystem::canonical(native2, error2);
    // A failed canonical call gives an empty path, so without the error checks two failures would
    // compare as equal.
    return !error1 && !error2 && canonical1 == canonical2;
}

// Compares the text without case and without one trailing backslash. The files need not exist, and
// links or ".." are not resolved; PKRIsSamePath does that.
bool PKRIsSamePathText(const char16_t* path1, const char16_t* path2) {
    std::u16string_view text1 = PKRView(path1), text2 = PKRView(path2);
    if (text1.size() > kMaxPath || text2.size() > kMaxPath) {
        return false;
    }
    return PKREqualNoCase(WithoutTrailingBackslash(text1), WithoutTrailingBackslash(text2));
}

// True for paths strictly below the parent, judged by text alone: a path is not under itself.
bool PKRIsPathUnder(const char16_t* parent, const char16_t* path) {
    std::u16string_view top = PKRView(parent), below = PKRView(path);
    if (top.size() > kMaxPath || below.size() > kMaxPath) {
        return false;
    }
    top = WithoutTrailingBackslash(top);
    below = WithoutTrailingBackslash(below);
    // The backslash after the common part keeps "C:\ab" from counting as below "C:\a". A parent
    // "C:\" has been cut to "C:", so the same test works for a drive's root.
    return below.size() > top.size() && PKREqualNoCase(below.substr(0, top.size()), top) &&
           below[top.size()] == u'\\';
}

bool PKRIsSameDrive(const char16_t* path1, const char16_t* path2) {
    std::u16string drive1, drive2;
    PKRSplitPath(path1, &drive1, nullptr, nullptr, nullptr);
    PKRSplitPath(path2, &drive2, nullptr, nullptr, nullptr);
    // Two paths without a drive are not taken as being on the same one.
    return !drive1.empty() && !drive2.empty() && PKREqualNoCase(drive1, drive2);
}

// Drive paths are compared by letter without case, network paths by server name with case. A drive
// path and a network path never match.
bool PKRIsSameVolume(const char16_t* path1, const char16_t* path2) {
    std::u16string text1(PKRView(path1)), text2(PKRView(path2));
    if (text1.size() >= 2 && text2.size() >= 2 && text1[1] == u':' && text2[1] == u':') {
        return PKREqualNoCase(text1.substr(0, 1), text2.substr(0, 1));
    }
    // The required "\\" prefix also guarantees that the texts are not empty when back() is called
    // below.
    if (text1.size() > 520 || text2.size() > 520 || text1.rfind(u"\\\\", 0) != 0 ||
        text2.rfind(u"\\\\", 0) != 0) {
        return false;
    }
    for (std::u16string* text : {&text1, &text2}) {
        if (text->back() != u'\\') {
            *text += u'\\';
        }
    }
    // Walk the common start; the second backslash that follows a printable character ends the server
    // name ("\\server\").
    int count = 0;
    // For "\\srv\a" and "\\srv\b" the backslash at index 1 counts first, since the one before it
    // is above a blank, and the one at index 5 second, which gives true. "\\srv1" and "\\srv2"
    // part at index 5 with a count of one and give false. The share name plays no role.
    for (size_t at = 0; at < text1.size() && at < text2.size() && text1[at] == text2[at]; ++at) {
        if (text1[at] == u'\\' && at > 0 && text1[at - 1] > u' ' && ++count == 2) {
            return true;
        }
    }
    return false;
}

// Paths that start with two separators are refused. A drive path goes through the drive map; any
// other just has its backslashes turned, so "\mnt\a" becomes "/mnt/a" and a relative path stays
// relative. On false the output is empty.
bool PKRToNativePath(std::u16string_view path, std::string& native) {
    native.clear();
    if (path.empty() || (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))) {
        return false;
    }
    std::u16string posix;
    if (path.size() >= 2 && path[1] == u':') {
        if (!Os::ResolveDrivePath(path, posix)) {
            return false;
        }
    } else {
        posix.assign(path);
        std::replace(posix.begin(), posix.end(), u'\\', u'/');
    }
    native = Os::ToNativePath(posix);
    return true;
}

std::u16string PKRFromNativePath(std::u16string_view posixPath) {
    const Os::DriveEntry* best = nullptr;
    // The list must outlive the loop, because best points into it.
    std::vector<Os::DriveEntry> drives = Os::GetDrives();
    for (const Os::DriveEntry& drive : drives) {
        if (drive.mountPoint.empty()) {
            continue;
        }
        std::u16string root = WithSlash(drive.mountPoint);
        std::u16string text = WithSlash(std::u16string(posixPath));
        // The longest matching mount point wins: with "/" as C and "/media/d" as D, "/media/d/a"
        // becomes "D:\a". The slash added to both texts keeps "/media/d" from matching
        // "/media/data".
        if (text.rfind(root, 0) == 0 && (!best || drive.mountPoint.size() > best->mountPoint.size())) {
            best = &drive;
        }
    }
    std::u16string result;
    if (best) {
        std::u16string root = WithSlash(best->mountPoint);
        result = std::u16string(1, best->letter) + u":\\";
        // A path that is the mount point itself may lack the final slash and be shorter than root;
        // it then gives just "D:\".
        if (posixPath.size() > root.size()) {
            result += posixPath.substr(root.size());
        }
    } else {
        result.assign(posixPath);
    }
    std::replace(result.begin(), result.end(), u'/', u'\\');
    return result;
}

// Takes a picker path or, when it starts with '/', a native one. On false the bytes are empty.
bool PKRReadWholeFile(const std::u16string& path, uint64_t limit, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::string native;
    if (path.empty()) {
        return false;
    }
    if (path[0] == u'/') {
        native = Os::Utf16ToUtf8(path);
    } else if (!PKRToNativePath(path, native)) {
        return false;
    }
    std::ifstream file(native, std::ios::binary);
    if (!file) {
        return false;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // A failed tellg gives -1 and is caught here before the cast to unsigned. An empty file counts
    // as a failure too, and a file of exactly limit bytes is accepted.
    if (size <= 0 || static_cast<uint64_t>(size) > limit) {
        return false;
    }
    file.seekg(0);
    bytes.resize(static_cast<size_t>(size));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        bytes.clear();
        return false;
    }
    return true;
}

// Resolves links and ".." in both paths before comparing them, so a link that leads out of the
// root gives an empty result. The resolved path is returned, not the one passed in. Both must
// exist, since realpath fails otherwise.
std::string PKRRealPathInside(const std::string& native, const std::string& nativeRoot) {
    if (native.empty() || nativeRoot.empty()) {
        return {};
    }
    char* resolved = ::realpath(native.c_str(), nullptr);
    char* root = ::realpath(nativeRoot.c_str(), nullptr);
    std::string inside;
    if (resolved != nullptr && root != nullptr) {
        const std::string_view path(resolved);
        std::string_view base(root);
        if (base.size() > 1 && base.back() == '/') {
            base.remove_suffix(1);
        }
        // The '/' after the common part keeps "/media/data" out of "/media/d". The root "/" needs
        // its own case, because there the separator is already part of the base.
        const bool within = path == base || (path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
                                              (base == "/" || path[base.size()] == '/'));
        if (within) {
            inside = resolved;
        }
    }
    // realpath allocates both buffers, and free accepts the null of a failed call.
    std::free(resolved);
    std::free(root);
    return inside;
}

// Opens a regular file below the root for reading and fills status. The caller owns the descriptor
// and must close it. On -1 errno is set: EACCES when the path did not resolve inside the root or
// is not a regular file, otherwise the error of open.
int PKROpenInside(const std::string& native, const std::string& nativeRoot, struct stat& status) {
    const std::string real = PKRRealPathInside(native, nativeRoot);
    if (real.empty()) {
        errno = EACCES;
        return -1;
    }
    const int descriptor = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (descriptor < 0) {
        return -1;
    }
    // Asking the descriptor instead of the path makes the status describe the very file that was
    // opened.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        // Set after close, which may change errno itself.
        errno = EACCES;
        return -1;
    }
    return descriptor;
}

// Keeps at most reading for everyone and writing for the owner: 0755 and 0666 both become 0644,
// while 0600 stays. Execute and set-user bits are dropped.
unsigned PKRCopyMode(unsigned mode) {
    return mode & 0644u;
}

bool PKRPathExists(const char16_t* path) {
    std::u16string text(PKRView(path));
    if (text.empty()) {
        return false;
    }
    // A native path ending in a slash fails for a plain file, so the backslash goes first. The
    // length test keeps "C:\" whole.
    if (text.size() > 3 && text.back() == u'\\' && text[text.size() - 2] < 128) {
        text.pop_back();
    }
    std::string native;
    struct stat info {};
    return PKRToNativePath(text, native) && ::stat(native.c_str(), &info) == 0;
}

// Whatever exists and is not a folder counts as a file, devices included.
bool PKRIsFile(const char16_t* path) {
    struct stat info {};
    return Stat(path, info) && !S_ISDIR(info.st_mode);
}

bool PKRDirectoryExists(const char16_t* path) {
    struct stat info {};
    return Stat(path, info) && S_ISDIR(info.st_mode);
}

bool PKRIsLogicalDriveRoot(const char16_t* path) {
    std::u16string_view text = PKRView(path);
    for (const Os::DriveEntry& drive : Os::GetDrives()) {
        // The text must have the full form "D:\", in either case; "D:" alone does not match.
        std::u16string root = std::u16string(1, drive.letter) + u":\\";
        if (PKREqualNoCase(text, root)) {
            return true;
        }
    }
    return false;
}

// Folders that exist are accepted, so a repeated call succeeds. Those made before a failure stay.
bool PKRMakeFolders(const char16_t* path) {
    std::u16string_view text = PKRView(path);
    if (text.empty() || text.size() > kMaxPath) {
        return false;
    }
    // Each prefix that ends before a separator, then the whole path; the drive's root is taken as it is.
    size_t start = text.size() >= 2 && text[1] == u':' ? 2 : 0;
    while (start < text.size() && IsSeparator(text[start])) {
        ++start;
    }
    // For "C:\a\b" start is 3, and the prefixes handled are "C:\a" at 4 and "C:\a\b" at 6. Parents
    // come first because mkdir makes a single level. For "C:\" nothing is left to make and the
    // result is true.
    for (size_t end = start;; ++end) {
        bool atEnd = end == text.size();
        if (!atEnd && !IsSeparator(text[end])) {
            continue;
        }
        // Skips the empty part between doubled separators.
        if (end > start && !IsSeparator(text[end - 1])) {
            std::string native;
            if (!PKRToNativePath(text.substr(0, end), native)) {
                return false;
            }
            struct stat info {};
            if (::stat(native.c_str(), &info) == 0) {
                // A file standing where a folder is needed ends the work.
                if (!S_ISDIR(info.st_mode)) {
                    return false;
                }
            } else if (::mkdir(native.c_str(), 0777) != 0) {
                return false;
            }
        }
        if (atEnd || end + 1 == text.size()) {
            return true; // the whole path, or a trailing separator, ends the work
        }
    }
}

// An empty output is the sign of failure, which the functions below test; otherwise the path ends
// in a backslash.
void PKRGetTempFolder(std::u16string& out) {
    out.clear();
    std::u16string temp;
    if (!TTempFile::GetTempDirectory(temp)) {
        return;
    }
    // The PKR folder is the user's own: made private when missing, refused when it is a link or
    // belongs to someone else, so nobody else can plant or read the picker's files.
    std::u16string pkr = temp + u"PKR";
    std::string native = Os::ToNativePath(pkr);
    struct stat info {};
    // lstat looks at a link itself, where stat would report the folder behind it. After mkdir it
    // runs again, as the check below needs info filled.
    if (::lstat(native.c_str(), &info) != 0) {
        if (::mkdir(native.c_str(), 0700) != 0 || ::lstat(native.c_str(), &info) != 0) {
            return;
        }
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        return;
    }
    out = PKRFromNativePath(pkr);
    out += u'\\';
}

// Builds the name without creating the folder. A null name gives the PKR folder itself.
void PKRGetTempSubfolder(std::u16string& out, const char16_t* name) {
    PKRGetTempFolder(out);
    if (out.empty() || !name) {
        return;
    }
    if (out.back() != u'\\') {
        out += u'\\';
    }
    out += name;
    out += u'\\';
}

// The result is true even without a temporary folder, so callers must look for an empty output, as
// PKRMakeThumbnailCachePath does.
bool PKRMakeHiddenSubfolder(std::u16string& out, const char16_t* name) {
    // The folder lies in the user's private PKR folder, which no other user can list; the file
    // system has no hidden attribute to set besides.
    PKRGetTempSubfolder(out, name);
    if (!out.empty()) {
        PKRMakeFolders(out.c_str());
    }
    return true;
}

// Deletes a file or a whole folder tree, or moves it to the trash when recycle is set.
bool PKRDeletePath(const char16_t* path, bool recycle, bool /*quiet*/) {
    std::string native;
    if (!PKRToNativePath(PKRView(path), native)) {
        return false;
    }
    std::error_code error;
    // Looks at the link itself, so a link whose target is gone can still be deleted.
    if (!std::filesystem::exists(std::filesystem::symlink_status(native, error))) {
        return false;
    }
    // A drive's root or the file system's is never deleted whole ("C:\", "\").
    std::filesystem::path doomed = std::filesystem::weakly_canonical(native, error);
    if (error || doomed == doomed.root_path()) {
        return false;
    }
    for (const Os::DriveEntry& drive : Os::GetDrives()) {
        std::error_code ignored;
        // Both sides are resolved, so a mount point reached through a link or ".." is recognised
        // too.
        if (!drive.mountPoint.empty() &&
            std::filesystem::weakly_canonical(Os::ToNativePath(drive.mountPoint), ignored) == doomed) {
            return false;
        }
    }
    if (recycle) {
        // The user's trash of the freedesktop layout: the item in files/, its origin in info/.
        const char* data = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        std::filesystem::path trash = data && *data ? std::filesystem::path(data) / "Trash"
                                      : home        ? std::filesystem::path(home) / ".local/share/Trash"
                                                    : std::filesystem::path();
        if (trash.empty()) {
            return false;
        }
        std::filesystem::create_directories(trash / "files", error);
        std::filesystem::create_directories(trash / "info", error);
        std::filesystem::path source = std::filesystem::absolute(native, error);
        std::string base = source.filename().string();
        std::filesystem::path target = trash / "files" / base;
        // Finds a free name in the trash: a second "a.jpg" becomes "a.jpg.2", a third "a.jpg.3".
        for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(target, error)); ++n) {
            target = trash / "files" / (base + "." + std::to_string(n));
        }
        // A rename cannot cross file systems; in that case the item stays where it was and the
        // result is false.
        std::filesystem::rename(source, target, error);
        if (error) {
            return false;
        }
        FILE* info = std::fopen((trash / "info" / (target.filename().string() + ".trashinfo")).c_str(), "w");
        // The item has already been moved by now, so a record that cannot be written does not
        // change the result.
        if (info) {
            std::fprintf(info, "[Trash Info]\nPath=%s\n", source.c_str());
            std::fclose(info);
        }
        return true;
    }
    // Works on the path as given, not on the resolved one, so for a link the link goes and its
    // target stays.
    std::filesystem::remove_all(native, error);
    return !error;
}

// Each listed character becomes '_' and a substitute, so "a_b:c" gives "a__b_ic". Escaping '_'
// itself keeps names apart: "a:" gives "a_i", but "a_i" gives "a__i". The output is cleared first,
// so text must not point into it.
void PKRMakeSafeFileName(std::u16string& out, const char16_t* text) {
    // The escape table alone: no locale is consulted or changed.
    static constexpr std::u16string_view kFrom = u"_\"*,/:;<>\\|?";
    // Paired with kFrom by index; both must keep the same length and order.
    static constexpr std::u16string_view kTo = u"_`+'%ij{}&I!";
    out.clear();
    for (char16_t c : PKRView(text)) {
        size_t at = kFrom.find(c);
        if (at == std::u16string_view::npos) {
            out += c;
        } else {
            out += u'_';
            out += kTo[at];
        }
    }
}

// Finds an unused name but does not create the file. A null name or extension gives true with the
// output left as it was.
bool PKRMakeThumbnailCachePath(std::u16string& out, const char16_t* sourceName, const char16_t* extension,
                               std::optional<uint64_t> id, const char16_t* subfolder) {
    // Shared by all threads of the process; the atomic step gives each call its own number.
    static std::atomic<uint64_t> counter{0};
    if (!sourceName || !extension) {
        return true;
    }
    std::u16string name;
    PKRMakeSafeFileName(name, sourceName);
    std::u16string suffix(extension);
    if (suffix.empty() || suffix.front() != u'.') {
        suffix.insert(suffix.begin(), u'.');
    }
    std::u16string idText;
    if (id) {
        // The id is written as two halves of eight digits, so 0x100000002 gives
        // "0000000100000002".
        idText = PKRFormat(u"%08X%08X", static_cast<uint32_t>(*id >> 32), static_cast<uint32_t>(*id));
    }
    std::u16string folder;
    PKRMakeHiddenSubfolder(folder, subfolder);
    if (folder.empty()) {
        out.clear();
        return false;
    }
    std::u16string stem = name.empty() ? std::u16string() : name + u"-";
    if (!idText.empty()) {
        stem += idText + u"-";
    }
    for (;;) {
        uint64_t number = counter.fetch_add(1);
        std::u16string candidate = PKRFormat(u"%s%s%08I64x%s", folder, stem, number, suffix);
        // The counter restarts with the process, so files left from an earlier run are passed over
        // by taking the next number.
        if (!PKRPathExists(candidate.c_str())) {
            out = std::move(candidate);
            return true;
        }
    }
}

void PKRFastMemset(void* destination, int byte, size_t count) {
    // The library's memset picks the widest stores the processor has.
    if (destination && count) {
        std::memset(destination, byte, count);
    }
}

// Images that are not 24 bits deep are left alone, since the loop writes three bytes per pixel.
void PKRFillImageRect(TImage& image, const RECT& rect, COLORREF colour) {
    if (!image.IsValid() || image.GetBitCount() != 24) {
        return;
    }
    // The rectangle is cut to the image, with right and bottom exclusive: -5 to 120 on a width of
    // 100 fills columns 0 to 99. If nothing remains, the loops write nothing.
    int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    int right = std::min(rect.right, image.GetWidth()), bottom = std::min(rect.bottom, image.GetHeight());
    for (int row = top; row < bottom; ++row) {
        uint8_t* pixel = image.GetLine(row) + 3 * left;
        for (int column = left; column < right; ++column, pixel += 3) {
            // The bytes of a pixel lie in the order blue, green, red, the reverse of a COLORREF,
            // whose lowest byte is red.
            pixel[0] = GetBValue(colour);
            pixel[1] = GetGValue(colour);
            pixel[2] = GetRValue(colour);
        }
    }
}

PKRTreeVisitor::~PKRTreeVisitor() = default;

} // namespace Velmora
