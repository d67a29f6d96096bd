// Simple2Base: the cast builders and script pieces of the simple pages.
#include "Simple2Base.h"

#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/MdCastMovie.h"
#include "TransitionFramework/MdCastText.h"
#include "TransitionFramework/PictureFilters.h"
#include "TransitionFramework/TransitionPlugin.h"

#include <cstdio>

namespace Velmora::Simple {

// Fills the stage in two stages: builders turn the source and destination menus into named casts,
// then script pieces add sprites that pick those casts by name and give them tweens over numbered
// frames. The names are the link between the halves, so a cast has to be built under the same name
// and number that the script piece asks for. Source and destination items share one stage and are
// kept apart by a number offset of kSlots for chapters and kFreeRows for free rows. Sprites are
// added from the backdrop forwards, so the order of the calls is part of the picture.
const char* const kTopItemCasts[4] = {"play_video", "video_chapters", "slide_show_menu", "calendar_view"};

namespace {

using namespace SimpleLayout;

constexpr int kTitleSize = 24;
constexpr int kTitleAlignment = 0x14; // left, top
constexpr int kTopItemSize = 22;
constexpr int kChapterSize = 17;
constexpr int kFolderSize = 22;
constexpr int kGoChapterSize = 20;
constexpr int kBarCaptionFont = 22;
constexpr int kBarCaptionAlignment = 6; // right, top

// Turns a position and size into edges: x 5 with width 10 gives left 5 and right 15.
MdRect Of(const Box& box) {
    return {box.x, box.y, box.x + box.width, box.y + box.height};
}

// The rectangle folded to its middle line.
MdRect Middle(const MdRect& rect) {
    // Half the height is rounded down, so top 100 and bottom 131 give y 115. Left and right stay
    // as they are, which makes a tween between a rectangle and its line open or fold vertically.
    const int y = rect.top + (rect.bottom - rect.top) / 2;
    return {rect.left, y, rect.right, y};
}

} // namespace

Simple2Base::Simple2Base() = default;
Simple2Base::~Simple2Base() = default;

// The pattern must hold exactly one %d. The longest one used here, "chapter_movie_%d", needs at
// most 25 characters and the terminator, so 32 is enough; snprintf would cut a longer name short,
// and the cut name would no longer match its cast.
std::string Simple2Base::Numbered(const char* pattern, int number) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, number);
    return name;
}

// --- Cast builders ------------------------------------------------------------------------------

void Simple2Base::AddPicture(const std::string& name, const char16_t* fileName, bool mirrored) {
    auto cast = std::make_unique<MdCastBitmap>(name);
    // A file beside the plug-in overrides the resource of that name.
    const std::u16string path = GetModuleFolder() + fileName;
    cast->Load(path.c_str());
    // The filter lets one file serve two casts: BuildArrows makes "arrow_p" from arrow_n.png this
    // way.
    if (mirrored) {
        cast->AddFilter(&MirrorLeftRight, true);
    }
    // The stage takes ownership here, so `cast` is empty afterwards and any further setting has to
    // be done before this line.
    GetStage().AddCast(std::move(cast));
}

void Simple2Base::AddText(const std::string& name, const LString& text, const LTextProperty* style, int size) {
    auto cast = std::make_unique<MdCastText>(name);
    SetStyledText(*cast, text, style, size);
    GetStage().AddCast(std::move(cast));
}

// Makes casts but no sprites. They are the ones that AddMenuBackdrop names; AddTopPage needs
// "movie" from BuildMovie as well.
void Simple2Base::StartScene() {
    GetStage().SetSize(kStageWidth, kStageHeight);
    BuildBackground();
    BuildTitle();
}

// One cast serves many sprites: the backdrop, the item panel, the strip and the closing bands all
// use "bg_color", so a change of kBackdropColour changes them together. That shared colour is also
// what makes a shut band look like bare backdrop.
void Simple2Base::BuildBackground() {
    AddPicture("bg_frame", u"bg_frame.png");
    GetStage().AddCast(std::make_unique<MdCastShape>("bg_color", kBackdropColour));
    GetStage().AddCast(std::make_unique<MdCastShape>("black", kBoxColour));
}

void Simple2Base::BuildTitle() {
    BuildTitleOf("title", GetSource());
}

