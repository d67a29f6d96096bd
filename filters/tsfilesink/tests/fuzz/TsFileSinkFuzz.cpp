// The transport-stream writer's packet inspection over the fuzz input as a stream of packets (the
// sync bytes set, so the walk goes on), while writing (into a folder that cannot be made, so every
// file fails to open and the recording ends) or not, in HDV mode through the clean-cut buffer, and a
// thumbnail of whatever picture was held.
#include "TsWriter.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Velmora;

namespace {

CM2TSFileWriter* Writer() {
    static CM2TSFileWriter* writer = [] {
        HRESULT hr = S_OK;
        auto* made = new CM2TSFileWriter(nullptr, &hr);
        made->NonDelegatingAddRef();
        made->SetFileName(u"/proc/velmora-no-folder/fuzz-%d.m2t", nullptr);
        return made;
    }();
    return writer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CM2TSFileWriter* writer = Writer();
    // The first byte chooses the settings, the others are the packets.
    const uint8_t settings = size > 0 ? data[0] : 0;
    std::vector<uint8_t> stream(data + std::min<size_t>(size, 1), data + size);
    for (size_t at = 0; at < stream.size(); at += 188) {
        stream[at] = 0x47;
    }
    writer->SetSplitOptions(settings & 0x06);
    writer->SetCheckFlags(0x3F | ((settings & 0x08) != 0 ? 0x03000000u : 0));
    writer->SetTimeCodeRange((settings & 0x10) != 0 ? 0x80000000u : 0, 0x00808000u);
    writer->SetSplitSize(2500000, 0);
    writer->ResetStreamState();
    if ((settings & 0x20) != 0) {
        writer->StartWritingEx(settings >> 6);
    }
    writer->ProcessPackets(stream.data(), stream.size());
    writer->StopWriting();
    DWORD timeCode = 0;
    DWORD bytes = 0;
    if (writer->GetThumbnail(&timeCode, nullptr, &bytes, 32, 18) == S_OK && bytes > 0) {
        std::vector<uint8_t> picture(bytes);
        writer->GetThumbnail(&timeCode, picture.data(), &bytes, 32, 18);
    }
    return 0;
}
