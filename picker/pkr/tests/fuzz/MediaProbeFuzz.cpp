// Fuzzes the file-kind probe (the input as a whole file) and the text decoder (the first byte picks
// the encoding, the rest are the text's bytes).
#include "FuzzSupport/FuzzInput.h"
#include "databases/PKRMediaInfo.h"
#include "os/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velmora;
    static const std::string path = Fuzz::InputPath("fuzz_pkr_media_probe", "probe.bin");
    if (Fuzz::WriteInput(path, data, size)) {
        const int kind = PKRProbeMediaFile(Os::Utf8ToUtf16(path).c_str());
        if (kind < 0 || kind > 5) {
            __builtin_trap();
        }
    }
    if (size == 0) {
        return 0;
    }
    const PKRTextDecoder decoder(data[0] % 20);
    uint32_t count = static_cast<uint32_t>(size - 1);
    char16_t* text = decoder.Decode(data + 1, count);
    if (text != nullptr) {
        // The result is terminated where the decoder says it ends.
        volatile size_t length = std::char_traits<char16_t>::length(text);
        (void)length;
    }
    PKRTextDecoder::Free(text);
    if (text != nullptr) {
        __builtin_trap();
    }
    return 0;
}
