// KidsBase: the cast builders, the motion tables and the per-frame update of the kids pages.
#include "KidsBase.h"

#include "KidsMotion.h"

#include "KidsLayout/KidsLayout.h"

#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/MdCastText.h"
#include "TransitionFramework/MenuBackground.h"
#include "TransitionFramework/PictureFilters.h"
#include "TransitionFramework/TransitionPlugin.h"

#include "FormatShifter/LImageGeneratorWrapper.h"
#include "Utility/LTextProperty.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace Velmora::Kids {

// The index is both the button's number on the top menu and the entry of KidsLayout::kTopCaptions,
// so names, buttons and boxes have to keep one order.
const char* const kTopItemCasts[4] = {"play_video", "video_chapters", "slide_show_menu", "calendar_view"};

const uint32_t kTitleColours[24] = {0x6262DF, 0x43AEE9, 0xE372D0, 0x56D156, 0x19C0EF, 0xC6BB29, 0x3961E4, 0xDD6D6A,
                                    0xE575E0, 0x4BCE4F, 0xE8838E, 0xC7C72E, 0xD2A73D, 0x30BF30, 0x4665E0, 0xD79737,
                                    0xB385E6, 0xAC682A, 0x29BB3C, 0x4089E2, 0xAEB829, 0x19CDD5, 0x5C5CD6, 0xD33CAE};

const uint32_t kChapterColours[12] = {0x0A94E7, 0xDD6B4D, 0x12CE98, 0x5CA90E, 0x1E23D2, 0xE35BC8,
                                      0x3434E1, 0xD556BC, 0x02A2B8, 0xA79E24, 0x13A62A, 0xE85A5A};

namespace {

constexpr int kTitleRow = 12;
// Exactly one row of kTitleRow places, so it needs no padding. It must hold real letters, because
// a blank gives no ball; they stay invisible because BuildTitle then passes the ball's own colour
// as the letter's.
constexpr char16_t kPlaceholderTitle[] = u"AAAAAAAAAAAA";
constexpr int kTopCaptionSize = 24;
constexpr int kChapterCaptionSize = 16;
constexpr int kFolderCaptionSize = 24;
constexpr int kFolderLinkSize = 18;
constexpr int kFeatherWidth = 32;
// The arriving balls use this constant, while AddLeavingBalls writes the same 204 in its tweens;
// the two have to agree for a ball to leave at the opacity it arrived with.
constexpr int kBallAlpha = 204;
constexpr int kMovieAlpha = 178;

// A fade in over first to last, then solid to `length`.
void AddFadeIn(MdSprite& sprite, int first, int last, int length) {
    auto in = std::make_unique<MdTween>(first, last);
    in->SetValue("alpha", 0, 255);
    sprite.AddTween(std::move(in));
    // With first 26, last 55 and length 90 the fade covers 26-55 and the hold 56-90. When `last`
    // equals `length` no frame is left, and a hold would start after its own end.
    if (last < length) {
        auto hold = std::make_unique<MdTween>(last + 1, length);
        hold->SetValue("alpha", 255);
        sprite.AddTween(std::move(hold));
    }
}

} // namespace

KidsBase::KidsBase() = default;

KidsBase::~KidsBase() {
    for (auto& [key, mask] : m_masks) {
        mask->Free();
    }
}

std::unique_ptr<TImage> KidsBase::MakeMovieSource(const char16_t* path) {
    return std::unique_ptr<TImage>(LImageGeneratorWrapper::CreateMenuInstance(path));
}

// `pattern` must contain exactly one int conversion: "title_%02d" with 7 gives "title_07". The
// buffer has room for 31 characters, and a longer name is cut silently.
std::string KidsBase::Numbered(const char* pattern, int number) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, number);
    return name;
}

std::unique_ptr<MdTween> KidsBase::Show(int first, int last) {
    return std::make_unique<MdTween>(first, last);
}

