// The computer's name from the host name.
#include "os/ComputerName.h"

#include "os/Text.h"

#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

namespace Velmora::Os {

bool GetComputerNameW(char16_t* buffer, uint32_t* size) {
    if (buffer == nullptr || size == nullptr) {
        return false;
    }
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0) {
        return false;
    }
    const std::u16string name = Utf8ToUtf16(std::string(host, strnlen(host, sizeof host)));
    if (name.empty() || name.size() > kMaxComputerNameLength) {
        return false;
    }
    const auto length = static_cast<uint32_t>(name.size());
    if (*size < length + 1) {
        *size = length + 1;
        return false;
    }
    name.copy(buffer, name.size());
    buffer[length] = u'\0';
    *size = length;
    return true;
}

} // namespace Velmora::Os
