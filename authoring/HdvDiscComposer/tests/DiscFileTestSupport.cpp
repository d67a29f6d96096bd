// Helpers of the disc-file tests.
#include "DiscFileTestSupport.h"

#include <cstdlib>
#include <fstream>

namespace Velmora::Testing {

// Builds scratch paths and file bytes for the disc-file tests. Both path forms name the same
// place, so a file written through one is found through the other.
std::string ScratchPath(const std::string& name) {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr ? folder : "/tmp") + "/" + name;
}

std::u16string ScratchPath16(const std::string& name) {
    const std::string path = ScratchPath(name);
    // Each byte becomes one UTF-16 unit, which is right just for ASCII paths.
    return std::u16string(path.begin(), path.end());
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Utf16Le(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (const char c : text) {
        bytes.push_back(static_cast<uint8_t>(c));
        // The high byte of an ASCII character is zero, and the low byte goes first.
        bytes.push_back(0);
    }
    return bytes;
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace Velmora::Testing
