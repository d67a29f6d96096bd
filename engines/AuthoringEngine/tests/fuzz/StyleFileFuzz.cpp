// Fuzzes the style-file reader: the input is written as a style file and read back.
#include "StyleFile.h"

#include "os/Path.h"
#include "os/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>

namespace {

const std::u16string& InputPath() {
    static const std::u16string path = [] {
        std::u16string folder;
        Velmora::Os::GetTempFolder(folder);
        return folder + u"fuzz_authoring_style_file-" +
               Velmora::Os::FromNativePath(std::to_string(getpid())) + u".xml";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string native = Velmora::Os::ToNativePath(InputPath());
    FILE* file = std::fopen(native.c_str(), "wb");
    if (!file) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    try {
        const Velmora::AsEngine::StyleSetDefinition set = Velmora::AsEngine::ReadStyleSetFile(InputPath());
        for (const auto& style : set.styles) {
            if (style.buttons.size() != style.capacity) {
                __builtin_trap(); // the reader promised one button per index
            }
        }
    } catch (const std::exception&) {
    }
    return 0;
}