// The cast is added even when the menu is absent, with empty text and a null style, so a title
// sprite still finds its name on the stage.
void Simple2Base::BuildTitleOf(const std::string& name, MenuInformation& menu) {
    std::u16string text = menu.HasMenu() ? menu.GetTitleText().Text() : std::u16string();
    if (!text.empty()) {
        text += u' ';
    }
    auto cast = std::make_unique<MdCastText>(name);
    SetStyledText(*cast, LString(text), menu.HasMenu() ? menu.GetTitleTextProperty() : nullptr, kTitleSize);
    cast->SetAlignment(kTitleAlignment);
    GetStage().AddCast(std::move(cast));
}

// HasMenu is asked before HasTopLink, so an absent source is returned as it is. The result can
// still be without a menu, for instance when the source links to the top but the destination is
// absent; callers therefore test HasMenu again.
MenuInformation& Simple2Base::GetTopMenu() {
    MenuInformation& source = GetSource();
    return source.HasMenu() && source.HasTopLink() ? GetDestination() : source;
}

void Simple2Base::BuildTopItems() {
    AddPicture("text_box", u"text_box.png");
    MenuInformation& top = GetTopMenu();
    if (!top.HasMenu()) {
        return;
    }
    // AddTopItems repeats these two bounds, and they must stay alike so that every caption sprite
    // has its cast. kTopItems must not exceed the four names in kTopItemCasts.
    for (int k = 0; k < kTopItems && k < top.GetButtonCount(); ++k) {
        AddText(kTopItemCasts[k], top.GetButtonText(k), top.GetButtonTextProperty(k), kTopItemSize);
    }
}

void Simple2Base::BuildArrows() {
    AddPicture("arrow_t", u"arrow_t.png");
    AddPicture("arrow_p", u"arrow_n.png", true);
    AddPicture("arrow_n", u"arrow_n.png");
    const struct {
        const char* name;
        const char16_t* text;
    } captions[] = {{"top_text", u"TOP"}, {"previous_text", u"PREV"}, {"next_text", u"NEXT"}};
    // These captions have fixed texts and no text property from a menu, so alignment, colour,
    // faces and size are set by hand instead of through SetStyledText. Their brightness comes
    // later from the alpha of the bar's sprites.
    for (const auto& caption : captions) {
        auto cast = std::make_unique<MdCastText>(caption.name);
        cast->SetText(caption.text);
        cast->SetAlignment(kBarCaptionAlignment);
        cast->SetColor(0xFFFFFF);
        cast->SetFontFace(u"Arial");
        cast->SetWideFontFace(u"ＭＳ Ｐゴシック");
        cast->SetFontSize(kBarCaptionFont);
        GetStage().AddCast(std::move(cast));
    }
}

void Simple2Base::BuildChapterList(MenuInformation& menu, int first) {
    // Every button gets its casts, also those beyond kSlots. With first 0, button 2 becomes
    // "chapter_3" and "chapter_movie_3", the names AddCell asks for when given n = 3.
    for (int i = 0; i < menu.GetButtonCount(); ++i) {
        const int n = first + i + 1;
        AddText(Numbered("chapter_%d", n), menu.GetButtonText(i), menu.GetButtonTextProperty(i), kChapterSize);
        auto movie = std::make_unique<MdCastMovie>(Numbered("chapter_movie_%d", n));
        movie->SetMediaList(menu.GetButtonMediaList(i));
        GetStage().AddCast(std::move(movie));
    }
}

void Simple2Base::BuildChapterItems() {
    if (GetSource().HasMenu()) {
        BuildChapterList(GetSource(), 0);
    }
    if (GetDestination().HasMenu()) {
        // The offset gives the destination's first button the number kSlots + 1, which
        // AddArrivingCells counts on. The two sets of names stay apart as long as the source has
        // no more than kSlots buttons.
        BuildChapterList(GetDestination(), kSlots);
    }
}

void Simple2Base::BuildFreeList(MenuInformation& menu, int first) {
    AddItemCasts(menu, first, kFolderSize, kGoChapterSize);
}

void Simple2Base::BuildFreeItems() {
    if (GetSource().HasMenu()) {
        BuildFreeList(GetSource(), 0);
    }
    if (GetDestination().HasMenu()) {
        // AddArrivingRows uses the same offset of kFreeRows when it asks for the destination's
        // casts, so the two must change together.
        BuildFreeList(GetDestination(), kFreeRows);
    }
}

