// Fuzzes the DiscInfo.ini reader: the input is written as the file and read back; a successful read
// must write again and read back to the same disc number.
#include "HdvDiscComposer/LHdDiscInfoAccess.h"

#include "os/Path.h"
#include "os/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using namespace Velmora;

const std::string& FilePath() {
    static const std::string path = [] {
        std::u16string temp;
        Os::GetTempFolder(temp);
        return Os::ToNativePath(temp) + "fuzz_hdv_discinfo-" + std::to_string(getpid()) + ".ini";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = FilePath();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const LString name(Os::FromNativePath(path));
    LHdDiscInfoAccess info;
    if (info.ReadDiscInfo(name)) {
        const uint32_t discNo = info.GetDiscNo();
        if (!info.WriteDiscInfo(name) || !info.ReadDiscInfo(name) || info.GetDiscNo() != discNo) {
            std::abort();
        }
    }
    std::remove(path.c_str());
    return 0;
}
