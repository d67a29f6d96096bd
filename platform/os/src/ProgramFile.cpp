// The program's own file, from /proc/self/exe.
#include "os/ProgramFile.h"

#include "os/Path.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace Velmora::Os {

// Finds where the running program and its loaded libraries lie on disk. The program's path comes
// from the /proc link, a library's from the dynamic loader by an address inside it, and folders
// are cut from these paths as text. An empty string means that the place could not be found.
std::u16string ProgramPath() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // A path as long as the buffer may have been cut short.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) {
        return {};
    }
    return FromNativePath(std::string_view(buffer, static_cast<size_t>(length)));
}

std::u16string ProgramFolder() {
    std::u16string path = ProgramPath();
    const size_t slash = path.find_last_of(u'/');
    if (slash == std::u16string::npos) {
        return {};
    }
    // "/usr/bin/tool" gives "/usr/bin", while "/tool" keeps its one slash and gives "/" rather
    // than an empty string.
    path.resize(slash == 0 ? 1 : slash);
    return path;
}

std::u16string LibraryFolder(const void* address) {
    Dl_info info{};
    if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    char real[PATH_MAX];
    // The loader's name may be relative or a link, so it is resolved before the folder is cut off.
    if (::realpath(info.dli_fname, real) == nullptr) {
        return {};
    }
    std::u16string path = FromNativePath(real);
    const size_t slash = path.find_last_of(u'/');
    if (slash == std::u16string::npos) {
        return {};
    }
    path.resize(slash == 0 ? 1 : slash);
    return path;
}

std::u16string LibraryPrefix(const void* address) {
    std::u16string folder = LibraryFolder(address);
    constexpr std::u16string_view kInstalledLibraries = u"/lib/velmora";
    // "/usr/lib/velmora" gives "/usr"; any other folder gives its parent, so "/opt/app/lib" gives
    // "/opt/app".
    if (folder.size() > kInstalledLibraries.size() && folder.ends_with(kInstalledLibraries)) {
        folder.resize(folder.size() - kInstalledLibraries.size());
        return folder;
    }
    const size_t slash = folder.find_last_of(u'/');
    if (slash == std::u16string::npos) {
        return {};
    }
    folder.resize(slash == 0 ? 1 : slash);
    return folder;
}

} // namespace Velmora::Os