void Simple2Base::BuildMovie(MenuInformation& menu) {
    // The cast is made with or without a menu, because AddTopPage adds a "movie" sprite in both
    // cases; without a menu it just gets no media list.
    auto movie = std::make_unique<MdCastMovie>("movie");
    if (menu.HasMenu()) {
        movie->SetMediaList(menu.GetBackgroundList());
    }
    GetStage().AddCast(std::move(movie));
}

MdPoint Simple2Base::GetTopItemPosition(int k) {
    const Point p = TopItem(k);
    return {p.x, p.y};
}

// An absent menu gives the same alpha as a missing link, so the bar pieces can pass a destination
// without testing it first.
int Simple2Base::Lit(const MenuInformation& menu, Link link) {
    if (!menu.HasMenu()) {
        return LinkAlpha(false);
    }
    switch (link) {
    case Link::top:
        return LinkAlpha(menu.HasTopLink());
    case Link::previous:
        return LinkAlpha(menu.HasPreviousLink());
    case Link::next:
        return LinkAlpha(menu.HasNextLink());
    }
    // Reached only by a value outside the three enumerators.
    return LinkAlpha(false);
}

// --- Script pieces ------------------------------------------------------------------------------

MdSprite* Simple2Base::Add(const std::string& cast, MdPoint position, MdPoint size, int alpha) {
    auto sprite = std::make_unique<MdSprite>(&GetStage(), cast);
    sprite->SetPosition(position);
    // Both parts must be zero or more for the size to be set. The default of {-1, -1} leaves it
    // alone, which suits pictures and sprites whose "rect" tween supplies the size.
    if (size.x >= 0 && size.y >= 0) {
        sprite->SetSize(size.x, size.y);
    }
    sprite->SetAlpha(alpha);
    // The pointer is taken before the move empties `sprite`. The stage owns the sprite from then
    // on, so callers use the result to add tweens and must not delete it.
    MdSprite* placed = sprite.get();
    GetStage().AddSprite(std::move(sprite));
    return placed;
}

// Carries a frame range and no value, so the sprite keeps the position, size and alpha given to
// Add. Both ends count: 1 to 10 is ten frames, and a following tween starts at 11.
std::unique_ptr<MdTween> Simple2Base::Show(int first, int last) {
    return std::make_unique<MdTween>(first, last);
}

std::unique_ptr<MdTween> Simple2Base::Fade(int first, int last, int from, int to) {
    auto tween = Show(first, last);
    tween->SetValue<int>("alpha", from, to);
    return tween;
}

// The rectangle gives place and size together, which is why the boxes are added at {0, 0} without
// a size.
std::unique_ptr<MdTween> Simple2Base::Rect(int first, int last, MdRect from, MdRect to) {
    auto tween = Show(first, last);
    tween->SetValue<MdRect>("rect", from, to);
    return tween;
}

// One tween carries both values, so the fold and the fade run over exactly the same frames.
std::unique_ptr<MdTween> Simple2Base::RectFade(int first, int last, MdRect from, MdRect to, int alphaFrom,
                                               int alphaTo) {
    auto tween = Rect(first, last, from, to);
    tween->SetValue<int>("alpha", alphaFrom, alphaTo);
    return tween;
}

void Simple2Base::FadeList(MdTweens& list, int first, int last, int from, int to, int holdLast) {
    list.Add(Fade(first, last, from, to));
    // The hold starts one frame after the fade, so no frame belongs to both tweens. A fade over 16
    // to 25 with holdLast 60 is held over 26 to 60; the default of 0 adds no hold.
    if (holdLast > last) {
        list.Add(Fade(last + 1, holdLast, to, to));
    }
}