// Ownership passes to the stage; the returned pointer is borrowed, for callers that add tweens or
// an opacity afterwards. Those callers pass a null `tween`, so that their own are the first ones
// added.
MdSprite* KidsBase::AddSprite(const std::string& cast, MdPoint offset, MdPoint size, std::unique_ptr<MdTween> tween,
                              MdPoint anchor) {
    auto sprite = std::make_unique<MdSprite>(&GetStage(), cast);
    // One negative side is enough to leave the size unset.
    if (size.x >= 0 && size.y >= 0) {
        sprite->SetSize(size.x, size.y);
    }
    sprite->SetCenter(anchor.x, anchor.y);
    sprite->SetOffset(offset);
    if (tween) {
        sprite->AddTween(std::move(tween));
    }
    // Taken before the move below, which leaves `sprite` null.
    MdSprite* added = sprite.get();
    GetStage().AddSprite(std::move(sprite));
    return added;
}

void KidsBase::AddTitleSprites(int length) {
    for (unsigned i = 0; i < m_titleLetters; ++i) {
        // Both draws are made for each place, even one without a ball, and in separate statements
        // so that their order is fixed. Skipping a blank's draws would shift all the letters after
        // it and change the layout a title gives.
        const int r1 = Rand();
        const int r2 = Rand();
        const std::string name = Numbered("title_%02d", static_cast<int>(i));
        // A blank place has no cast, so its size counts as 0 x 0; the sprite is added all the
        // same.
        const MdCast* cast = GetStage().FindCast(name);
        const MdPoint size = cast != nullptr ? cast->GetSize() : MdPoint{0, 0};
        // Half the ball's size is the anchor, so balls of different sizes sit centred on the grid.
        // Place 14 is column 2 of row 1: x is 2 x 47 + 59 = 153 plus 0 to 10, y is 56 + 51 = 107
        // plus 0 to 10.
        const int place = static_cast<int>(i);
        AddSprite(name, {(place % kTitleRow) * 47 + 59 + r1 % 11, (place / kTitleRow) * 56 + 51 + r2 % 11}, {-1, -1},
                  Show(1, length), {size.x / 2, size.y / 2});
    }
}

void KidsBase::AddArrow(const std::string& cast, MdPoint at, bool linked, int first, int last) {
    auto tween = Show(first, last);
    tween->SetValue("alpha", ArrowAlpha(linked));
    AddSprite(cast, at, {-1, -1}, std::move(tween));
}

// Needs BuildTitle and BuildMovieTables to have run: the title sprites use the letter count and go
// on with the seeded generator, and the ball's walk reads the movie arrays.
void KidsBase::AddTopLeaving(int length) {
    AddSprite("white", {0, 0}, {KidsLayout::kStageWidth, KidsLayout::kStageHeight}, Show(1, length));
    MdSprite* line = AddSprite("line_72", {0, 0}, {-1, -1}, nullptr);
    auto solid = Show(1, 15);
    solid->SetValue("alpha", 255);
    line->AddTween(std::move(solid));
    auto fade = Show(16, 30);
    fade->SetValue("alpha", 255, 0);
    line->AddTween(std::move(fade));
    for (int k = 0; k < KidsLayout::kTopItems; ++k) {
        const KidsLayout::Box& box = KidsLayout::kTopCaptions[k];
        auto out = Show(1, 15);
        out->SetValue("alpha", 255, 0);
        AddSprite(kTopItemCasts[k], {box.x, box.y}, {box.width, box.height}, std::move(out));
    }
    AddTitleSprites(length);
    // The walk lasts one frame for each entry of movieSide, so the range given to BuildMovieTables
    // sets its duration, whatever `length` is.
    auto shrink = Show(1, movieSide.GetCount());
    shrink->SetValue("alpha", kMovieAlpha, 0);
    shrink->SetValue("pos_x", movieX.Begin(), movieX.Last());
    shrink->SetValue("pos_y", movieY.Begin(), movieY.Last());
    // Width and height walk the same array, which keeps the ball round.
    shrink->SetValue("size_w", movieSide.Begin(), movieSide.Last());
    shrink->SetValue("size_h", movieSide.Begin(), movieSide.Last());
    AddSprite("movie", {0, 0}, {-1, -1}, std::move(shrink));
}

