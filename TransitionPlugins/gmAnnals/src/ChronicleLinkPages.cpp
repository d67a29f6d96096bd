// The scene scripts of the navigation pages (next, previous, play chapter) and of the transition
// pages between the top, chapter and free pages. None has a background: the stage is black behind.
#include "ChroniclePages.h"

namespace Velmora::Chronicle {

namespace {

using Base = ChronicleBase;

void Start(Base& page) {
    page.GetStage().SetSize(ChronicleLayout::kStageWidth, ChronicleLayout::kStageHeight);
}

MdSprite* Arrow(const SpriteGroup& arrows, int j) {
    return arrows[static_cast<size_t>(j)];
}

// The arrows of a page that leaves its source's levels for its destination's: each fades out over
// 1-10 and back in at the destination's level, "arrow_top" over 51-80, "arrow_prev" over 56-85 and
// "arrow_next" over 61-90, each held to frame 90.
void ArrowsThroughDark(Base& page) {
    const SpriteGroup arrows = page.AddArrows();
    for (int j = 0; j < 3; ++j) {
        const int from = Base::ArrowLevel(page.GetSource(), j);
        const int to = Base::ArrowLevel(page.GetDestination(), j);
        Base::Tween({Arrow(arrows, j)}, 1, 10, from, 0);
        Base::Tween({Arrow(arrows, j)}, 51 + 5 * j, 80 + 5 * j, 0, to);
        if (j < 2) {
            Base::Tween({Arrow(arrows, j)}, 81 + 5 * j, 90, to, to);
        }
    }
}

// The arrows of a page that reaches the top menu: "arrow_top" fades out over 1-10, the other two hold
// to 10 and fade out over 11-20.
void ArrowsOut(Base& page) {
    const SpriteGroup arrows = page.AddArrows();
    const int top = Base::ArrowLevel(page.GetSource(), 0);
    Base::Tween({Arrow(arrows, 0)}, 1, 10, top, 0);
    for (int j = 1; j < 3; ++j) {
        const int level = Base::ArrowLevel(page.GetSource(), j);
        Base::Tween({Arrow(arrows, j)}, 1, 10, level, level);
        Base::Tween({Arrow(arrows, j)}, 11, 20, level, 0);
    }
}

// The top menu's items fading in one after another, 10 frames apart, from `begin` (less 5 with four
// items), each held to `length`.
void TopItemsIn(Base& page, MenuInformation& top, int begin, int length) {
    const int b = top.GetTopItemCount() == 4 ? begin - 5 : begin;
    int o = 0;
    for (const SpriteGroup& item : page.AddTopItems(top)) {
        Base::Tween(item, b + 10 * o, b + 29 + 10 * o, 0, 204);
        Base::Tween(item, b + 30 + 10 * o, length, 204, 204);
        ++o;
    }
}

// The title and the top menu's items of the source fading out over 1-15.
void TopOut(Base& page) {
    Base::Tween({page.AddSprite("title", ChronicleLayout::kTitle)}, 1, 15, 204, 0);
    for (const SpriteGroup& item : page.AddTopItems(page.GetSource())) {
        Base::Tween(item, 1, 15, 204, 0);
    }
}

// The source's chapter pairs of a page that leaves a chapter page: row r holds until 20 - 5r and
// fades over the next 10 frames.
void ChapterPairsOut(Base& page) {
    for (int i = 0; i < page.GetSource().GetButtonCount(); ++i) {
        const int row = (i % 6) / 3;
        const SpriteGroup pair = page.AddChapterPair(i + 1, i);
        Base::Tween(pair, 1, 20 - 5 * row, 204, 204);
        Base::Append(pair, 10, 204, 0);
    }
}

// The source's folder rows of a page that leaves a free page: row t holds until 20 - 5t and fades
// over 21 - 5t to 35 - 5t.
void FolderRowsOut(Base& page) {
    for (int i = 0; i < page.GetSource().GetItemCount(); ++i) {
        const int row = i % 3;
        const SpriteGroup items = page.AddFolderRow(i + 1, i);
        Base::Tween(items, 1, 20 - 5 * row, 204, 204);
        Base::Tween(items, 21 - 5 * row, 35 - 5 * row, 204, 0);
    }
}

void BuildNextOrPreviousChapter(Base& page, bool next) {
    Start(page);
    page.AddChapterTitleCasts();
    page.AddAllChapterCasts();
    page.AddArrowCasts();
    Base::Tween(page.AddChrome(), 1, 60, 204, 204);
    // The old page leaves from the side the viewer goes to, the new one arrives from the other side.
    const int sourceCount = next ? page.GetSource().GetButtonCount() : 6;
    for (int i = 0; i < sourceCount; ++i) {
        const int column = (i % 6) % 3;
        const int d = next ? column : 2 - column;
        const SpriteGroup pair = page.AddChapterPair(i + 1, i);
        Base::Tween(pair, 1, 10 + 5 * d, 204, 204);
        Base::Append(pair, 15, 204, 0);
    }
    const int destinationCount = next ? page.GetDestination().GetButtonCount() : 6;
    for (int i = 0; i < destinationCount; ++i) {
        const int column = (i % 6) % 3;
        const int d = next ? column : 2 - column;
        const SpriteGroup pair = page.AddChapterPair(i + 7, i);
        Base::Tween(pair, 46 - 5 * d, 60 - 5 * d, 0, 204);
        Base::Append(pair, 10, 204, 204);
    }
    const SpriteGroup arrows = page.AddArrows();
    const int top = Base::ArrowLevel(page.GetSource(), 0);
    Base::Tween({Arrow(arrows, 0)}, 1, 60, top, top);
    // The arrow of the way taken changes at once, the other one after the old page has gone.
    const int quick = next ? 2 : 1;
    const int slow = next ? 1 : 2;
    const int quickFrom = Base::ArrowLevel(page.GetSource(), quick);
    const int quickTo = Base::ArrowLevel(page.GetDestination(), quick);
    const int slowFrom = Base::ArrowLevel(page.GetSource(), slow);
    const int slowTo = Base::ArrowLevel(page.GetDestination(), slow);
    // Tweens go onto the sprites in arrow order, "arrow_prev" before "arrow_next".
    for (int j = 1; j < 3; ++j) {
        if (j == slow) {
            Base::Tween({Arrow(arrows, j)}, 1, 25, slowFrom, slowFrom);
            Base::Tween({Arrow(arrows, j)}, 26, 40, slowFrom, slowTo);
            Base::Tween({Arrow(arrows, j)}, 41, 60, slowTo, slowTo);
        } else {
            Base::Tween({Arrow(arrows, j)}, 1, 10, quickFrom, quickTo);
            Base::Tween({Arrow(arrows, j)}, 11, 60, quickTo, quickTo);
        }
    }
}

void BuildNextOrPreviousFree(Base& page) {
    Start(page);
    page.AddChapterTitleCasts();
    page.AddArrowCasts();
    page.AddAllFolderCasts();
    Base::Tween(page.AddChrome(), 1, 60, 204, 204);
    for (int i = 0; i < page.GetSource().GetItemCount(); ++i) {
        const int row = i % 3;
        const SpriteGroup items = page.AddFolderRow(i + 1, i);
        Base::Tween(items, 1, 10 + 5 * row, 204, 204);
        Base::Tween(items, 11 + 5 * row, 25 + 5 * row, 204, 0);
    }
    for (int i = 0; i < page.GetDestination().GetItemCount(); ++i) {
        const int row = i % 3;
        const SpriteGroup items = page.AddFolderRow(i + 4, i);
        Base::Tween(items, 46 - 5 * row, 60 - 5 * row, 0, 204);
        Base::Tween(items, 61 - 5 * row, 60, 204, 204);
    }
    const SpriteGroup arrows = page.AddArrows();
    const int top = Base::ArrowLevel(page.GetSource(), 0);
    Base::Tween({Arrow(arrows, 0)}, 1, 60, top, top);
    const int previousFrom = Base::ArrowLevel(page.GetSource(), 1);
    const int previousTo = Base::ArrowLevel(page.GetDestination(), 1);
    Base::Tween({Arrow(arrows, 1)}, 1, 15, previousFrom, previousFrom);
    Base::Tween({Arrow(arrows, 1)}, 16, 60, previousFrom, previousTo);
    const int nextFrom = Base::ArrowLevel(page.GetSource(), 2);
    const int nextTo = Base::ArrowLevel(page.GetDestination(), 2);
    Base::Tween({Arrow(arrows, 2)}, 1, 10, nextFrom, nextTo);
    Base::Tween({Arrow(arrows, 2)}, 11, 60, nextTo, nextTo);
}

} // namespace

void ChronicleNextChapter::BuildScene() {
    BuildNextOrPreviousChapter(*this, true);
}

void ChroniclePreviousChapter::BuildScene() {
    BuildNextOrPreviousChapter(*this, false);
}

void ChronicleNextFree::BuildScene() {
    BuildNextOrPreviousFree(*this);
}

void ChroniclePreviousFree::BuildScene() {
    BuildNextOrPreviousFree(*this);
}

void ChroniclePlayChapter::BuildScene() {
    Start(*this);
    AddChapterTitleCasts();
    AddAllChapterCasts();
    AddArrowCasts();
    const SpriteGroup chrome = AddChrome();
    Tween(chrome, 1, 30, 204, 204);
    Tween(chrome, 31, 60, 204, 0);
    const int option = GetSource().GetOption();
    for (int i = 0; i < GetSource().GetButtonCount(); ++i) {
        const SpriteGroup pair = AddChapterPair(i + 1, i);
        if (i != option) {
            Tween(pair, 1, 30, 204, 0);
            continue;
        }
        // The chosen thumbnail grows by half about its centre while it fades out.
        const MdPoint at = pair[0]->GetPosition();
        auto settle = Fade(1, 5, 204, 204);
        settle->SetValue<MdPoint>("pos", at, MdPoint{at.x - 3, at.y - 2});
        settle->SetValue<MdPoint>("size", MdPoint{160, 120}, MdPoint{165, 124});
        pair[0]->AddTween(std::move(settle));
        auto grow = Fade(6, 60, 204, 0);
        grow->SetValue<MdPoint>("pos", MdPoint{at.x - 3, at.y - 3}, MdPoint{at.x - 40, at.y - 30});
        grow->SetValue<MdPoint>("size", MdPoint{166, 125}, MdPoint{240, 180});
        pair[0]->AddTween(std::move(grow));
        Tween({pair[1]}, 1, 15, 204, 204);
        Tween({pair[1]}, 16, 30, 204, 0);
    }
    const SpriteGroup arrows = AddArrows();
    for (int j = 0; j < 3; ++j) {
        Tween({Arrow(arrows, j)}, 1, 30, ArrowLevel(GetSource(), j), 0);
    }
}

void ChronicleTopToChapter::BuildScene() {
    Start(*this);
    AddTitleCast();
    AddChapterTitleCasts();
    AddButtonTextCasts();
    AddAllChapterCasts();
    AddArrowCasts();
    TopOut(*this);
    const SpriteGroup chrome = AddChrome();
    Tween(chrome, 16, 45, 0, 204);
    Tween(chrome, 46, 120, 204, 204);
    for (int i = 0; i < GetDestination().GetButtonCount(); ++i) {
        const int slot = i % 6;
        const SpriteGroup pair = AddChapterPair(i + 7, i);
        Tween(pair, 26 + 5 * slot, 55 + 5 * slot, 0, 204);
        Tween(pair, 56 + 5 * slot, 120, 204, 204);
    }
    const SpriteGroup arrows = AddArrows();
    for (int j = 0; j < 3; ++j) {
        const int level = ArrowLevel(GetDestination(), j);
        Tween({Arrow(arrows, j)}, 56 + 5 * j, 85 + 5 * j, 0, level);
        Tween({Arrow(arrows, j)}, 86 + 5 * j, 120, level, level);
    }
}

void ChronicleChapterToTop::BuildScene() {
    Start(*this);
    AddTitleCast();
    AddChapterTitleCasts();
    AddButtonTextCasts();
    AddAllChapterCasts();
    AddArrowCasts();
    MdSprite* title = AddSprite("title", ChronicleLayout::kTitle);
    Tween({title}, 41, 70, 0, 204);
    Tween({title}, 70, 120, 204, 204);
    TopItemsIn(*this, GetDestination(), 61, 120);
    const SpriteGroup chrome = AddChrome();
    Tween(chrome, 1, 25, 204, 204);
    Tween(chrome, 26, 55, 204, 0);
    ChapterPairsOut(*this);
    ArrowsOut(*this);
}

void ChronicleTopToFree::BuildScene() {
    Start(*this);
    AddTitleCast();
    AddChapterTitleCasts();
    AddButtonTextCasts();
    AddArrowCasts();
    AddAllFolderCasts();
    TopOut(*this);
    const SpriteGroup chrome = AddChrome();
    Tween(chrome, 16, 45, 0, 204);
    Tween(chrome, 46, 90, 204, 204);
    for (int i = 0; i < GetDestination().GetItemCount(); ++i) {
        const int row = i % 3;
        const SpriteGroup items = AddFolderRow(i + 4, i);
        Tween(items, 26 + 5 * row, 55 + 5 * row, 0, 204);
        Tween(items, 56 + 5 * row, 90, 204, 204);
    }
    const SpriteGroup arrows = AddArrows();
    for (int j = 0; j < 3; ++j) {
        const int level = ArrowLevel(GetDestination(), j);
        Tween({Arrow(arrows, j)}, 41 + 5 * j, 70 + 5 * j, 0, level);
        Tween({Arrow(arrows, j)}, 71 + 5 * j, 90, level, level);
    }
}

void ChronicleFreeToTop::BuildScene() {
    Start(*this);
    AddTitleCast();
    AddChapterTitleCasts();
    AddButtonTextCasts();
    AddArrowCasts();
    AddAllFolderCasts();
    MdSprite* title = AddSprite("title", ChronicleLayout::kTitle);
    Tween({title}, 21, 50, 0, 204);
    Tween({title}, 51, 90, 204, 204);
    TopItemsIn(*this, GetDestination(), 36, 90);
    Tween(AddChrome(), 1, 30, 204, 0);
    FolderRowsOut(*this);
    ArrowsOut(*this);
}

void ChronicleChapterToFree::BuildScene() {
    Start(*this);
    AddChapterTitleCasts();
    AddAllChapterCasts();
    AddArrowCasts();
    AddAllFolderCasts();
    for (int i = 0; i < GetDestination().GetItemCount(); ++i) {
        const int row = i % 3;
        const SpriteGroup items = AddFolderRow(i + 4, i);
        Tween(items, 51 + 5 * row, 80 + 5 * row, 0, 204);
        Tween(items, 81 + 5 * row, 90, 204, 204);
    }
    Tween(AddChrome(), 1, 90, 204, 204);
    ChapterPairsOut(*this);
    ArrowsThroughDark(*this);
}

void ChronicleFreeToChapter::BuildScene() {
    Start(*this);
    AddChapterTitleCasts();
    AddAllChapterCasts();
    AddArrowCasts();
    AddAllFolderCasts();
    Tween(AddChrome(), 1, 90, 204, 204);
    FolderRowsOut(*this);
    for (int i = 0; i < GetDestination().GetButtonCount(); ++i) {
        const int column = (i % 6) % 3;
        const SpriteGroup pair = AddChapterPair(i + 7, i);
        Tween(pair, 31 - 5 * column, 60 - 5 * column, 0, 204);
        Append(pair, 40, 204, 204);
    }
    ArrowsThroughDark(*this);
}

} // namespace Velmora::Chronicle
