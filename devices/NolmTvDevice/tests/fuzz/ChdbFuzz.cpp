// Fuzzes the channel database reader over any file: it loads or refuses, and every entry reads as a
// channel and as a board or fails cleanly; a loaded document saves.
#include "CChXmlCtrl.h"

#include "FuzzSupport/FuzzInput.h"
#include "os/Text.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velmora;
    static const std::string path = Fuzz::InputPath("fuzz_nolm_chdb", "input.xml");
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    const std::u16string wide = Os::Utf8ToUtf16(path);
    NolmDevices::CChXmlCtrl document;
    if (document.Load(wide.c_str()) != S_OK) {
        return 0;
    }
    LONG count = 0;
    document.GetChannelCount(&count);
    for (LONG i = 0; i < count; ++i) {
        NolmDevices::ChannelRecord channel;
        NolmDevices::BoardRecord board;
        document.GetChannel(i, &channel);
        document.GetBoard(i, &board);
    }
    document.Save(wide.c_str());
    return 0;
}
