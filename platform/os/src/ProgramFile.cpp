// The program's own file, from /proc/self/exe.
#include "os/ProgramFile.h"

#include "os/Path.h"

#include <climits>
#include <string>
#include <unistd.h>

namespace Velmora::Os {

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
    path.resize(slash == 0 ? 1 : slash);
    return path;
}

} // namespace Velmora::Os
