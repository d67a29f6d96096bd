// Fuzzes the reader of a resource module's string table: the input's first two bytes name the string
// looked for, the rest is written as the module's strings.txt.
#include "ResourceStrings.h"

#include "FuzzSupport/FuzzInput.h"
#include "os/Path.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velmora;
    if (size < 2) {
        return 0;
    }
    static const std::string table = Fuzz::InputPath("fuzz_hdv_resource_strings", "strings.txt", true);
    static const LString folder(Os::FromNativePath(table.substr(0, table.rfind('/'))));
    if (!Fuzz::WriteInput(table, data + 2, size - 2)) {
        return 0;
    }
    const uint32_t id = data[0] | (uint32_t{data[1]} << 8);
    LoadResourceString(folder, id);
    return 0;
}