void KidsBase::AddArrivingArrows(int first, int length) {
    MenuInformation& destination = GetDestination();
    if (!destination.HasMenu()) {
        return;
    }
    const std::pair<const char*, bool> arrows[3] = {{"arrow_t", destination.HasTopLink()},
                                                    {"arrow_p", destination.HasPreviousLink()},
                                                    {"arrow_n", destination.HasNextLink()}};
    const KidsLayout::Point places[3] = {KidsLayout::kArrowTop, KidsLayout::kArrowPrevious, KidsLayout::kArrowNext};
    for (int k = 0; k < 3; ++k) {
        // The fade ends at the link's own opacity, so an arrow without a link stops at 76 and
        // never flashes solid.
        const int alpha = ArrowAlpha(arrows[k].second);
        // The last arrow starts at first + 10, so `first` must be at most length - 10 or its range
        // would begin after its end.
        const int start = first + 5 * k;
        MdSprite* arrow = AddSprite(arrows[k].first, {places[k].x, places[k].y}, {-1, -1}, nullptr);
        // The fade is cut at the page's end. With first 71 and length 90 the arrows run over
        // 71-90, 76-90 and 81-90, each reaching its full opacity on frame 90, and none needs a
        // hold.
        auto in = Show(start, std::min(start + 19, length));
        in->SetValue("alpha", 0, alpha);
        arrow->AddTween(std::move(in));
        if (start + 20 <= length) {
            auto hold = Show(start + 20, length);
            hold->SetValue("alpha", alpha);
            arrow->AddTween(std::move(hold));
        }
    }
}

void KidsBase::AddFolderRow(int n, const MdTweens& tweens) {
    using namespace KidsLayout;
    // Items 1 and 4 both give row 0, so the source's and the destination's items share the same
    // three rows. The tweens' positions are offsets from this resting place.
    const int y = ((n - 1) % kItemsPerMenu) * kFreeRowStep + kFreeRowTop;
    struct Part {
        std::string cast;
        Box box;
    } const parts[] = {
        {Numbered("folder_%d", n), kFreeCaption},
        {Numbered("folder_movie_%d", n), kFreeMovie},
        {"small_button", {kFreeSmallButton.x, kFreeSmallButton.y, -1, -1}},
        {Numbered("go_chapter_%d", n), kFreeLinkCaption},
    };
    // All four parts get the same tweens, so a row moves and fades as one piece.
    for (const Part& part : parts) {
        AddSprite(part.cast, {part.box.x, y + part.box.y}, {part.box.width, part.box.height}, nullptr)
            ->SetTweens(tweens);
    }
}

void KidsBase::AddArrivingRows(int length) {
    struct Step {
        int length;
        int from;
        int to;
        // Lengths in frames, then the offsets below (positive) or above (negative) the resting
        // place, then the opacity. The overshoot shrinks from 32 to 12, 12, 4 and 2 pixels while
        // the opacity climbs from 102 to 255. The bounce takes 5 + 5 x 4 = 25 frames, so the first
        // row, starting at 27, rests from 52; the last step lasts a whole page, long enough for
        // any row's start.
        int alpha;
    } const steps[] = {{5, 400, -32, 102}, {4, -52, 12, 127}, {4, 7, -12, 153}, {4, -8, 4, 178},
                       {4, 3, -2, 204},    {4, -2, 0, 229},   {length, 0, 0, 255}};
    MdTweens dropIn;
    for (const Step& step : steps) {
        auto tween = std::make_unique<MdTween>(step.length);
        tween->SetValue("pos", MdPoint{0, step.from}, MdPoint{0, step.to});
        tween->SetValue("alpha", step.alpha);
        dropIn.Add(std::move(tween));
    }
    const int items = std::min(GetDestination().GetItemCount(), kItemsPerMenu);
    for (int i = 0; i < items; ++i) {
        // The one set of tweens is moved to each row's start before the row takes its copies: rows
        // 0, 1 and 2 start at 27, 29 and 31.
        dropIn.Chain(27 + 2 * i);
        // The destination's items are numbered from 4, as BuildFreeItems names them, even when the
        // source has fewer than three.
        AddFolderRow(i + kItemsPerMenu + 1, dropIn);
    }
}

