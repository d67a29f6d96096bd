// Fuzzes the hive file reader: any bytes must parse, and what is written must read back to itself.
#include "os/RegistryHiveFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Velmora::Os::RegistryHiveKey tree = Velmora::Os::ParseRegistryHive(text);
    std::string written = Velmora::Os::WriteRegistryHive(tree);
    std::string again = Velmora::Os::WriteRegistryHive(Velmora::Os::ParseRegistryHive(written));
    if (again != written) {
        __builtin_trap();
    }
    return 0;
}
