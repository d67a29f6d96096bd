// Fuzzes the MPEG end collector: the input is written as a recording and collected. A file that ends
// with the program end code, or in which nothing was found, stays as it was; a repaired one is cut
// after an end code or given one in the place of a pack's rest.
#include "Utility/LQivMpegEndCollect.h"

#include "CoreKit/LString.h"
#include "FuzzSupport/FuzzInput.h"
#include "os/Path.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// What a repair writes from byte 13 of a pack: the rest of the pack and the end code.
constexpr size_t kPackTailBytes = 2039;
const uint8_t kProgramEndCode[] = {0x00, 0x00, 0x01, 0xB9};

bool EndsWithEndCode(const std::string& bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data() + bytes.size() - 4, kProgramEndCode, 4) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velmora;
    static const std::string path = Fuzz::InputPath("fuzz_utility_mpeg_end", "recording.mpg");
    if (!Fuzz::WriteInput(path, data, size)) {
        return 0;
    }
    const std::string before(reinterpret_cast<const char*>(data), size);
    const int result = LQivMpegEndCollect::DoCollect(LString(Os::FromNativePath(path)));
    std::ifstream in(path, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool unchanged = after == before;
    if ((result == 1 || result == -3) && !unchanged) {
        std::abort(); // a file with its end, or without anything to mend, is left alone
    }
    // A repair ends the stream and keeps what comes before the pack tail it writes, if it writes one.
    const size_t kept = after.size() > kPackTailBytes ? after.size() - kPackTailBytes : 0;
    if (result == 0 && !unchanged &&
        (!EndsWithEndCode(after) || after.size() > before.size() + kPackTailBytes ||
         after.compare(0, kept, before, 0, kept) != 0)) {
        std::abort();
    }
    return 0;
}