void KidsBase::AddLeavingRows() {
    MdTweens fadeOut;
    auto hold = std::make_unique<MdTween>(5);
    hold->SetValue("pos", MdPoint{0, 0}, MdPoint{0, 0});
    hold->SetValue("alpha", 255);
    fadeOut.Add(std::move(hold));
    auto fade = std::make_unique<MdTween>(15);
    fade->SetValue("pos", MdPoint{0, 0}, MdPoint{0, 0});
    fade->SetValue("alpha", 255, 0);
    fadeOut.Add(std::move(fade));
    // Turns the two lengths into frames: 5 from frame 1 gives 1-5, the next 15 give 6-20.
    fadeOut.Chain(1);
    // Three rows a page: a fourth item would lie on the first row, over the first item.
    const int items = std::min(GetSource().GetItemCount(), kItemsPerMenu);
    for (int n = 1; n <= items; ++n) {
        AddFolderRow(n, fadeOut);
    }
}

void KidsBase::AddArrivingBalls(int length) {
    // The destination's six places: a seventh button has none.
    const int balls = std::min(GetDestination().GetButtonCount(), kBallsPerMenu);
    for (int k = 0; k < balls; ++k) {
        // The destination's balls are numbered 7 to 12, while their paths and caption places below
        // use k, 0 to 5.
        const int j = k + kBallsPerMenu + 1;
        // Each ball starts 5 frames after the one before and all end on `length`, so later balls
        // walk their path in less time: ball 0 from 31, ball 5 from 56.
        auto pop = Show(31 + 5 * k, length);
        WalkBallPath(*pop, k);
        // The opacity is constant, so it is set on the sprite and the tween carries just the path.
        AddSprite(Numbered("ball_%d", j), {0, 0}, {-1, -1}, std::move(pop))->SetAlpha(kBallAlpha);
        const KidsLayout::Point at = KidsLayout::kChapterCaptions[k];
        MdSprite* caption = AddSprite(Numbered("chapter_%d", j), {at.x, at.y},
                                      {KidsLayout::kChapterCaptionSize.x, KidsLayout::kChapterCaptionSize.y}, nullptr);
        // Nothing trims this fade to the page: the sixth caption fades over 86-115, so a page with
        // six balls needs a `length` of at least 115.
        AddFadeIn(*caption, 61 + 5 * k, 90 + 5 * k, length);
    }
}

void KidsBase::AddTopArriving(int length) {
    AddSprite("white", {0, 0}, {KidsLayout::kStageWidth, KidsLayout::kStageHeight}, Show(1, length));
    AddFadeIn(*AddSprite("line_72", {0, 0}, {-1, -1}, nullptr), 26, 55, length);
    for (int k = 0; k < KidsLayout::kTopItems; ++k) {
        const KidsLayout::Box& box = KidsLayout::kTopCaptions[k];
        MdSprite* caption = AddSprite(kTopItemCasts[k], {box.x, box.y}, {box.width, box.height}, nullptr);
        // The captions start at 56, 61, 66 and 71. The first three fade for 20 frames and then
        // hold; the last fades right up to `length` and so gets no hold.
        AddFadeIn(*caption, 56 + 5 * k, k == KidsLayout::kTopItems - 1 ? length : 75 + 5 * k, length);
    }
    AddTitleSprites(length);
    // The walk is spread from 46 to the page's end. The movie arrays must already hold the growing
    // part of the path, since they are read from first entry to last.
    auto grow = Show(46, length);
    grow->SetValue("alpha", kMovieAlpha);
    grow->SetValue("pos_x", movieX.Begin(), movieX.Last());
    grow->SetValue("pos_y", movieY.Begin(), movieY.Last());
    grow->SetValue("size_w", movieSide.Begin(), movieSide.Last());
    grow->SetValue("size_h", movieSide.Begin(), movieSide.Last());
    AddSprite("movie", {0, 0}, {-1, -1}, std::move(grow));
}

void KidsBase::AddChangingArrow(const char* cast, MdPoint at, int from, int to, int change, int settle, int length) {
    MdSprite* arrow = AddSprite(cast, at, {-1, -1}, nullptr);
    // A change on frame 1 leaves no frames to hold, and the range would be 1 to 0. With change 16,
    // settle 30 and length 90 the three tweens cover 1-15, 16-30 and 31-90.
    if (change > 1) {
        auto hold = Show(1, change - 1);
        hold->SetValue("alpha", from);
        arrow->AddTween(std::move(hold));
    }
    auto turn = Show(change, settle);
    turn->SetValue("alpha", from, to);
    arrow->AddTween(std::move(turn));
    if (settle < length) {
        auto rest = Show(settle + 1, length);
        rest->SetValue("alpha", to);
        arrow->AddTween(std::move(rest));
    }
}

