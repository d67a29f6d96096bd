// Fuzzes the disc word's way to a resource module's string table: the input's first two bytes name
// the string looked for, the rest is written as strings.txt of a module beside a program folder.
#include "ResourceStrings.h"

#include "FuzzSupport/FuzzInput.h"
#include "os/Path.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velmora;
    if (size < 2) {
        return 0;
    }
    static const std::string root = Fuzz::InputPath("fuzz_hdv_resource_strings", "prefix", true);
    static const std::string table = [] {
        std::error_code ignored;
        std::filesystem::create_directories(root + "/bin", ignored);
        std::filesystem::create_directories(root + "/share/velmora/res/FuzzRes", ignored);
        return root + "/share/velmora/res/FuzzRes/strings.txt";
    }();
    static const LString programFolder(Os::FromNativePath(root + "/bin"));
    if (!Fuzz::WriteInput(table, data + 2, size - 2)) {
        return 0;
    }
    const uint32_t id = data[0] | (uint32_t{data[1]} << 8);
    LoadResourceString(programFolder, u"FuzzRes", id);
    return 0;
}