void Simple2Base::AddTopPage(int first, int last, const TopPageTweens& tweens) {
    MenuInformation& top = GetTopMenu();
    // The count sets the width of the panel below; the panel itself is left out when there is no
    // top menu.
    const int items = top.HasMenu() ? top.GetTopItemCount() : 0;
    Add("bg_color", {0, 0}, {kStageWidth, kStageHeight})->AddTween(Show(first, last));
    Add("movie", {0, 0}, {kStageWidth, kStageHeight})->AddTween(Show(tweens.movieFirst, tweens.movieLast));
    if (top.HasMenu()) {
        MdSprite* panel = Add("bg_color", {kPanel.x, kPanel.y}, {PanelWidth(items), kPanelHeight});
        if (tweens.panel != nullptr) {
            panel->SetTweens(*tweens.panel);
        } else {
            panel->AddTween(Show(tweens.movieFirst, tweens.movieLast));
        }
    }
    MdSprite* frame = Add("bg_frame", {0, 0});
    if (tweens.frame != nullptr) {
        frame->SetTweens(*tweens.frame);
    } else {
        frame->AddTween(Show(first, last));
    }
    MdSprite* title = Add("title", {kTitle.x, kTitle.y}, {kTitle.width, kTitle.height});
    if (tweens.title != nullptr) {
        title->SetTweens(*tweens.title);
    } else {
        // Equal ends hold the alpha at kTitleAlpha. Show would leave the title at the 255 that Add
        // sets by default.
        title->AddTween(Fade(first, last, kTitleAlpha, kTitleAlpha));
    }
}

void Simple2Base::AddTopItems(const MdTweens& tweens) {
    MenuInformation& top = GetTopMenu();
    if (!top.HasMenu()) {
        return;
    }
    for (int k = 0; k < kTopItems && k < top.GetButtonCount(); ++k) {
        const MdPoint p = GetTopItemPosition(k);
        // The place is given as an offset and not as a position or a tween value, so the same
        // `tweens` can serve all items. The box is added before its caption, which belongs on top
        // of it.
        MdSprite* box = Add("text_box", {0, 0});
        box->SetOffset(p);
        box->SetTweens(tweens);
        MdSprite* caption = Add(kTopItemCasts[k], {0, 0}, {kTopCaptionSize.x, kTopCaptionSize.y});
        caption->SetOffset({p.x, p.y + kTopCaptionDrop});
        caption->SetTweens(tweens);
    }
}

void Simple2Base::AddLeavingTopPage(int length) {
    // The movie and the panel end at frame 10, the frame in which the bands added next are fully
    // shut. The items come after the bands so that they fade out in front of them.
    AddTopPage(1, length, {1, 10});
    AddClosingBands(1, false);
    MdTweens items;
    FadeList(items, 1, 10, kTopItemAlpha, 0);
    AddTopItems(items);
}

void Simple2Base::AddReturningTopPage(int length) {
    MenuInformation& top = GetDestination();
    MdTweens leavingTitle;
    // With a top menu the source's title gives way to "top_title" at frame 16; without one it runs
    // to the end, since the rest of the page is then skipped.
    FadeList(leavingTitle, 1, top.HasMenu() ? 15 : length, kTitleAlpha, kTitleAlpha);
    TopPageTweens tweens{16, length};
    tweens.title = &leavingTitle;
    // AddTopPage and AddTopItems choose their menu through GetTopMenu, which is the destination
    // tested here when the source has a top link. `leavingTitle` is passed by address and has to
    // live through this call.
    AddTopPage(1, length, tweens);
    if (!top.HasMenu()) {
        return;
    }
    // StartScene does not make "top_title"; the page has to build it as well, which BuildTitleOf
    // can do under that name.
    Add("top_title", {kTitle.x, kTitle.y}, {kTitle.width, kTitle.height})
        ->AddTween(Fade(16, length, kTitleAlpha, kTitleAlpha));
    AddClosingBands(16, true);
    MdTweens items;
    FadeList(items, 16, 25, 0, kTopItemAlpha, length);
    AddTopItems(items);
}

void Simple2Base::AddClosingBands(int first, bool reverse) {
    const int last = first + 9;
    // y takes the values 136, 212, 288, 364 and 440, one band each. For 136 the upper half grows
    // from the line at 76 down to 106 and the lower half from the line at 136 up to 106, so they
    // meet at y - 30. Bands are 60 high and 76 apart, which leaves 16 between them.
    for (int y = 136; y < 516; y += 76) {
        const MdRect upperOpen{40, y - 60, 600, y - 60};
        const MdRect upperShut{40, y - 60, 600, y - 30};
        const MdRect lowerOpen{40, y, 600, y};
        const MdRect lowerShut{40, y - 30, 600, y};
        Add("bg_color", {0, 0}, {560, 60})
            ->AddTween(reverse ? Rect(first, last, upperShut, upperOpen) : Rect(first, last, upperOpen, upperShut));
        Add("bg_color", {0, 0}, {560, 60})
            ->AddTween(reverse ? Rect(first, last, lowerShut, lowerOpen) : Rect(first, last, lowerOpen, lowerShut));
    }
}