void KidsBase::AddLeavingBalls() {
    MenuInformation& source = GetSource();
    // Chooses the paths: places 0-5 for an odd page, 6-11 for an even one. The casts are still
    // ball_1 to ball_6, because the source's balls are numbered from 1 on either page.
    const int set = source.IsOddPage() ? 0 : kBallsPerMenu;
    const int balls = std::min(source.GetButtonCount(), kBallsPerMenu);
    for (int k = 0; k < balls; ++k) {
        const int place = k + set;
        MdSprite* ball = AddSprite(Numbered("ball_%d", k + 1), {0, 0}, {-1, -1}, nullptr);
        // Ball 0 leaves at once and has no wait. Ball 3 waits over 1-6 and leaves over 7-36.
        if (k > 0) {
            auto wait = Show(1, 2 * k);
            wait->SetValue("alpha", 204);
            // The same entry at both ends holds the ball still at the start of its path; without
            // these keys it would have no place or size until it leaves.
            wait->SetValue("pos_x", ballX[place].Begin(), ballX[place].Begin());
            wait->SetValue("pos_y", ballY[place].Begin(), ballY[place].Begin());
            wait->SetValue("size_w", ballSide[place].Begin(), ballSide[place].Begin());
            wait->SetValue("size_h", ballSide[place].Begin(), ballSide[place].Begin());
            ball->AddTween(std::move(wait));
        }
        auto leave = Show(2 * k + 1, 2 * k + 30);
        leave->SetValue("alpha", 204, 0);
        WalkBallPath(*leave, place);
        ball->AddTween(std::move(leave));
        // Indexed by k and not by `place`: captions sit in the same six places on odd and even
        // pages.
        const KidsLayout::Point at = KidsLayout::kChapterCaptions[k];
        MdSprite* caption = AddSprite(Numbered("chapter_%d", k + 1), {at.x, at.y},
                                      {KidsLayout::kChapterCaptionSize.x, KidsLayout::kChapterCaptionSize.y}, nullptr);
        auto hold = Show(1, 2 * k + 5);
        hold->SetValue("alpha", 255);
        caption->AddTween(std::move(hold));
        auto fade = Show(2 * k + 5, 2 * k + 20);
        fade->SetValue("alpha", 255, 0);
        caption->AddTween(std::move(fade));
    }
}

void KidsBase::AddLeavingArrows() {
    MenuInformation& source = GetSource();
    const std::pair<const char*, bool> links[3] = {
        {"arrow_t", source.HasTopLink()}, {"arrow_p", source.HasPreviousLink()}, {"arrow_n", source.HasNextLink()}};
    const KidsLayout::Point places[3] = {KidsLayout::kArrowTop, KidsLayout::kArrowPrevious, KidsLayout::kArrowNext};
    for (int k = 0; k < 3; ++k) {
        auto out = Show(1, 15);
        out->SetValue("alpha", ArrowAlpha(links[k].second), 0);
        AddSprite(links[k].first, {places[k].x, places[k].y}, {-1, -1}, std::move(out));
    }
}

// Spreads the whole of the arrays over the tween's own frames. `place` is not checked here; it
// must be 0 to 11, and BuildBallTables must have filled that place before.
void KidsBase::WalkBallPath(MdTween& tween, int place) const {
    tween.SetValue("pos_x", ballX[place].Begin(), ballX[place].Last());
    tween.SetValue("pos_y", ballY[place].Begin(), ballY[place].Last());
    tween.SetValue("size_w", ballSide[place].Begin(), ballSide[place].Last());
    tween.SetValue("size_h", ballSide[place].Begin(), ballSide[place].Last());
}

void KidsBase::AddPicture(const std::string& name, const char16_t* fileName) {
    auto cast = std::make_unique<MdCastBitmap>(name);
    // Never the working folder: a file beside the plug-in overrides the resource of that name.
    const std::u16string path = GetModuleFolder() + fileName;
    cast->Load(path.c_str());
    GetStage().AddCast(std::move(cast));
}

