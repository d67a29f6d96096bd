// Fuzzes the media file information reader: the input as a whole file, read with every field asked.
#include "FuzzSupport/FuzzInput.h"
#include "databases/PKRMediaInfo.h"
#include "os/Text.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velmora;
    static const std::string path = [] {
        av_log_set_level(AV_LOG_QUIET);
        return Fuzz::InputPath("fuzz_pkr_media_info", "media.wmv");
    }();
    if (!Fuzz::WriteInput(path, data, size)) {
        return 0;
    }
    PKRMediaFileInfoHolder holder;
    if (holder.Open(Os::Utf8ToUtf16(path).c_str()) == 0) {
        const PKRMediaFileInfo& info = holder.Info();
        if (info.containerKind != 1 && info.containerKind != 2 && info.containerKind != 5) {
            __builtin_trap();
        }
    }
    return 0;
}