MdRect Simple2Base::CellRect(int slot) {
    const Point c = CellAt(slot);
    return {c.x, c.y, c.x + kCellSize.x, c.y + kCellSize.y};
}

MdRect Simple2Base::CellLine(int slot) {
    return Middle(CellRect(slot));
}

MdRect Simple2Base::MovieRect(int slot) {
    const Point c = CellAt(slot);
    return {c.x + kCellMovie.x, c.y + kCellMovie.y, c.x + kCellMovie.x + kCellMovie.width,
            c.y + kCellMovie.y + kCellMovie.height};
}

MdRect Simple2Base::MovieLine(int slot) {
    // The movie folds to y0 + 88, the line the cell's movie opens from.
    const MdRect movie = MovieRect(slot);
    // The 88 is counted from the top of the cell, not of the movie, and does not follow a change
    // of kCellMovie.
    const int y = CellAt(slot).y + 88;
    return {movie.left, y, movie.right, y};
}

Simple2Base::Cell Simple2Base::AddCell(int n, int slot) {
    const Point c = CellAt(slot);
    Cell cell{};
    // The box has no size until the caller adds a "rect" tween. It is added first so that the
    // movie and the caption lie over it.
    cell.box = Add("black", {0, 0}, {-1, -1}, kBoxAlpha);
    cell.movie = Add(Numbered("chapter_movie_%d", n), {c.x + kCellMovie.x, c.y + kCellMovie.y},
                     {kCellMovie.width, kCellMovie.height});
    cell.caption = Add(Numbered("chapter_%d", n), {c.x + kCellCaption.x, c.y + kCellCaption.y},
                       {kCellCaption.width, kCellCaption.height});
    return cell;
}

// `number` is the offset of the casts, 0 for the source's and kSlots for the destination's, and
// has nothing to do with the frames.
void Simple2Base::AddOpenCells(MenuInformation& menu, int number, int firstFrame, int lastFrame) {
    if (!menu.HasMenu()) {
        return;
    }
    for (int i = 0; i < menu.GetButtonCount(); ++i) {
        // Button kSlots returns to slot 0, so a longer menu places its further cells on the first
        // ones.
        const int slot = i % kSlots;
        const Cell cell = AddCell(number + i + 1, slot);
        cell.box->AddTween(Rect(firstFrame, lastFrame, CellRect(slot), CellRect(slot)));
        cell.movie->AddTween(RectFade(firstFrame, lastFrame, MovieRect(slot), MovieRect(slot), kItemAlpha, kItemAlpha));
        cell.caption->AddTween(Fade(firstFrame, lastFrame, kItemAlpha, kItemAlpha));
    }
}

void Simple2Base::AddLeavingCells(int most) {
    MenuInformation& source = GetSource();
    if (!source.HasMenu()) {
        return;
    }
    for (int i = 0; i < source.GetButtonCount() && i < most; ++i) {
        const int slot = i % kSlots;
        const Cell cell = AddCell(i + 1, slot);
        // The parts end one after another: the caption is gone by frame 6, the movie is folded by
        // 10 and the box by 15, so the box closes after its contents have left.
        cell.box->AddTween(Rect(1, 15, CellRect(slot), CellLine(slot)));
        cell.movie->AddTween(RectFade(1, 10, MovieRect(slot), MovieLine(slot), kItemAlpha, 0));
        cell.caption->AddTween(Fade(1, 6, kItemAlpha, 0));
    }
}