// --- Cast builders ----------------------------------------------------------------------------------

void KidsBase::BuildBackground() {
    GetStage().AddCast(std::make_unique<MdCastShape>("white", 0xFFFFFF));
}

void KidsBase::BuildTitle() {
    MenuInformation& source = GetSource();
    std::u16string title = source.GetRawTitleText().Text();
    const bool placeholder = title.empty();
    if (placeholder) {
        title = kPlaceholderTitle;
    }
    // The same title gives the same seed, and so the same ball sizes and offsets on every run; the
    // placeholder seeds with 12 x 65 = 780.
    uint32_t seed = 0;
    for (char16_t unit : title) {
        seed += unit;
    }
    // Must come before any Rand(): the sizes below and the offsets in AddTitleSprites continue one
    // sequence, so an extra draw in between changes the layout.
    m_random.Seed(seed);
    std::u16string places;
    for (const std::u16string& line : SplitTextLines(title)) {
        places += line;
        // Blanks fill the line's last row, so the next line starts at column 0. A line of 14
        // letters gets 10 blanks and takes two rows; one of 12 gets none, and an empty one takes
        // no row.
        const size_t rest = line.size() % kTitleRow;
        if (rest != 0) {
            places.append(kTitleRow - rest, u' ');
        }
    }
    std::u16string face;
    if (const LTextProperty* style = source.GetTitleTextProperty()) {
        face = style->GetMultiByteFontFace().Text();
        // The multi-byte face has priority, and the single-byte face is the fallback when it is
        // empty.
        if (face.empty()) {
            face = style->GetSingleByteFontFace().Text();
        }
    }
    m_titleLetters = 0;
    for (char16_t letter : places) {
        const unsigned k = m_titleLetters;
        // Counted by place, blanks included, so a space uses up a colour and place 24 starts again
        // with the first.
        const uint32_t colour = kTitleColours[k % 24];
        // Sizes run from 48 to 59, which LetterFontHeight turns into font heights of 35 to 43. The
        // draw comes before it is known whether the place gets a ball, so each place costs exactly
        // one.
        const int size = Rand() % 12 + 48;
        const char16_t text[2] = {letter, u'\0'};
        // Equal letter and ball colours draw no glyph, which is how an empty title becomes plain
        // balls.
        std::unique_ptr<TImage> ball = MakeLetterBall(text, face.c_str(), size, colour, placeholder ? colour : 0xFFFFFF);
        if (ball) {
            auto cast = std::make_unique<MdCastBitmap>(Numbered("title_%02d", static_cast<int>(k)));
            cast->SetImage(*ball);
            GetStage().AddCast(std::move(cast));
        }
        // Counts places, not balls: AddTitleSprites takes row and column from this number, so a
        // blank has to advance it too.
        ++m_titleLetters;
    }
}

void KidsBase::BuildTopItems() {
    MenuInformation& top = GetSource().HasTopLink() ? GetDestination() : GetSource();
    for (int i = 0; i < 4; ++i) {
        if (top.GetButtonCount() <= i) {
            break;
        }
        auto cast = std::make_unique<MdCastText>(kTopItemCasts[i]);
        SetStyledText(*cast, top.GetButtonText(i), top.GetButtonTextProperty(i), kTopCaptionSize);
        // Items 0 and 1 are the left column, items 2 and 3 the right one.
        cast->SetAlignment(i < 2 ? 2 : 1);
        GetStage().AddCast(std::move(cast));
    }
}

void KidsBase::BuildArrows() {
    AddPicture("arrow_t", u"arrow_t.png");
    AddPicture("arrow_p", u"arrow_p.png");
    AddPicture("arrow_n", u"arrow_n.png");
}

void KidsBase::BuildMovie() {
    MenuBackground background =
        OpenMenuBackground(GetSource(), [this](const char16_t* path) { return MakeMovieSource(path); });
    m_movie = std::move(background.generator);
    m_inPoint = background.inPoint;
    m_outPoint = background.outPoint;
    m_orientation = background.orientation;
    // Without this cast UpdateFrame finds nothing to fill and leaves the reader alone.
    if (background.opened) {
        GetStage().AddCast(std::make_unique<MdCastBitmap>("movie"));
    }
}

