// The script pieces the celebrate pages lay their chapter items, bands and arrows out with.
#pragma once

#include "CelebrateBase.h"

namespace Velmora::Celebrate {

inline constexpr MdPoint kNatural{-1, -1};

inline MdPoint At(CelebrateLayout::StagePoint point) {
    return {point.x, point.y};
}

// A band or bar of the chapter page with its two tweens.
inline void AddBand(CelebrateBase& page, const CelebrateLayout::StageBox& band,
                    std::unique_ptr<MdTween> first, std::unique_ptr<MdTween> second = nullptr) {
    MdSprite* sprite =
        page.Add("line_b", {0, 0}, {band.x, band.y}, {band.width, band.height}, 255, std::move(first));
    if (second) {
        sprite->AddTween(std::move(second));
    }
}

// The four sprites of chapter item n in `slot`, each given `tweens(alpha)` appended, chained from
// `start`, and placed.
template <class Tweens> void AddChapterItem(CelebrateBase& page, int n, int slot, int start, Tweens tweens) {
    CelebrateBase::ChapterItem item = page.MakeChapterItem(n, slot);
    MdSprite* sprites[4] = {item.shadow.get(), item.movie.get(), item.box.get(), item.caption.get()};
    for (int j = 0; j < 4; ++j) {
        tweens(*sprites[j], CelebrateBase::kItemAlpha[j]);
        sprites[j]->GetTweens().Chain(start);
    }
    page.PlaceChapterItem(item);
}

// Holds over 1 to `hold` (none when 0), then leaves over the next `exit` frames.
inline auto HoldThenExit(int hold, int exit) {
    return [hold, exit](MdSprite& sprite, int alpha) {
        if (hold > 0) {
            sprite.AppendTween(CelebrateBase::Hold(1, hold, alpha));
        }
        sprite.AppendTween(CelebrateBase::Exit(1, exit, alpha));
    };
}

// Slides in over `enter` frames, then holds `hold` frames.
inline auto EnterThenHold(int enter, int hold) {
    return [enter, hold](MdSprite& sprite, int alpha) {
        sprite.AppendTween(CelebrateBase::Enter(1, enter, alpha));
        sprite.AppendTween(CelebrateBase::Hold(1, hold, alpha));
    };
}

// An arrow of the chapter page with its tweens.
inline MdSprite* AddArrow(CelebrateBase& page, const char* cast, CelebrateLayout::StagePoint at,
                          std::unique_ptr<MdTween> first) {
    return page.Add(cast, {0, 0}, At(at), kNatural, 255, std::move(first));
}

} // namespace Velmora::Celebrate
