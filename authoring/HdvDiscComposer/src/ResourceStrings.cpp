// Reading a resource module's string table.
#include "ResourceStrings.h"

#include "DiscFile.h"

#include "os/Path.h"
#include "os/Text.h"

#include <climits>
#include <string>
#include <string_view>
#include <unistd.h>

namespace Velmora {

namespace {

// A string table larger than this is not a table of ours.
constexpr size_t kTableLimit = 1u << 20;

std::string unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            out += text[i];
            break;
        }
    }
    return out;
}

} // namespace

LString ProgramFolder() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0) {
        return LString();
    }
    std::string path(buffer, static_cast<size_t>(length));
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return LString();
    }
    path.resize(slash == 0 ? 1 : slash);
    return LString(Os::FromNativePath(path));
}

LString ResourceModuleFolder(const LString& programFolder, const char16_t* module) {
    if (programFolder.Text().empty()) {
        return LString();
    }
    return LString(programFolder.Text() + u"/../share/velmora/res/" + module);
}

std::optional<LString> LoadResourceString(const LString& moduleFolder, uint32_t id) {
    if (moduleFolder.Text().empty()) {
        return std::nullopt;
    }
    const auto bytes = ReadDiscFile(moduleFolder.Text() + u"/strings.txt", kTableLimit);
    if (!bytes.has_value()) {
        return std::nullopt;
    }
    const std::string_view table(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    const std::string key = std::to_string(id) + '\t';
    size_t start = 0;
    while (start < table.size()) {
        size_t end = table.find('\n', start);
        if (end == std::string_view::npos) {
            end = table.size();
        }
        std::string_view line = table.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.substr(0, key.size()) == key) {
            return LString(Os::Utf8ToUtf16(unescape(line.substr(key.size()))));
        }
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace Velmora