void KidsBase::StartChapterScene() {
    GetStage().SetSize(KidsLayout::kStageWidth, KidsLayout::kStageHeight);
    BuildBackground();
    BuildTitle();
    BuildChapterItems();
    BuildArrows();
}

void KidsBase::BuildChapterItems() {
    if (GetSource().HasMenu()) {
        BuildChapterBalls(GetSource(), 0);
    }
    // The destination's numbers start at 7 whether or not the source has a menu, so scripts and
    // UpdateFrame can rely on fixed numbers.
    if (GetDestination().HasMenu()) {
        BuildChapterBalls(GetDestination(), kBallsPerMenu);
    }
}

void KidsBase::BuildChapterBalls(MenuInformation& menu, int first) {
    // Six ball places a menu: a seventh button would take the other menu's first place.
    const int count = std::min(menu.GetButtonCount(), kBallsPerMenu);
    for (int i = 0; i < count; ++i) {
        const int n = first + i + 1;
        // Slot first + i belongs to cast ball_(first + i + 1); UpdateFrame relies on this pairing
        // to find the picture for each source.
        m_ballSources[first + i].SetList(menu.GetButtonMediaList(i));
        GetStage().AddCast(std::make_unique<MdCastBitmap>(Numbered("ball_%d", n)));
        auto caption = std::make_unique<MdCastText>(Numbered("chapter_%d", n));
        SetStyledText(*caption, menu.GetButtonText(i), menu.GetButtonTextProperty(i), kChapterCaptionSize);
        GetStage().AddCast(std::move(caption));
    }
}

void KidsBase::BuildFreeItems() {
    if (GetSource().HasMenu()) {
        BuildFolderItems(GetSource(), 0);
    }
    if (GetDestination().HasMenu()) {
        BuildFolderItems(GetDestination(), kItemsPerMenu);
    }
}

void KidsBase::BuildFolderItems(MenuInformation& menu, int first) {
    // Three item places a menu: a fourth item would take the other menu's first place.
    AddItemCasts(menu, first, kFolderCaptionSize, kFolderLinkSize, kItemsPerMenu);
    const int count = std::min(menu.GetItemCount(), kItemsPerMenu);
    for (int i = 0; i < count; ++i) {
        // The cast is null when there is none of that name or it is not a movie; the item then
        // simply goes without the feathering.
        if (auto* movie = dynamic_cast<MdCastMovie*>(GetStage().FindCast(Numbered("folder_movie_%d", first + i + 1)))) {
            movie->AddFrameFilter([](TImage* picture) { FeatherEdges(picture, kFeatherWidth); });
        }
    }
    AddPicture("small_button", u"small_button.png");
}

namespace {

// Fills x, y and side with entries first to last of a table of `count` entries read by `entry`,
// the range held to the table.
template <class Entry>
void FillTables(MdArray& xs, MdArray& ys, MdArray& sides, int first, int last, int count, Entry entry) {
    std::vector<int> x;
    std::vector<int> y;
    std::vector<int> side;
    // Entries are numbered from 1. A `first` of 0 starts at 1 and a `last` beyond the table stops
    // at `count`, so a caller may pass a large number to mean the rest. A range wholly outside
    // leaves the arrays empty, with no first or last entry to walk.
    for (int n = std::max(first, 1); n <= std::min(last, count); ++n) {
        const PathEntry value = entry(n);
        x.push_back(value.x);
        y.push_back(value.y);
        side.push_back(value.side);
    }
    xs.SetValues(x.data(), static_cast<int>(x.size()));
    ys.SetValues(y.data(), static_cast<int>(y.size()));
    sides.SetValues(side.data(), static_cast<int>(side.size()));
}

} // namespace

void KidsBase::BuildMovieTables(int first, int last) {
    FillTables(movieX, movieY, movieSide, first, last, kMovieEntries, [](int n) { return MoviePath(n); });
}

void KidsBase::BuildCursorTables(bool pal) {
    const int count = pal ? KidsLayout::kCursorPalEntries : KidsLayout::kCursorEntries;
    FillTables(cursorX, cursorY, cursorSide, 1, count, count, [pal](int n) {
        // Entry numbers start at 1, the layout tables at 0. The side is the same for each entry.
        const int i = n - 1;
        return pal ? PathEntry{KidsLayout::kCursorPalX[i], KidsLayout::kCursorPalY[i], KidsLayout::kCursorSide}
                   : PathEntry{KidsLayout::kCursorX[i], KidsLayout::kCursorY[i], KidsLayout::kCursorSide};
    });
}

