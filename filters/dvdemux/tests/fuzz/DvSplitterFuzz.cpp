// The splitter over a camcorder's stream made of the fuzz input: the connection's DV description
// (the input's own 32 bytes, or the first frame's packs as a camcorder source gives them), its
// outputs made from it, then the rest cut into frame samples (a short last one among them), each
// demultiplexed: packs read, the sound decoded for its output, system changes announced.
#include "DvSplitter.h"
#include "../DvInfoFromPacks.h"

#include "FilterGraph/Allocator.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Velmora;

namespace {

DVINFO InfoOfFrame(const uint8_t* frame, size_t size) {
    std::vector<uint8_t> padded(kDvFrameSize625, 0xFF);
    std::memcpy(padded.data(), frame, std::min(size, padded.size()));
    return DvInfoFromPacks(padded.data(), size >= kDvFrameSize625);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 + sizeof(DVINFO)) {
        return 0;
    }
    const uint8_t flags = data[0];
    const uint8_t* frames = data + 1 + sizeof(DVINFO);
    const size_t framesSize = size - 1 - sizeof(DVINFO);
    DVINFO info{};
    if (flags & 1) {
        info = InfoOfFrame(frames, framesSize);
    } else {
        std::memcpy(&info, data + 1, sizeof(info));
    }
    CMediaType connection(&MEDIATYPE_Interleaved);
    connection.SetSubtype(&MEDIASUBTYPE_dvsd);
    connection.SetFormatType(&FORMAT_DvInfo);
    connection.SetFormat(reinterpret_cast<const BYTE*>(&info), sizeof(info));

    HRESULT hr = S_OK;
    auto* splitter = new CDVSplitterFilter(nullptr, &hr);
    splitter->NonDelegatingAddRef();
    splitter->CreateOutputs(connection);
    const size_t frameSize = (flags & 2) ? kDvFrameSize625 : kDvFrameSize525;
    std::vector<uint8_t> copy;
    for (size_t at = 0; at < framesSize; at += frameSize) {
        const size_t length = std::min(frameSize, framesSize - at);
        copy.assign(frames + at, frames + at + length);
        HRESULT made = S_OK;
        CMediaSample sample(u"fuzz frame", nullptr, &made, copy.data(), static_cast<LONG>(length));
        REFERENCE_TIME start = static_cast<REFERENCE_TIME>(at / frameSize) * 333667;
        REFERENCE_TIME stop = start + 333667;
        sample.SetTime(&start, &stop);
        sample.SetActualDataLength(static_cast<LONG>(length));
        splitter->DemuxFrame(&sample);
    }
    splitter->RemoveOutputs();
    splitter->NonDelegatingRelease();
    return 0;
}
