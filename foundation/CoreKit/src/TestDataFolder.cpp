// GetTestDataFolder: the registry's test-data folder, else a Test/Data folder above the program.
#include "CoreKit/TestDataFolder.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "os/Path.h"

#include <climits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora {
namespace {

// A folder and nothing more: a directory, not read-only (owner may write), not hidden (no leading
// dot), which is what a folder with the directory attribute alone is.
bool IsPlainFolder(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || (info.st_mode & S_IWUSR) == 0) {
        return false;
    }
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() || name.front() != '.';
}

std::string ProgramPath() {
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

LString FindTestDataFolder() {
    LRegistry registry(u"Kovo Corporation\\VelmoraTest");
    LString folder;
    if (registry.Load(u"TestDataFolder", folder)) {
        return folder;
    }
    std::string path = ProgramPath();
    while (!path.empty()) {
        std::string candidate = path + "/Test/Data";
        if (IsPlainFolder(path) && IsPlainFolder(candidate)) {
            return LString(Os::FromNativePath(candidate));
        }
        size_t slash = path.find_last_of('/');
        if (slash == std::string::npos) {
            break;
        }
        path.resize(slash);
    }
    return LString();
}

} // namespace

const char16_t* GetTestDataFolder() {
    static const LString folder = FindTestDataFolder();
    return folder.GetString();
}

} // namespace Velmora
