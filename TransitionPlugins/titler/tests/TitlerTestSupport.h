// Helpers of the titler tests: a titler of either text kind built in the test, frame rendering and
// picture measurements.
#pragma once

#include "TBaseU/TImage.h"
#include "Titler/TransitionTitler.h"
#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdTween.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LVideoSystemSetting.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Velmora::TitlerTesting {

// Before any font is looked up: the pinned fonts; and NTSC as the video system.
[[maybe_unused]] inline const bool g_pinned = [] {
    setenv("FONTCONFIG_FILE", VELMORA_UI_TEST_FONTS_CONF, 1);
    // The media items' times need a video system, as in the programs that host the titlers.
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    return true;
}();

// A titler whose script shows the title centred at full opacity over frames 1 to 10.
template <TransitionTitler::TextKind Kind> class StillTitler : public TransitionTitler {
public:
    StillTitler() : TransitionTitler(Kind) {}
    ITransition* Create() override { return new StillTitler(); }
    const GUID* GetKind() override { return &TransitionKind::Titler; }
    int GetLength() override { return 10; }
    void BuildScene() override {
        BuildCommonScene();
        auto sprite = std::make_unique<MdSprite>(&GetStage(), "title");
        sprite->SetPosition(320, 240);
        sprite->SetCenter(sprite->GetWidth() / 2, sprite->GetHeight() / 2);
        sprite->AddTween(std::make_unique<MdTween>(1, 10));
        GetStage().AddSprite(std::move(sprite));
    }
};
using TextTitler = StillTitler<TransitionTitler::TextKind::TextCast>;
using PictureTitler = StillTitler<TransitionTitler::TextKind::Bitmap>;

// The 24-bit frame's pixels as bytes, top row first.
inline std::vector<uint8_t> Pixels(const TImage* picture) {
    std::vector<uint8_t> bytes;
    if (picture == nullptr || !picture->IsValid()) {
        return bytes;
    }
    const int rowBytes = picture->GetWidth() * 3;
    for (int row = 0; row < picture->GetHeight(); ++row) {
        const uint8_t* line = picture->GetLine(row);
        bytes.insert(bytes.end(), line, line + rowBytes);
    }
    return bytes;
}

inline int Peak(const TImage* picture) {
    const std::vector<uint8_t> bytes = Pixels(picture);
    return bytes.empty() ? -1 : *std::max_element(bytes.begin(), bytes.end());
}

// Columns from the leftmost to the rightmost lit pixel (any channel above 0); -1 when none is lit.
struct Extent {
    int left = -1;
    int right = -1;
    int top = -1;
    int bottom = -1;
    double CentreX() const { return (left + right) / 2.0; }
};
inline Extent LitExtent(const TImage* picture, int threshold = 0) {
    Extent extent;
    for (int row = 0; row < picture->GetHeight(); ++row) {
        const uint8_t* line = picture->GetLine(row);
        for (int x = 0; x < picture->GetWidth(); ++x) {
            const uint8_t* pixel = line + x * 3;
            if (std::max({pixel[0], pixel[1], pixel[2]}) > threshold) {
                extent.left = extent.left < 0 ? x : std::min(extent.left, x);
                extent.right = std::max(extent.right, x);
                extent.top = extent.top < 0 ? row : extent.top;
                extent.bottom = row;
            }
        }
    }
    return extent;
}

} // namespace Velmora::TitlerTesting