void KidsBase::BuildBallTables(int place, int first, int last) {
    // Guards the three arrays, which have one element a place; a wrong place changes nothing.
    if (place < 0 || place >= kBallPlaces) {
        return;
    }
    FillTables(ballX[place], ballY[place], ballSide[place], first, last, BallPathEntries(place),
               [place](int n) { return BallPath(place, n); });
}

// --- Per frame -------------------------------------------------------------------------------------

BallMask& KidsBase::GetBallMask(int width, int height) {
    // The height fills the upper 16 bits and the width the lower: 640 x 480 gives 480 x 65536 +
    // 640 = 31457920. Both must stay below 65536, or two sizes could share a key and a frame would
    // meet the wrong table.
    const uint32_t key = static_cast<uint32_t>(height) << 16 | static_cast<uint32_t>(width);
    std::unique_ptr<BallMask>& mask = m_masks[key];
    // The lookup has just inserted an empty entry for a new size, and `mask` refers to it, so the
    // assignment fills the map itself. A table has 256 x 256 entries of 16 bytes, 1 MiB, which is
    // why it is kept and not rebuilt for each frame.
    if (!mask) {
        mask = std::make_unique<BallMask>();
        mask->Build(kBallRadius, width, height);
    }
    return *mask;
}

void KidsBase::UpdateFrame(int frame, int, int, bool) {
    if (m_movie) {
        TImage& source = *m_movie;
        const bool still = IsStillSource(source);
        // Page frames count from 1, so frame 1 shows the in point itself: with an in point of 100,
        // frame 5 reads 104. A still has one picture, and the out point does not apply to it.
        const int64_t target = still ? 0 : m_inPoint.GetFrameIndex() + (frame - 1);
        if (!still && target > m_outPoint.GetFrameIndex()) {
            // Leaves the whole method, so the chapter balls below keep their last pictures too.
            // The out point itself is still shown.
            return;
        }
        auto* cast = dynamic_cast<MdCastBitmap*>(GetStage().FindCast("movie"));
        // The cast is tested first, so the reader is not moved when there is nowhere to put the
        // picture.
        if (cast != nullptr && SeekSource(source, target)) {
            std::unique_ptr<TImage> ball =
                GetBallMask(source.GetWidth(), source.GetHeight()).Apply(source, kMovieColour);
            // A frame in a format the mask refuses gives no ball, and the cast keeps its previous
            // picture.
            if (ball) {
                // The finished ball is turned, not the frame, so the mask is chosen by the
                // source's unturned width and height.
                if (still) {
                    RotateImage(ball.get(), m_orientation);
                }
                cast->SetImage(*ball);
            }
        }
    }
    // Shifts the colours by the source page's parity. From an odd page, balls 1-6 wear colours 1-6
    // and balls 7-12 colours 7-12; from an even page the source's balls take 7-12 and the modulo
    // brings the destination's back to 1-6.
    const int base = GetSource().IsOddPage() ? 0 : kBallsPerMenu;
    for (int i = 0; i < 2 * kBallsPerMenu; ++i) {
        MdMovieFrameSource& balls = m_ballSources[i];
        // Slots without a button stay empty, for instance all six of a side that has no menu.
        if (!balls.HasItems()) {
            continue;
        }
        bool changed = false;
        TImage* picture = balls.GetFrame(frame, &changed);
        auto* cast = dynamic_cast<MdCastBitmap*>(GetStage().FindCast(Numbered("ball_%d", i + 1)));
        // Wrapping visits each pixel of the ball, so it is skipped while the source repeats its
        // frame; the cast still holds the picture made last time.
        if (picture == nullptr || !changed || cast == nullptr) {
            continue;
        }
        std::unique_ptr<TImage> ball = GetBallMask(picture->GetWidth(), picture->GetHeight())
                                           .Apply(*picture, kChapterColours[(base + i) % 12]);
        if (ball) {
            cast->SetImage(*ball);
        }
    }
}

} // namespace Velmora::Kids