void Simple2Base::AddArrivingCells() {
    MenuInformation& destination = GetDestination();
    if (!destination.HasMenu()) {
        return;
    }
    for (int j = 0; j < destination.GetButtonCount(); ++j) {
        const int k = j % kSlots;
        const Cell cell = AddCell(j + kSlots + 1, k);
        const MdRect box = CellRect(k);
        const MdRect movie = MovieRect(k);
        // Slots start four frames apart, and within a slot the box leads, then the movie, then the
        // caption. For k = 2 the box opens over 24 to 33, the movie over 28 to 32 and the caption
        // over 32 to 36, and each is held from the next frame to 60. The caption's hold begins at
        // 4k + 29, so k can be at most 7 before it would start after frame 60.
        cell.box->AddTween(Rect(4 * k + 16, 4 * k + 25, CellLine(k), box));
        cell.box->AddTween(Rect(4 * k + 26, 60, box, box));
        cell.movie->AddTween(RectFade(4 * k + 20, 4 * k + 24, MovieLine(k), movie, 0, kItemAlpha));
        cell.movie->AddTween(RectFade(4 * k + 25, 60, movie, movie, kItemAlpha, kItemAlpha));
        cell.caption->AddTween(Fade(4 * k + 24, 4 * k + 28, 0, kItemAlpha));
        cell.caption->AddTween(Fade(4 * k + 29, 60, kItemAlpha, kItemAlpha));
    }
}

MdRect Simple2Base::FreeBoxRect(int row, int side) {
    return Of(side == 0 ? FreeLeftBox(row) : FreeRightBox(row));
}

MdRect Simple2Base::FreeBoxLine(int row, int side) {
    return Middle(FreeBoxRect(row, side));
}

MdRect Simple2Base::FreeMovieRect(int row) {
    return Of(FreeMovie(row));
}

MdRect Simple2Base::FreeMovieLine(int row) {
    return Middle(FreeMovieRect(row));
}

Simple2Base::FreeRow Simple2Base::AddFreeRow(int row, int n, int captionX) {
    // Starts with null pointers, so a row without an item returns with movie, caption and link
    // null. Item numbers begin at 1, which leaves 0 free to mean no item.
    FreeRow made{};
    made.box[0] = Add("black", {0, 0}, {-1, -1}, kBoxAlpha);
    made.box[1] = Add("black", {0, 0}, {-1, -1}, kBoxAlpha);
    if (n == 0) {
        return made;
    }
    const Box movie = FreeMovie(row);
    const Box caption = FreeCaption(row, captionX);
    const Box link = FreeLinkCaption(row);
    made.movie = Add(Numbered("folder_movie_%d", n), {movie.x, movie.y}, {movie.width, movie.height});
    made.caption = Add(Numbered("folder_%d", n), {caption.x, caption.y}, {caption.width, caption.height}, kItemAlpha);
    made.link = Add(Numbered("go_chapter_%d", n), {link.x, link.y}, {link.width, link.height});
    return made;
}

void Simple2Base::AddHeldRows(MenuInformation& menu, int number, int first, int last) {
    const int items = menu.HasMenu() ? menu.GetItemCount() : 0;
    for (int r = 0; r < kFreeRows; ++r) {
        // All rows are drawn whatever the menu holds; rows past its last item get the number 0 and
        // show empty boxes.
        const FreeRow row = AddFreeRow(r, r < items ? number + r + 1 : 0, kFreeCaptionX);
        for (int side = 0; side < 2; ++side) {
            row.box[side]->AddTween(Rect(first, last, FreeBoxRect(r, side), FreeBoxRect(r, side)));
        }
        // Testing the movie is enough for all three, because AddFreeRow makes movie, caption and
        // link together or not at all.
        if (row.movie != nullptr) {
            const MdRect movie = FreeMovieRect(r);
            row.movie->AddTween(RectFade(first, last, movie, movie, kItemAlpha, kItemAlpha));
            row.caption->AddTween(Fade(first, last, kItemAlpha, kItemAlpha));
            row.link->AddTween(Fade(first, last, kItemAlpha, kItemAlpha));
        }
    }
}

void Simple2Base::AddArrivingRows(int last) {
    MenuInformation& destination = GetDestination();
    const int items = destination.HasMenu() ? destination.GetItemCount() : 0;
    for (int r = 0; r < kFreeRows; ++r) {
        // Row 1 opens over 21 to 35 and is held from 36. Row 3 opens over 31 to 45, so `last` has
        // to be at least 46 for its hold to have a frame.
        const int first = 5 * r + 16;
        const int open = first + 14;
        const FreeRow row = AddFreeRow(r, r < items ? kFreeRows + r + 1 : 0, kFreeCaptionX);
        for (int side = 0; side < 2; ++side) {
            const MdRect box = FreeBoxRect(r, side);
            row.box[side]->AddTween(Rect(first, open, FreeBoxLine(r, side), box));
            row.box[side]->AddTween(Rect(open + 1, last, box, box));
        }
        if (row.movie == nullptr) {
            continue;
        }
        const MdRect movie = FreeMovieRect(r);
        row.movie->AddTween(RectFade(first, open, FreeMovieLine(r), movie, 0, kItemAlpha));
        row.movie->AddTween(RectFade(open + 1, last, movie, movie, kItemAlpha, kItemAlpha));
        for (MdSprite* caption : {row.caption, row.link}) {
            caption->AddTween(Fade(first, open, 0, kItemAlpha));
            caption->AddTween(Fade(open + 1, last, kItemAlpha, kItemAlpha));
        }
    }
}

