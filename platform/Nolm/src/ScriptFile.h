// The script files of the stand-ins (SimTv's scenario, the resource manager's script): UTF-8
// "key = value" text in a file that an environment variable names.
#pragma once

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace Velmora::NolmStandIn {

inline std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The text of the file that `variable` names; none when it is not set or the file cannot be read.
inline std::optional<std::string> ReadFileOfVariable(const char* variable) {
    const char* path = std::getenv(variable);
    if (path == nullptr || *path == '\0') {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return file ? std::optional<std::string>(text.str()) : std::nullopt;
}

} // namespace Velmora::NolmStandIn
