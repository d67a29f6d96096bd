// Fuzzes one reader of a module folder's files (chosen when built): strings.txt, dialogs.xml,
// menus.xml, or the bitmap, icon and cursor files. Whatever the bytes, a reader answers what it could
// read and reports the rest; the templates it answers are checked for their own framing.
#include "DialogTemplates.h"
#include "MenuTemplates.h"
#include "PictureFiles.h"
#include "StringTable.h"

#include "os/DebugOutput.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace Velmora::ResourcesDetail;

// The reports go nowhere: the fuzzer's output stays readable.
class Silence : public Velmora::Os::DebugOutputSink {
public:
    void Write(std::u16string_view) override {}
};

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Silence silence;
    Velmora::Os::SetDebugOutputSink(&silence);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
#if defined(FUZZ_STRINGS)
    const auto strings = ParseStringTable(text, u"strings.txt");
    for (const auto& block : StringBlocks(strings)) {
        Check(block.first >= 1 && block.first <= 4096 && block.second.size() >= 32);
    }
#elif defined(FUZZ_DIALOGS)
    for (const FormResource& dialog : ParseDialogs(text, u"dialogs.xml")) {
        Check(dialog.bytes.size() >= 26 && dialog.bytes[0] == 1 && dialog.bytes[2] == 0xFF &&
              dialog.bytes[3] == 0xFF);
    }
#elif defined(FUZZ_MENUS)
    for (const FormResource& menu : ParseMenus(text, u"menus.xml")) {
        Check(menu.bytes.size() >= 8 + 16 && menu.bytes[0] == 1 && menu.bytes[2] == 4);
    }
#elif defined(FUZZ_PICTURES)
    // The first byte picks the reader; the rest is the file.
    if (size == 0) {
        return 0;
    }
    const std::vector<uint8_t> file(data + 1, data + size);
    std::string error;
    if (data[0] % 3 == 0) {
        std::vector<uint8_t> packed;
        if (PackBitmapFile(file, packed, error)) {
            Check(packed.size() < file.size());
        }
    } else {
        Velmora::WORD nextId = 1;
        IconGroup group;
        if (SplitIconFile(file, data[0] % 3 == 2, nextId, group, error)) {
            Check(group.group.size() == 6 + 14 * group.images.size() && nextId == 1 + group.images.size());
        }
    }
#endif
    return 0;
}
