// Fixtures of the workflow tests: movies of a given codec, length and rate for the real DVD structure and
// a title made of them, a work folder whose free space the test sets, a process clock the test moves,
// and the machine's registry hive a test writes settings into.
#pragma once

#include "AssetItem/ILAssetItemVideo.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"
#include "os/Clock.h"
#include "os/DiskSpace.h"
#include "OsDoubles/TestClock.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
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

// A new title of `structure` with one cut for each of `movies`, in order.
inline void AddTitle(Velmora::ILDvdStructManager& structure,
                     std::initializer_list<std::shared_ptr<Video>> movies) {
    structure.MakeCutList();
    Velmora::ILStructCutList* list = structure.GetCutList(structure.GetCutListCount() - 1);
    for (const auto& movie : movies) {
        list->MakeStructCutNoLimit();
        list->GetStructCut(list->GetCutCount() - 1)->AddMediaUnitFromMedia(movie, nullptr);
    }
}

// The free space of the work folder, as the test sets it (also while the event thread measures).
struct FixedSpace : Velmora::Os::DiskSpaceProbe {
    std::atomic<uint64_t> freeBytes{0};
    int Query(const std::u16string&, Velmora::Os::DiskSpace& space) override {
        space.freeBytes = freeBytes;
        space.totalBytes = space.freeBytes * 2;
        return 0;
    }
};

// The process clock, moved by hand; `reads` counts the readings. A reading is counted only once its
// value was taken, so a test that moves the clock after seeing a reading never moves it under that one.
struct HandClock : Velmora::Os::TestClock {
    std::atomic<uint64_t> now{1000};
    std::atomic<int> reads{0};
    uint64_t NowMilliseconds() override {
        const uint64_t value = now;
        ++reads;
        return value;
    }
};

// The machine's registry hive, which the suite's registry reads its settings from.
inline std::string MachineHive() { return std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg"; }

} // namespace FlowTest
