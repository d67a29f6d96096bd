// AsSessionFolderDestructor: the removal level, the install-path guard and the removal itself.
#include "AsSessionFolderDestructor.h"

#include "CoreKit/LFolder.h"
#include "CoreKit/LRegistry.h"
#include "Utility/LAsSessionFolderRemoveSetting.h"
#include "os/Path.h"
#include "os/Text.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace Velmora {
namespace {

LString InstallPath() {
    LString path;
    LRegistry registry(u"Kovo Corporation\\Reelcraft 2\\2.4");
    return registry.Load(u"InstallPath", path) ? path : LString();
}

// The path with every symbolic link and "." or ".." resolved; empty when it does not exist.
std::u16string RealPath(const std::u16string& path) {
    char* resolved = ::realpath(Os::ToNativePath(path).c_str(), nullptr);
    if (resolved == nullptr) {
        return std::u16string();
    }
    std::u16string result = Os::FromNativePath(resolved);
    std::free(resolved);
    return result;
}

// The guard compares what the paths really name, so neither a symbolic link nor ".." leads a
// removal into the installation; like the installer's own check it ignores case and takes every
// path that starts with the install path's text as inside it.
bool LiesInside(const std::u16string& realPath, const std::u16string& installPath) {
    return realPath.size() >= installPath.size() &&
           Os::CompareNoCase(std::u16string_view(realPath).substr(0, installPath.size()), installPath) == 0;
}

// The "<title>_ses" folder beside the file; empty when the file or a real folder of that name
// (not a symbolic link) does not exist.
std::u16string SessionFolderOf(const std::u16string& mediaPath) {
    struct stat info {};
    if (::stat(Os::ToNativePath(mediaPath).c_str(), &info) != 0) {
        return std::u16string();
    }
    const size_t slash = mediaPath.find_last_of(u'/');
    const size_t start = slash == std::u16string::npos ? 0 : slash + 1;
    const size_t dot = mediaPath.find_last_of(u'.');
    const size_t titleEnd = dot == std::u16string::npos || dot < start ? mediaPath.size() : dot;
    std::u16string session = mediaPath.substr(0, titleEnd) + u"_ses";
    if (::lstat(Os::ToNativePath(session).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::u16string();
    }
    return session;
}

} // namespace

AsSessionFolderDestructor::~AsSessionFolderDestructor() = default;

void AsSessionFolderDestructor::Execute() {
    if (m_pCore == nullptr || LAsSessionFolderRemoveSetting::GetAsSessionRemoveLevel() <
                                  LAsSessionFolderRemoveSetting::AS_SES_FOLDER_REMOVE_ALL_FOLDER) {
        return;
    }
    const std::u16string& mediaPath = m_pCore->path.Text();
    const std::u16string installText = InstallPath().Text();
    // An empty install path guards everything, as every path starts with it.
    if (installText.empty()) {
        return;
    }
    const std::u16string realInstall = RealPath(installText);
    const std::u16string& install = realInstall.empty() ? installText : realInstall;
    const std::u16string realMedia = RealPath(mediaPath);
    if (realMedia.empty() || LiesInside(realMedia, install) || LiesInside(mediaPath, installText)) {
        return;
    }
    const std::u16string session = SessionFolderOf(mediaPath);
    if (session.empty() || LiesInside(RealPath(session), install)) {
        return;
    }
    LFolder folder{LString(session)};
    if (!folder.IsEmpty()) {
        folder.DestroyFolder();
    }
}

} // namespace Velmora
