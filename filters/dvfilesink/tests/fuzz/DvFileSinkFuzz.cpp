// The DV writer's screening over frames made from the fuzz input, while recording (into a folder
// that cannot be made, so every file fails to open and the recording ends), and its arithmetic over
// the input's words.
#include "DVWriter.h"
#include "DvFrameMath.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Velmora;

namespace {

CDVWriter* Writer() {
    static CDVWriter* writer = [] {
        HRESULT hr = S_OK;
        auto* made = new CDVWriter(nullptr, &hr);
        made->NonDelegatingAddRef();
        made->SetFileName(u"/proc/velmora-no-folder/fuzz-%d.dv", nullptr);
        return made;
    }();
    return writer;
}

uint32_t Word(const uint8_t* data, size_t size, size_t at) {
    uint32_t word = 0;
    for (size_t i = 0; i < 4; ++i) {
        word = word << 8 | (at + i < size ? data[at + i] : 0);
    }
    return word;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDVWriter* writer = Writer();
    // The last byte chooses the settings, the others are the frame.
    const uint8_t settings = size > 0 ? data[size - 1] : 0;
    const size_t bytes = size > 0 ? size - 1 : 0;
    const size_t frameSize = bytes > kDvFrameSize525 ? kDvFrameSize625 : kDvFrameSize525;
    std::vector<uint8_t> frame(frameSize, 0);
    std::memcpy(frame.data(), data, std::min(bytes, frameSize));
    writer->SetSceneMode(settings & 3);
    writer->SetRecaptureState((settings >> 2) & 1);
    writer->SetNotifyFlags((settings >> 3) & 1);
    if ((settings & 0x40) != 0) {
        writer->SetAtnRange(static_cast<int>(Word(data, size, 4)), static_cast<int>(Word(data, size, 8)));
    }
    writer->StartRecording();
    writer->ProcessFrame(frame.data(), static_cast<LONG>(frame.size()));
    if ((settings & 0x80) != 0) {
        writer->StopRecording();
    }

    const uint32_t a = Word(data, size, 0);
    const uint32_t b = Word(data, size, 12);
    const int system = settings & 1;
    const int modeCode = (settings >> 1) & 3;
    FramesToAtn(a, system, modeCode);
    AtnFrameDistance(a, b, system, modeCode);
    TimecodeFrameDistance(a, b, system == kSystem625 ? 25 : 30);
    DvSystemData first;
    DvSystemData second;
    first.recDate = a;
    first.recTime = b;
    second.recDate = Word(data, size, 16);
    second.recTime = Word(data, size, 20);
    second.vauxSource = Word(data, size, 24);
    RecDateTimeDiff(first, second);
    CompareRecDateTime(first, second);
    FileDate(second);
    DvWaveInfo wave;
    wave.count = settings & 1;
    wave.entries[0].channels = static_cast<uint16_t>(a);
    wave.entries[0].samples = static_cast<int32_t>(b);
    FrameBytes(second, wave, settings % 6, static_cast<int>(a));
    return 0;
}
