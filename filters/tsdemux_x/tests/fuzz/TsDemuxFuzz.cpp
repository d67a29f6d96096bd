// The splitter's parser over the fuzz input (sync bytes set every 188 bytes so the walk goes on): the
// clock-reference estimate and the pull-mode scan of it as a file, then the bytes in push mode, parsing the
// input, in pieces whose size the first byte chooses, and a stop.
#include "PcrEstimate.h"
#include "TsParser.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Velmora;
using namespace Velmora::TsDemux;

namespace {

// Reads every delivered byte, so that a wrong pointer or length from the parser is touched here
// and a sanitizer can report it. The sum is kept in a member to give the reads a result.
struct Sink final : ISplitterStreamSink {
    HRESULT Deliver(const uint8_t* data, size_t length, int64_t, bool) override {
        uint8_t sum = 0;
        for (size_t i = 0; i < length; ++i) {
            sum = static_cast<uint8_t>(sum + data[i]);
        }
        last = sum;
        return S_OK;
    }
    void SetDiscontinuity(bool) override {}
    uint8_t last = 0;
};

struct Host final : ISplitterHost {
    // The sinks belong to the host, so a host must outlive its parser; below it is declared first
    // and therefore destroyed last.
    ISplitterStreamSink* CreateOutputPin(const std::u16string&, bool video) override {
        return video ? &videoSink : &audioSink;
    }
    void NotifyEvent(LONG, LONG_PTR, LONG_PTR) override {}
    void UpdateInfo() override {}
    HRESULT GetStreamTime(int64_t* time) override {
        *time = 0;
        return S_OK;
    }
    Sink videoSink;
    Sink audioSink;
};

struct Source final : ISplitterByteSource {
    HRESULT Length(int64_t* total) override {
        *total = static_cast<int64_t>(data.size());
        return S_OK;
    }
    HRESULT SetPosition(int64_t at) override {
        position = static_cast<size_t>(at);
        return S_OK;
    }
    HRESULT Read(uint8_t* buffer, size_t length) override {
        // A read is whole or fails without moving the position. Subtracting avoids a sum that
        // could wrap: with 188 bytes, position 100 and length 100, only 88 are left and the result
        // is S_FALSE.
        if (position > data.size() || length > data.size() - position) {
            return S_FALSE;
        }
        std::memcpy(buffer, data.data() + position, length);
        position += length;
        return S_OK;
    }
    std::vector<uint8_t> data;
    size_t position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t settings = size > 0 ? data[0] : 0;
    Source source;
    // The first byte is the setting and the rest the stream; the minimum keeps an empty input from
    // stepping past its end.
    source.data.assign(data + std::min<size_t>(size, 1), data + size);
    for (size_t at = 0; at < source.data.size(); at += 188) {
        source.data[at] = 0x47;
    }
    const PcrEstimate estimate = EstimateFromPcrs(source);
    // The factor is widened first, since 255 * 10000000 does not fit in 32 bits. The result is not
    // used; the call itself is the test.
    BytePositionOf(int64_t{settings} * 10000000, estimate.bitRate, static_cast<int64_t>(source.data.size()));
    {
        Host host;
        CMPEG2TSParser parser(&host, true);
        parser.SetVideoPreset(DefaultVideoPreset());
        parser.SetAudioPreset(kDefaultAudioHeader);
        parser.SetFlags(0xFFFF);
        if (parser.InitialScan(&source) == S_OK) {
            parser.Reset();
            parser.Parse(source.data.data(), source.data.size());
        }
    }
    Host host;
    CMPEG2TSParser parser(&host, false);
    parser.SetVideoPreset(DefaultVideoPreset());
    parser.SetAudioPreset(kDefaultAudioHeader);
    parser.SetFlags(0xFFFF);
    parser.InitialScan(nullptr);
    // Pieces run from 1 to 256 bytes, so packets arrive split at changing places; a setting of 187
    // gives whole packets.
    const size_t piece = 1 + settings;
    for (size_t at = 0; at < source.data.size(); at += piece) {
        parser.Parse(source.data.data() + at, std::min(piece, source.data.size() - at));
    }
    parser.Reset();
    parser.OnStop();
    return 0;
}
