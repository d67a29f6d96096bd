// Fixtures of the workflow tests that measure a project: movies of a given codec, length and rate
// for the real DVD structure, and a work folder whose free space the test sets.
#pragma once

#include "AssetItem/ILAssetItemVideo.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"
#include "os/DiskSpace.h"

#include <cstdint>
#include <memory>
#include <string>

namespace FlowTest {

class Video : public Velmora::Testing::FakeAssetItem, public Velmora::ILAssetItemVideo {
public:
    using FakeAssetItem::FakeAssetItem;
    std::shared_ptr<Velmora::ILAssetItem> Clone() override { return nullptr; }
};

// A PAL movie of `ms` whose source is `codec` at `rate` bit/s.
inline std::shared_ptr<Video> Movie(long long ms, int codec, uint32_t rate) {
    auto item = std::make_shared<Video>(u"/m/movie.mpg", 0, ms);
    auto format = std::make_unique<Velmora::LVideoFormat>(codec, Velmora::VS_PAL);
    format->bitRate = rate;
    format->maxBitRate = rate;
    format->duration = Velmora::LVideoTime(ms);
    item->SetSource(std::move(format));
    return item;
}

// The free space of the work folder, as the test sets it.
struct FixedSpace : Velmora::Os::DiskSpaceProbe {
    uint64_t freeBytes = 0;
    int Query(const std::u16string&, Velmora::Os::DiskSpace& space) override {
        space.freeBytes = freeBytes;
        space.totalBytes = freeBytes * 2;
        return 0;
    }
};

} // namespace FlowTest
