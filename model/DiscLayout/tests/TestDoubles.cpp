// Test doubles of the media items and the catalogue.
#include "TestDoubles.h"

#include "StructCatalogue.h"

#include "Utility/LAudioFormat.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"

namespace Velmora::Testing {

std::shared_ptr<FakeVideoItem> MakeVideo(const char16_t* path, long long inMs, long long outMs) {
    return std::make_shared<FakeVideoItem>(path, inMs, outMs);
}

std::shared_ptr<FakeAudioItem> MakeAudio(const char16_t* path, long long inMs, long long outMs) {
    return std::make_shared<FakeAudioItem>(path, inMs, outMs);
}

std::shared_ptr<FakeVideoItem> MakeFormattedVideo(const char16_t* path, long long durationMs, int codec,
                                                  unsigned width, unsigned height, unsigned aspectX,
                                                  unsigned aspectY) {
    // The span runs from 0 to durationMs, so the duration given is also the item's out time.
    auto item = MakeVideo(path, 0, durationMs);
    auto format = std::make_unique<LVideoFormat>(codec, VS_PAL);
    format->width = width;
    format->height = height;
    format->aspectX = aspectX;
    format->aspectY = aspectY;
    format->frameRate = 25;
    // The item takes over the format record here and the local pointer is empty afterwards, so the
    // fields have to be filled in before this call.
    item->SetSource(std::move(format));
    return item;
}

std::shared_ptr<FakeAudioItem> MakeFormattedAudio(const char16_t* path, long long durationMs, int mode,
                                                  unsigned channels, unsigned bitRate) {
    auto item = MakeAudio(path, 0, durationMs);
    auto format = std::make_unique<LAudioFormat>();
    format->audioMode = mode;
    format->channels = channels;
    format->bitRate = bitRate;
    item->SetSource(std::move(format));
    return item;
}

// The pointer registered here refers to the fixture's own member, so it is good only as long as
// the current test object lives.
void ModelTest::SetUp() {
    LVideoTime::SetVideoSystem(VS_PAL);
    SetStructCatalogue(&catalogue);
}

// GoogleTest makes a new fixture for each test and destroys it after TearDown. Clearing the
// pointer first keeps later code from reaching a catalogue that has gone.
void ModelTest::TearDown() {
    SetStructCatalogue(nullptr);
}

std::pair<long long, long long> SpanMs(const std::shared_ptr<ILAssetItem>& item) {
    const LVideoTimeSpan& span = item->GetSpan();
    return {span.GetInMilliSec(), span.GetOutMilliSec()};
}

} // namespace Velmora::Testing
