// The static path functions of LFileUtility on POSIX paths.
#include "CoreKit/LFileUtility.h"

#include "os/File.h"
#include "os/Path.h"

#include <climits>
#include <string>
#include <unistd.h>
#include <vector>

namespace Velmora {
namespace {

// An empty result means that getcwd failed; ConvertToFullPath then returns false.
std::u16string WorkingFolder() {
    std::vector<char> buffer(PATH_MAX);
    return getcwd(buffer.data(), buffer.size()) ? Os::FromNativePath(buffer.data()) : std::u16string();
}

// Folds "//", "." and ".." of an absolute path by text; ".." above the root stays at the root.
std::u16string Fold(const std::u16string& path) {
    // For "/a/./b//../c/" the parts a and b are kept, ".." drops b, c is kept, and the final slash
    // is put back, which gives "/a/c/".
    std::vector<std::u16string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(u'/', start);
        if (end == std::u16string::npos) {
            end = path.size();
        }
        std::u16string part = path.substr(start, end - start);
        if (part == u"..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::u16string folded;
    for (const std::u16string& part : parts) {
        folded += u'/' + part;
    }
    bool trailing = path.size() > 1 && path.back() == u'/';
    // A path that folds to nothing, such as "/a/..", becomes "/"; the single condition keeps
    // "/../" from getting two slashes.
    if (folded.empty() || trailing) {
        folded += u'/';
    }
    return folded;
}

} // namespace

LString LFileUtility::ConvertToWinApiFilename(const char16_t* path, int* prefixLength) {
    std::u16string text = path ? path : u"";
    bool network = text.size() >= 2 && text[0] == u'\\' && text[1] == u'\\';
    int length = network ? 8 : 4;
    // The network form drops one of the two leading backslashes and uses the other as separator:
    // \\server\share becomes \\?\UNC\server\share. That separator is counted in the prefix length
    // of 8. A null path yields the bare 4-character prefix.
    std::u16string converted = network ? u"\\\\?\\UNC" + text.substr(1) : u"\\\\?\\" + text;
    if (prefixLength) {
        *prefixLength = length;
    }
    return LString(converted);
}

LString LFileUtility::ConvertToWinApiFilename(const LString& path) {
    return ConvertToWinApiFilename(path.GetString(), nullptr);
}

// Changes the path only when it succeeds; an empty path counts as success and stays empty. With
// the working folder "/work", "docs/../a.txt" becomes "/work/a.txt". Links are not resolved, so
// ".." removes the name before it even where that name is a link.
bool LFileUtility::ConvertToFullPath(LString& path) {
    if (path.IsEmpty()) {
        return true;
    }
    std::u16string text = path.Text();
    if (text[0] != u'/') {
        std::u16string folder = WorkingFolder();
        if (folder.empty()) {
            return false;
        }
        text = folder + u'/' + text;
    }
    std::u16string folded = Fold(text);
    // The limit is checked on the folded path in native bytes, not UTF-16 units, and PATH_MAX
    // includes the terminating zero.
    if (Os::ToNativePath(folded).size() >= PATH_MAX) {
        return false;
    }
    path = LString(folded);
    return true;
}

bool LFileUtility::IsFileExist(const LString& path) {
    bool folder = false;
    return Os::GetPathKind(path.Text(), folder) == 0 && !folder;
}

bool LFileUtility::IsFolderExist(const LString& path) {
    bool folder = false;
    return Os::GetPathKind(path.Text(), folder) == 0 && folder;
}

// Returns -1 on failure, so that an empty file, with size 0, can be told apart.
int64_t LFileUtility::GetFileSizeByName(const LString& path) {
    Os::FileInfo info;
    if (Os::GetFileInfo(path.Text(), info) != 0) {
        return -1;
    }
    return static_cast<int64_t>(info.sizeBytes);
}

bool LFileUtility::DeleteFileW(const LString& path) {
    return Os::DeleteFile(path.Text()) == 0;
}

bool LFileUtility::CreateDirectories(const LString& path) {
    return Os::CreateFolders(path.Text()) == 0;
}

bool LFileUtility::CreateDirectoriesWithSA(const LString& path, SECURITY_ATTRIBUTES* attributes) {
    if (!attributes) {
        return CreateDirectories(path);
    }
    // Remember which folders are new, so that only those get the attributes' bits.
    std::vector<std::u16string> made;
    std::u16string folder = path.Text();
    // Has to run before the folders are created, since afterwards none would count as new. With
    // only "/a" present, "/a/b/c" collects "/a/b/c" and "/a/b", then stops.
    while (!folder.empty() && !IsFolderExist(LString(folder))) {
        made.push_back(folder);
        size_t slash = folder.find_last_of(u'/');
        folder = slash == std::u16string::npos || slash == 0 ? std::u16string() : folder.substr(0, slash);
    }
    if (!CreateDirectories(path)) {
        return false;
    }
    // The deepest folder comes first, so a child gets its bits before its parent can lose the
    // search permission needed to reach it.
    for (const std::u16string& created : made) {
        Os::SetPermissions(created, attributes->permissionBits);
    }
    return true;
}

} // namespace Velmora