void Simple2Base::AddLeavingRows() {
    MenuInformation& source = GetSource();
    const int items = source.HasMenu() ? source.GetItemCount() : 0;
    for (int r = 0; r < kFreeRows; ++r) {
        // The captions stand at kFreeLeavingCaptionX here, while held and arriving rows use
        // kFreeCaptionX.
        const FreeRow row = AddFreeRow(r, r < items ? r + 1 : 0, kFreeLeavingCaptionX);
        for (int side = 0; side < 2; ++side) {
            row.box[side]->AddTween(Rect(1, 12, FreeBoxRect(r, side), FreeBoxLine(r, side)));
        }
        if (row.movie == nullptr) {
            continue;
        }
        row.movie->AddTween(RectFade(1, 12, FreeMovieRect(r), FreeMovieLine(r), kItemAlpha, 0));
        // The captions are gone at frame 10, two frames before the boxes and the movie have
        // folded.
        row.caption->AddTween(Fade(1, 10, kItemAlpha, 0));
        row.link->AddTween(Fade(1, 10, kItemAlpha, 0));
    }
}

void Simple2Base::AddMenuBackdrop(int length, bool strip) {
    Add("bg_color", {0, 0}, {kStageWidth, kStageHeight})->AddTween(Show(1, length));
    // The strip has the backdrop's colour and goes in before the frame picture and the title, so
    // those two stay in front of it.
    if (strip) {
        Add("bg_color", {kPanel.x, kPanel.y}, {560, kPanelHeight})->AddTween(Show(1, 10));
    }
    Add("bg_frame", {0, 0})->AddTween(Show(1, length));
    Add("title", {kTitle.x, kTitle.y}, {kTitle.width, kTitle.height})
        ->AddTween(Fade(1, length, kTitleAlpha, kTitleAlpha));
}

MdRect Simple2Base::BarRect(int g) {
    return Of(kBarBox[g]);
}

MdRect Simple2Base::BarLine(int g) {
    const MdRect box = BarRect(g);
    // All three boxes fold to the common line kBarMiddle, whereas ArrowLine folds an arrow to the
    // middle of its own rectangle.
    return {box.left, kBarMiddle, box.right, kBarMiddle};
}

MdRect Simple2Base::ArrowRect(int g) {
    return Of(kBarArrow[g]);
}

MdRect Simple2Base::ArrowLine(int g) {
    return Middle(ArrowRect(g));
}

Simple2Base::Bar Simple2Base::AddBar() {
    // The order top, previous, next is shared with the `links` arrays of the callers and with the
    // layout's bar tables; index g must mean the same group in all of them.
    static const char* const kCaptions[3] = {"top_text", "previous_text", "next_text"};
    static const char* const kArrows[3] = {"arrow_t", "arrow_p", "arrow_n"};
    Bar bar{};
    for (int g = 0; g < 3; ++g) {
        bar.box[g] = Add("black", {0, 0}, {-1, -1}, kBoxAlpha);
        bar.caption[g] = Add(kCaptions[g], {kBarCaption[g].x, kBarCaption[g].y}, {kBarCaptionSize.x, kBarCaptionSize.y});
        bar.arrow[g] = Add(kArrows[g], {0, 0});
    }
    return bar;
}

void Simple2Base::AddHeldBar(MenuInformation& menu, int first, int last) {
    const Bar bar = AddBar();
    const Link links[3] = {Link::top, Link::previous, Link::next};
    for (int g = 0; g < 3; ++g) {
        // A link the menu lacks is still drawn, at the alpha for an unlit link, so the bar keeps
        // its three groups on every page.
        const int lit = Lit(menu, links[g]);
        bar.box[g]->AddTween(Rect(first, last, BarRect(g), BarRect(g)));
        bar.caption[g]->AddTween(Fade(first, last, lit, lit));
        bar.arrow[g]->AddTween(RectFade(first, last, ArrowRect(g), ArrowRect(g), lit, lit));
    }
}

