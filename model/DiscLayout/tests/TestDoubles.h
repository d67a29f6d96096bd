// Test doubles of the media items and the catalogue, and helpers that build units and cuts.
#pragma once

#include "ModelDoubles/FakeAssetItem.h"

#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemVideo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace Velmora::Testing {

// The shared media item double (automatic ids from 100, frame requests logged).
using FakeItem = FakeAssetItem;

class FakeVideoItem : public FakeItem, public ILAssetItemVideo {
public:
    using FakeItem::FakeItem;
    std::shared_ptr<ILAssetItem> Clone() override {
        return std::shared_ptr<FakeVideoItem>(new FakeVideoItem(*this));
    }
};

class FakeAudioItem : public FakeItem, public ILAssetItemAudio {
public:
    using FakeItem::FakeItem;
    std::shared_ptr<ILAssetItem> Clone() override {
        return std::shared_ptr<FakeAudioItem>(new FakeAudioItem(*this));
    }
};

std::shared_ptr<FakeVideoItem> MakeVideo(const char16_t* path, long long inMs, long long outMs);
std::shared_ptr<FakeAudioItem> MakeAudio(const char16_t* path, long long inMs, long long outMs);
// A movie item whose source record is an LVideoFormat with these fields (PAL otherwise).
std::shared_ptr<FakeVideoItem> MakeFormattedVideo(const char16_t* path, long long durationMs, int codec,
                                                  unsigned width, unsigned height, unsigned aspectX,
                                                  unsigned aspectY);
// An audio item whose source record is an LAudioFormat.
std::shared_ptr<FakeAudioItem> MakeFormattedAudio(const char16_t* path, long long durationMs, int mode,
                                                  unsigned channels, unsigned bitRate);

// The catalogue double: counts RemoveUnusedItems; everything else answers empty.
class FakeCatalogue : public ILAssetItemManager {
public:
    FakeCatalogue() = default;
    ~FakeCatalogue() override = default;
    void Release() override {}
    std::shared_ptr<ILAssetItem> RegisterVideoWithFormat(const LFile&, const LMediaFormat&) override {
        return {};
    }
    std::shared_ptr<ILAssetItem> RegisterVideo(const LFile&) override { return {}; }
    std::shared_ptr<ILAssetItem> RegisterAudioWithFormat(const LFile&, const LMediaFormat&) override {
        return {};
    }
    std::shared_ptr<ILAssetItem> RegisterAudio(const LFile&) override { return {}; }
    std::shared_ptr<ILAssetItem> RegisterPictureWithFormat(const LFile&, const LMediaFormat&) override {
        return {};
    }
    std::shared_ptr<ILAssetItem> RegisterPicture(const LFile&) override { return {}; }
    void AddItem(const std::shared_ptr<ILAssetItem>&) override {}
    std::shared_ptr<ILAssetItem> FindItem(unsigned long) override { return {}; }
    void RemoveItem(unsigned long) override {}
    void RemoveItems(ILAssetItemList) override {}
    void RemoveUnusedItems() override { ++removeUnusedCount; }
    void Synchronize() override {}
    void CancelConversions() override {}
    std::vector<std::shared_ptr<ILAssetItem>> GetItems() override { return {}; }
    ILFormatShifterManager* GetFormatShifterManager() override { return nullptr; }
    void RecomputeTimes() override {}

    int removeUnusedCount = 0;
};

// Chooses PAL (40 ms a frame) and puts the catalogue double in place for each test.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    FakeCatalogue catalogue;
};

// Expects `action` to throw `Exception` with exactly `message`.
template <class Exception> void expectThrowWith(const std::function<void()>& action, const char* message) {
    try {
        action();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

// The span of an item as in and out milliseconds.
std::pair<long long, long long> SpanMs(const std::shared_ptr<ILAssetItem>& item);

} // namespace Velmora::Testing
