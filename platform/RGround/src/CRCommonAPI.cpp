// The program's path as seen from the data folder.
#include "RGround/CRCommonAPI.h"

#include "os/ProgramFile.h"

namespace Velmora {

std::u16string CRCommonAPI::GetExePath() {
    const std::u16string program = Os::ProgramPath();
    const size_t name = program.find_last_of(u'/');
    if (name == std::u16string::npos) {
        return {};
    }
    // The folder above the program's own: <prefix> of <prefix>/bin.
    const std::u16string folder = program.substr(0, name);
    const size_t up = folder.find_last_of(u'/');
    const std::u16string prefix = up == std::u16string::npos ? std::u16string() : folder.substr(0, up);
    return prefix + u"/share/velmora" + program.substr(name);
}

} // namespace Velmora
