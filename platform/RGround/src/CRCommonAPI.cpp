// The program's path as seen from the data folder.
#include "RGround/CRCommonAPI.h"

#include "os/Path.h"
#include "os/ProgramFile.h"

#include <filesystem>
#include <system_error>

namespace Velmora {

namespace {

// An object of this library: the address of an exported function may be the program's stub of it.
const char g_rgroundLibraryMark = 0;

bool IsDataFolder(const std::u16string& prefix) {
    std::error_code error;
    return !prefix.empty() &&
           std::filesystem::is_directory(Os::ToNativePath(prefix + u"/share/velmora"), error);
}

} // namespace

std::u16string CRCommonAPI::GetExePath() {
    const std::u16string program = Os::ProgramPath();
    const size_t name = program.find_last_of(u'/');
    if (name == std::u16string::npos) {
        return {};
    }
    // The folder above the program's own: <prefix> of <prefix>/bin.
    const std::u16string folder = program.substr(0, name);
    const size_t up = folder.find_last_of(u'/');
    std::u16string prefix = up == std::u16string::npos ? std::u16string() : folder.substr(0, up);
    // A program that does not lie in the bin/ folder of the tree it uses finds the data of this
    // library's tree.
    if (!IsDataFolder(prefix)) {
        std::u16string libraries = Os::LibraryPrefix(&g_rgroundLibraryMark);
        if (IsDataFolder(libraries)) {
            prefix = std::move(libraries);
        }
    }
    return prefix + u"/share/velmora" + program.substr(name);
}

} // namespace Velmora
