// Test doubles of the media items and the catalogue.
#include "TestDoubles.h"

#include "StructCatalogue.h"

#include "TBaseU/TImage.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"

namespace Velmora::Testing {

namespace {

std::atomic<unsigned long> nextId{100};

} // namespace

FakeItem::FakeItem(const char16_t* path, long long inMs, long long outMs)
    : m_id(nextId++), m_path(path), m_span(inMs, outMs), m_requests(std::make_shared<FrameRequests>()) {}

FakeItem::FakeItem(const FakeItem& other)
    : ILAssetItem(other), m_id(nextId++), m_path(other.m_path), m_file(other.m_file), m_span(other.m_span),
      m_source(other.m_source), m_requests(other.m_requests) {}

TImage* FakeItem::ExtractImage(const LMediaFormat&, const LVideoTime&) {
    ++m_requests->syncCount;
    return m_requests->syncImage ? m_requests->syncImage() : nullptr;
}

TImage* FakeItem::RequestImage(const LMediaFormat&, const LVideoTime&, QelObserver* observer) {
    std::lock_guard<std::mutex> lock(m_requests->mutex);
    m_requests->asyncObservers.push_back(observer);
    ++m_requests->asyncCount;
    return nullptr;
}

std::shared_ptr<FakeVideoItem> MakeVideo(const char16_t* path, long long inMs, long long outMs) {
    return std::make_shared<FakeVideoItem>(path, inMs, outMs);
}

std::shared_ptr<FakeAudioItem> MakeAudio(const char16_t* path, long long inMs, long long outMs) {
    return std::make_shared<FakeAudioItem>(path, inMs, outMs);
}

std::shared_ptr<FakeVideoItem> MakeFormattedVideo(const char16_t* path, long long durationMs, int codec,
                                                  unsigned width, unsigned height, unsigned aspectX,
                                                  unsigned aspectY) {
    auto item = MakeVideo(path, 0, durationMs);
    auto format = std::make_unique<LVideoFormat>(codec, VS_PAL);
    format->width = width;
    format->height = height;
    format->aspectX = aspectX;
    format->aspectY = aspectY;
    format->frameRate = 25;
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

void ModelTest::SetUp() {
    LVideoTime::SetVideoSystem(VS_PAL);
    SetStructCatalogue(&catalogue);
}

void ModelTest::TearDown() {
    SetStructCatalogue(nullptr);
}

std::pair<long long, long long> SpanMs(const std::shared_ptr<ILAssetItem>& item) {
    const LVideoTimeSpan& span = item->GetSpan();
    return {span.GetInMilliSec(), span.GetOutMilliSec()};
}

} // namespace Velmora::Testing
