// The benchmarks' movie background: a DV clip of the fixture writer as a media item of the video kind.
#pragma once

#include "AssetItem/ILAssetItemVideo.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "Utility/LVideoTimeSpan.h"

#include <string>

namespace Bench {

// The clip of `frames` pictures at `path` as a movie item spanning all of them.
class ClipItem : public Velmora::Testing::FakeAssetItem, public Velmora::ILAssetItemVideo {
public:
    ClipItem(const std::u16string& path, long long frames) : FakeAssetItem(path.c_str(), 0, 0) {
        Velmora::LVideoTime out;
        out.SetFrameIndex(frames - 1);
        SetSpan(Velmora::LVideoTimeSpan(Velmora::LVideoTime(), out));
    }
};

} // namespace Bench