void Simple2Base::AddOpeningBar(MenuInformation& menu, int length) {
    const Bar bar = AddBar();
    const Link links[3] = {Link::top, Link::previous, Link::next};
    for (int g = 0; g < 3; ++g) {
        const int a = Lit(menu, links[g]);
        // Groups start four frames apart. For g = 1 the box opens over 39 to 48, the arrow over 43
        // to 47 and the caption over 47 to 51. The last caption is complete at 55, so `length` has
        // to be at least 56 for its hold.
        const int d = 4 * g;
        bar.box[g]->AddTween(Rect(35 + d, 44 + d, BarLine(g), BarRect(g)));
        bar.box[g]->AddTween(Rect(45 + d, length, BarRect(g), BarRect(g)));
        bar.caption[g]->AddTween(Fade(43 + d, 47 + d, 0, a));
        bar.caption[g]->AddTween(Fade(48 + d, length, a, a));
        bar.arrow[g]->AddTween(RectFade(39 + d, 43 + d, ArrowLine(g), ArrowRect(g), 0, a));
        bar.arrow[g]->AddTween(RectFade(44 + d, length, ArrowRect(g), ArrowRect(g), a, a));
    }
}

void Simple2Base::AddLeavingBar() {
    const Bar bar = AddBar();
    const Link links[3] = {Link::top, Link::previous, Link::next};
    for (int g = 0; g < 3; ++g) {
        const int lit = Lit(GetSource(), links[g]);
        // The same three steps as in AddLeavingCells, caption by 6, arrow by 10 and box by 15, so
        // bar and cells fold together when both leave.
        bar.box[g]->AddTween(Rect(1, 15, BarRect(g), BarLine(g)));
        bar.caption[g]->AddTween(Fade(1, 6, lit, 0));
        bar.arrow[g]->AddTween(RectFade(1, 10, ArrowRect(g), ArrowLine(g), lit, 0));
    }
}

void Simple2Base::AddPagingBar(Link followed, int holdFrom) {
    const Bar bar = AddBar();
    MenuInformation& source = GetSource();
    MenuInformation& destination = GetDestination();
    // TOP takes the source's state for all 60 frames and does not look at the destination.
    const int top = Lit(source, Link::top);
    bar.box[0]->AddTween(Rect(1, 60, BarRect(0), BarRect(0)));
    bar.caption[0]->AddTween(Fade(1, 60, top, top));
    bar.arrow[0]->AddTween(RectFade(1, 60, ArrowRect(0), ArrowRect(0), top, top));
    for (int g = 1; g < 3; ++g) {
        const Link link = g == 1 ? Link::previous : Link::next;
        const int from = Lit(source, link);
        const int to = Lit(destination, link);
        bar.box[g]->AddTween(Rect(1, 60, BarRect(g), BarRect(g)));
        const MdRect arrow = ArrowRect(g);
        // The loop covers previous and next only, so with Link::top followed this test fails for
        // both and they take the later change.
        if (link == followed) {
            bar.caption[g]->AddTween(Fade(1, 15, from, to));
            bar.caption[g]->AddTween(Fade(16, 60, to, to));
            bar.arrow[g]->AddTween(RectFade(1, 15, arrow, arrow, from, to));
            bar.arrow[g]->AddTween(RectFade(16, 60, arrow, arrow, to, to));
        } else {
            bar.caption[g]->AddTween(Fade(1, 30, from, from));
            bar.caption[g]->AddTween(Fade(31, 45, from, to));
            // The change ends at frame 45, so a `holdFrom` of 46 continues it without a break;
            // with a larger value the frames in between have no tween.
            bar.caption[g]->AddTween(Fade(holdFrom, 60, to, to));
            bar.arrow[g]->AddTween(RectFade(1, 30, arrow, arrow, from, from));
            bar.arrow[g]->AddTween(RectFade(31, 45, arrow, arrow, from, to));
            bar.arrow[g]->AddTween(RectFade(holdFrom, 60, arrow, arrow, to, to));
        }
    }
}

} // namespace Velmora::Simple
