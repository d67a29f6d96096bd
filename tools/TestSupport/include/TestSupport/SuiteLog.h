// The suite's log as tests read it back, and counting what it holds. The test links CoreKit.
#pragma once

#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "os/Text.h"

#include <fstream>
#include <sstream>
#include <string>

namespace TestSupport {

// The suite's log (RLQLOG.txt, UTF-16LE) as UTF-8; empty when nothing was logged yet.
inline std::string SuiteLog() {
    const Velmora::LString path = Velmora::GetLogFilePath();
    if (path.IsEmpty()) {
        return {};
    }
    std::ifstream file(Velmora::Os::Utf16ToUtf8(path.Text()), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string raw = bytes.str();
    std::u16string text;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                             (static_cast<unsigned char>(raw[i + 1]) << 8)));
    }
    return Velmora::Os::Utf16ToUtf8(text);
}

// How often `needle` stands in `text` (overlapping finds counted).
inline size_t Count(const std::string& text, const std::string& needle) {
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace TestSupport
