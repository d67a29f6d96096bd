// CelebrateBase: the cast builders and script helpers of the celebrate pages; the background movie of
// the opening and top pages.
#include "CelebrateBase.h"

#include "TransitionFramework/MdCastMovie.h"
#include "TransitionFramework/MenuBackground.h"
#include "TransitionFramework/PictureFilters.h"
#include "TransitionFramework/TransitionPlugin.h"

#include "FormatShifter/LImageGeneratorWrapper.h"
#include "Utility/LTextProperty.h"

#include <cstdio>

namespace Velmora::Celebrate {

// The index is the button number k. BuildTopItems registers each caption under kTopItemCasts[k],
// and AddArrivingTopItem and DepartTopItems look the cast up by the same k, so the order has to
// follow the top menu's buttons.
const char* const kTopItemCasts[4] = {"play_video", "video_chapters", "slide_show_menu", "calendar_view"};

namespace {

constexpr int kTitleSize = 32;
constexpr int kTopItemSize = 28;
constexpr double kTopItemSpacing = 4.0;
constexpr int kChapterSize = 18;
constexpr int kFolderSize = 24;
constexpr int kFolderLinkSize = 16;

} // namespace

CelebrateBase::CelebrateBase() = default;
CelebrateBase::~CelebrateBase() = default;

std::unique_ptr<MdCastText> CelebrateBase::MakeTextCast(std::string name) {
    return std::make_unique<MdCastText>(std::move(name));
}

std::unique_ptr<TImage> CelebrateBase::MakeMovieSource(const char16_t* path) {
    return std::unique_ptr<TImage>(LImageGeneratorWrapper::CreateMenuInstance(path));
}

// The buffer holds 31 characters and snprintf cuts off anything longer. The longest pattern used
// here, "chapter_movie_%d", needs at most 25 even for the longest int, so a new pattern should
// stay within that margin.
std::string CelebrateBase::Numbered(const char* pattern, int number) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, number);
    return name;
}

// Button numbers count from 0: a menu of three buttons passes for k = 0, 1 and 2 and fails for 3.
// A negative k is refused too.
bool CelebrateBase::HasButton(const MenuInformation& menu, int k) {
    return k >= 0 && menu.GetButtonCount() > k;
}

// --- Cast builders ------------------------------------------------------------------------------

void CelebrateBase::AddPicture(const std::string& name, const char16_t* fileName, MdImageFilter now) {
    auto cast = std::make_unique<MdCastBitmap>(name);
    // Never the working folder: a file beside the plug-in overrides the resource of that name.
    const std::u16string path = GetModuleFolder() + fileName;
    cast->Load(path.c_str());
    // The filter is added after Load because it works on the picture just read.
    if (now) {
        cast->AddFilter(std::move(now), true);
    }
    GetStage().AddCast(std::move(cast));
}

void CelebrateBase::AddSequence(const std::string& name, const char16_t* pattern, int first, int last) {
    auto cast = std::make_unique<MdCastMultiBitmap>(name);
    // Folder and pattern join into one format string, so the folder is fetched in its pattern
    // form, not with GetModuleFolder as in AddPicture. A percent sign in a plain path would be
    // read as a placeholder.
    cast->SetSequence(GetModuleFolderAsPattern() + pattern, first, last, 0, 1.0);
    GetStage().AddCast(std::move(cast));
}

void CelebrateBase::AddText(const std::string& name, const LString& text, const LTextProperty* style,
                            int size, double letterSpacing) {
    std::unique_ptr<MdCastText> cast = MakeTextCast(name);
    // MakeTextCast is virtual and may return null; the text is then left out and no cast of that
    // name is registered.
    if (!cast) {
        return;
    }
    SetStyledText(*cast, text, style, size);
    if (letterSpacing != 0.0) {
        cast->SetLetterSpacing(letterSpacing);
    }
    GetStage().AddCast(std::move(cast));
}

// bg_blue.png is registered under two names because one copy is flipped for good: AddBandsAndTitle
// lays the turned one over the upper half of the stage and the upright one over the lower half.
// Both video systems use the same cast names, so the scripts needn't know which diamond pictures
// were loaded.
void CelebrateBase::BuildBackgroundWith(const char16_t* diamondPattern, int diamondLast) {
    AddPicture("background", u"background.png");
    AddPicture("bg_blue", u"bg_blue.png");
    AddPicture("bg_blue_turn", u"bg_blue.png", &FlipUpsideDown);
    GetStage().AddCast(std::make_unique<MdCastShape>("white", 0xFFFFFF));
    AddSequence("diamond", diamondPattern, 1, diamondLast);
}

void CelebrateBase::BuildBackground() {
    BuildBackgroundWith(u"diamond.%02d.png", 60);
}

void CelebrateBase::BuildBackgroundPal() {
    BuildBackgroundWith(u"diamond_pal.%02d.png", 50);
}

void CelebrateBase::StartScene(bool pal) {
    GetStage().SetSize(CelebrateLayout::kStageWidth, CelebrateLayout::kStageHeight);
    if (pal) {
        BuildBackgroundPal();
    } else {
        BuildBackground();
    }
}

void CelebrateBase::BuildTitle() {
    MenuInformation& source = GetSource();
    std::u16string text;
    // The title is drawn as a single line, so its line breaks become blanks: "Our" and "Trip" on
    // two lines give "Our Trip ". The blank follows the last line as well.
    for (const std::u16string& line : SplitTextLines(source.GetTitleText().Text())) {
        text += line;
        text += u' ';
    }
    AddText("title", LString(text), source.GetTitleTextProperty(), kTitleSize);
    AddPicture("line_y", u"line_y.png");
}

void CelebrateBase::BuildArrows() {
    AddPicture("arrow_t", u"arrow_t.png");
    AddPicture("arrow_n", u"arrow_n.png");
    AddPicture("arrow_n_turn", u"arrow_n.png", &MirrorLeftRight);
    AddPicture("line_b", u"line_b.png");
}

void CelebrateBase::BuildTopItems() {
    // A source that has a top link is a page below the top menu, so the top items are those of the
    // destination. Without that link the source itself supplies them.
    MenuInformation& top = GetSource().HasTopLink() ? GetDestination() : GetSource();
    for (int k = 0; k < CelebrateLayout::kTopItems; ++k) {
        // A button the menu lacks gets no cast. The loops that place the top items make the same
        // HasButton test, so they don't ask for a name that was skipped here.
        if (HasButton(top, k)) {
            AddText(kTopItemCasts[k], top.GetButtonText(k), top.GetButtonTextProperty(k), kTopItemSize,
                    kTopItemSpacing);
        }
    }
    AddPicture("line_b", u"line_b.png");
}

void CelebrateBase::AddChapterCasts(MenuInformation& menu, int first) {
    for (int i = 0; i < menu.GetButtonCount(); ++i) {
        // With first = 0 the source's buttons become 1, 2, 3 and so on; with first = 6 the
        // destination's first button becomes 7. The two sets share one stage and stay apart as
        // long as the source has no more than the six buttons that fill the slots.
        const int n = first + i + 1;
        AddText(Numbered("chapter_%d", n), menu.GetButtonText(i), menu.GetButtonTextProperty(i),
                kChapterSize);
        auto movie = std::make_unique<MdCastMovie>(Numbered("chapter_movie_%d", n));
        movie->SetMediaList(menu.GetButtonMediaList(i));
        GetStage().AddCast(std::move(movie));
    }
    AddPicture("line_b", u"line_b.png");
    AddPicture("tn_box", u"tn_box.png");
    AddPicture("shadow", u"shadow.png");
}

void CelebrateBase::BuildChapterItems() {
    if (GetSource().HasMenu()) {
        AddChapterCasts(GetSource(), 0);
    }
    if (GetDestination().HasMenu()) {
        AddChapterCasts(GetDestination(), 6);
    }
}

void CelebrateBase::AddFolderCasts(MenuInformation& menu, int first) {
    AddItemCasts(menu, first, kFolderSize, kFolderLinkSize);
    AddPicture("line_b", u"line_b.png");
    AddPicture("tn_box", u"tn_box.png");
    AddPicture("shadow", u"shadow.png");
    AddPicture("small_button", u"small_button.png");
}

// Either side may have no menu, so each is tested by itself. The destination starts after the
// three folder rows of the source, which makes its first item number 4.
void CelebrateBase::BuildFreeItems() {
    if (GetSource().HasMenu()) {
        AddFolderCasts(GetSource(), 0);
    }
    if (GetDestination().HasMenu()) {
        AddFolderCasts(GetDestination(), 3);
    }
}

// --- Script helpers ------------------------------------------------------------------------------

std::unique_ptr<MdSprite> CelebrateBase::Make(const std::string& cast, MdPoint position, MdPoint offset,
                                              MdPoint size, int alpha) {
    auto sprite = std::make_unique<MdSprite>(&GetStage(), cast);
    sprite->SetPosition(position.x, position.y);
    sprite->SetOffset(offset.x, offset.y);
    // One negative number is enough to keep the natural size in both directions; a width or height
    // can't be set alone.
    if (size.x >= 0 && size.y >= 0) {
        sprite->SetSize(size.x, size.y);
    }
    sprite->SetAlpha(alpha);
    return sprite;
}

MdSprite* CelebrateBase::Place(std::unique_ptr<MdSprite> sprite) {
    // The pointer is taken before the move, since the stage owns the sprite afterwards. Callers
    // may use it to add further tweens but must not delete it.
    MdSprite* placed = sprite.get();
    GetStage().AddSprite(std::move(sprite));
    return placed;
}

MdSprite* CelebrateBase::Add(const std::string& cast, MdPoint position, MdPoint offset, MdPoint size,
                             int alpha, std::unique_ptr<MdTween> tween) {
    std::unique_ptr<MdSprite> sprite = Make(cast, position, offset, size, alpha);
    sprite->AddTween(std::move(tween));
    return Place(std::move(sprite));
}

std::unique_ptr<MdTween> CelebrateBase::Show(int first, int last) {
    return std::make_unique<MdTween>(first, last);
}

// Sprites moved this way are made at position (0, 0) and carry their place on the stage in the
// offset. The "pos" values are therefore distances from that place, and the same Hold, Exit and
// Enter serve every sprite wherever it lies.
std::unique_ptr<MdTween> CelebrateBase::Move(int first, int last, MdPoint pos, MdPoint posTo, int from,
                                             int to) {
    auto tween = std::make_unique<MdTween>(first, last);
    tween->SetValue<MdPoint>("pos", pos, posTo);
    tween->SetValue<int>("alpha", from, to);
    return tween;
}

std::unique_ptr<MdTween> CelebrateBase::Fade(int first, int last, int from, int to) {
    auto tween = std::make_unique<MdTween>(first, last);
    tween->SetValue<int>("alpha", from, to);
    return tween;
}

std::unique_ptr<MdTween> CelebrateBase::Hold(int first, int last, int alpha) {
    return Move(first, last, {0, 0}, {0, 0}, alpha, alpha);
}

std::unique_ptr<MdTween> CelebrateBase::Exit(int first, int last, int alpha) {
    return Move(first, last, {0, 0}, {-160, 0}, alpha, 0);
}

std::unique_ptr<MdTween> CelebrateBase::Enter(int first, int last, int alpha) {
    return Move(first, last, {-160, 0}, {0, 0}, 0, alpha);
}

int CelebrateBase::ArrowAlpha(bool linked, int unlinkedPercent) {
    // The multiplication comes first because the arithmetic is in integers: 30 x 255 / 100 gives
    // 76, while 30 / 100 would already be 0.
    return (linked ? CelebrateLayout::kArrowLinkedPercent : unlinkedPercent) * 255 / 100;
}

void CelebrateBase::AddBackdrop(int length) {
    using namespace CelebrateLayout;
    Add("background", {0, 0}, {0, 0}, {kStageWidth, kStageHeight}, 255, Show(1, length));
    // The diamond is made first and positioned afterwards because its x depends on its natural
    // width: a picture 128 wide goes to 640 - 128 = 512. Its cast must be registered before this
    // runs.
    std::unique_ptr<MdSprite> diamond = Make("diamond", {0, 0}, {0, 0}, {-1, -1}, kDiamondAlpha);
    diamond->SetPosition(kStageWidth - diamond->GetWidth(), 0);
    diamond->AddTween(Show(1, length));
    Place(std::move(diamond));
}

void CelebrateBase::AddBandsAndTitle(int length) {
    using namespace CelebrateLayout;
    Add("bg_blue_turn", {0, 0}, {0, 0}, {kStageWidth, kStageHeight / 2}, kBandAlpha, Show(1, length));
    Add("bg_blue", {0, kStageHeight / 2}, {0, 0}, {kStageWidth, kStageHeight / 2}, kBandAlpha,
        Show(1, length));
    Add("line_y", {0, 0}, {kTitleBand.x, kTitleBand.y}, {-1, -1}, kTitleAlpha, Show(1, length));
    Add("title", {kTitle.x, kTitle.y}, {0, 0}, {kTitle.width, kTitle.height}, kTitleAlpha, Show(1, length));
}

// Both tweens of a list count from frame 1, since only their lengths matter until Chain lays them
// one after the other. The caption's resting x of 104 is part of its "pos" values, unlike the bar,
// which slides to 0.
void CelebrateBase::TopItemTweens(MdTweens& bar, MdTweens& caption, int slide, int stay) {
    using namespace CelebrateLayout;
    bar.Add(Move(1, slide, {-160, 0}, {0, 0}, 0, kBandAlpha));
    bar.Add(Fade(1, stay, kBandAlpha, kBandAlpha));
    caption.Add(Move(1, slide, {kTopCaptionFrom, 0}, {kTopCaptionX, 0}, 0, kCaptionAlpha));
    caption.Add(Move(1, stay, {kTopCaptionX, 0}, {kTopCaptionX, 0}, kCaptionAlpha, kCaptionAlpha));
}

void CelebrateBase::AddArrivingTopItem(int k, MdTweens& bar, int lineStart, MdTweens& caption,
                                       int captionStart) {
    using namespace CelebrateLayout;
    std::unique_ptr<MdSprite> line = Make("line_b", {0, 0}, {TopLine(k).x, TopLine(k).y});
    // LeaveForTheTopItems passes the same two lists for every item, so they still hold the
    // previous item's frames here. Chain has to lay them out anew before SetTweens hands them to
    // the sprite.
    bar.Chain(lineStart);
    line->SetTweens(bar);
    Place(std::move(line));
    const StageBox box = TopCaption(k);
    // The offset takes only the caption's y. Its x comes from the tween, and adding box.x here as
    // well would put the caption at 208 instead of 104.
    std::unique_ptr<MdSprite> text = Make(kTopItemCasts[k], {0, 0}, {0, box.y}, {box.width, box.height});
    caption.Chain(captionStart);
    text->SetTweens(caption);
    Place(std::move(text));
}

// Tweens are appended, so each counts its own frames from 1 and follows the one before. With
// lineStep 4 and textStep 5, item 2's line holds 8 frames and its caption 15 before they leave.
// The loop ends at the first button the source lacks.
void CelebrateBase::DepartTopItems(int lineStep, int textStep, int leave) {
    using namespace CelebrateLayout;
    for (int k = 0; k < kTopItems && HasButton(GetSource(), k); ++k) {
        std::unique_ptr<MdSprite> line = Make("line_b", {0, 0}, {TopLine(k).x, TopLine(k).y});
        // Item 0's line leaves at once; a hold for it would run from frame 1 to frame 0.
        if (k > 0) {
            line->AppendTween(Hold(1, lineStep * k, kBandAlpha));
        }
        line->AppendTween(Exit(1, leave, kBandAlpha));
        Place(std::move(line));
        const StageBox box = TopCaption(k);
        std::unique_ptr<MdSprite> text = Make(kTopItemCasts[k], {0, 0}, {0, box.y}, {box.width, box.height});
        text->AppendTween(Move(1, textStep * k + textStep, {kTopCaptionX, 0}, {kTopCaptionX, 0},
                               kCaptionAlpha, kCaptionAlpha));
        text->AppendTween(Move(1, leave, {kTopCaptionX, 0}, {kTopCaptionFrom, 0}, kCaptionAlpha, 0));
        Place(std::move(text));
    }
}

// The first half gives its tweens page frames directly, so each Exit starts one frame after its
// Hold ends. In NTSC the bar leaves over frames 13 to 33 and the top arrow over 15 to 35, with the
// other two arrows starting two frames later each. The second half brings in the top items through
// chained lists.
void CelebrateBase::LeaveForTheTopItems(bool pal, int length) {
    using namespace CelebrateLayout;
    MdSprite* bar = Add("line_b", {0, 0}, {kBottomBar.x, kBottomBar.y}, {kBottomBar.width, kBottomBar.height},
                        255, Hold(1, pal ? 10 : 12, kBandAlpha));
    bar->AddTween(Exit(pal ? 11 : 13, pal ? 28 : 33, kBandAlpha));
    MenuInformation& source = GetSource();
    struct Arrow {
        const char* cast;
        StagePoint at;
        bool linked;
        int hold;
        int exitLast;
    };
    const Arrow arrows[] = {
        {"arrow_t", kArrowTop, source.HasTopLink(), pal ? 12 : 14, pal ? 24 : 35},
        {"arrow_n_turn", kArrowPrevious, source.HasPreviousLink(), pal ? 14 : 16, pal ? 26 : 37},
        {"arrow_n", kArrowNext, source.HasNextLink(), pal ? 16 : 18, pal ? 28 : 39},
    };
    for (const Arrow& arrow : arrows) {
        const int alpha = ArrowAlpha(arrow.linked);
        // The sprite's own alpha of 255 is overridden by its tweens: Hold and Exit both start from
        // the arrow's alpha. An arrow without a link is still drawn, only fainter.
        Add(arrow.cast, {0, 0}, {arrow.at.x, arrow.at.y}, {-1, -1}, 255, Hold(1, arrow.hold, alpha))
            ->AddTween(Exit(arrow.hold + 1, arrow.exitLast, alpha));
    }

    MdTweens barTweens;
    MdTweens caption;
    // The stay is given the whole page length, so an item that starts late still lasts to the end
    // of the page.
    TopItemTweens(barTweens, caption, pal ? 21 : 25, length);
    // In NTSC item 0's line starts at frame 36 and its caption at 56; for item 3 these are 66 and
    // 86. With a slide of 25 frames, `length` has to reach past about frame 110 for the last
    // caption to come to rest.
    for (int k = 0; k < kTopItems && HasButton(GetDestination(), k); ++k) {
        AddArrivingTopItem(k, barTweens, pal ? 30 + 9 * k : 36 + 10 * k, caption,
                           pal ? 47 + 9 * k : 56 + 10 * k);
    }
}

// The number n picks the casts and the slot picks the place, so the destination's first chapter is
// n = 7 in slot 0. Slot 4 has its corner at (272, 261); its caption starts at x = 232 and is 176
// wide, which centres it under the thumbnail at x = 320.
CelebrateBase::ChapterItem CelebrateBase::MakeChapterItem(int n, int slot) {
    using namespace CelebrateLayout;
    const StagePoint shadow = SlotShadow(slot);
    const StageBox thumbnail = SlotThumbnail(slot);
    const StagePoint box = SlotBox(slot);
    const StageBox caption = SlotCaption(slot);
    ChapterItem item;
    item.shadow = Make("shadow", {0, 0}, {shadow.x, shadow.y});
    item.movie = Make(Numbered("chapter_movie_%d", n), {0, 0}, {thumbnail.x, thumbnail.y},
                      {thumbnail.width, thumbnail.height});
    item.box = Make("tn_box", {0, 0}, {box.x, box.y});
    item.caption =
        Make(Numbered("chapter_%d", n), {0, 0}, {caption.x, caption.y}, {caption.width, caption.height});
    return item;
}

// The order of the parts must match kFolderAlpha, and the pictures must stay in the first
// kFolderPictures places. Shadow and frame get an explicit size here, as the same artwork fills
// larger chapter slots at its natural size. Row 1 starts at y = 205, which puts its caption at
// 227.
CelebrateBase::FolderItem CelebrateBase::MakeFolderItem(int n, int row, int captionWidth) {
    using namespace CelebrateLayout;
    auto box = [](const StageBox& b) { return MdPoint{b.width, b.height}; };
    auto at = [](const StageBox& b) { return MdPoint{b.x, b.y}; };
    const StageBox caption = FolderCaption(row);
    const StagePoint button = FolderSmallButton(row);
    FolderItem item;
    item.parts[0] = Make("shadow", {0, 0}, at(FolderShadow(row)), box(FolderShadow(row)));
    item.parts[1] =
        Make(Numbered("folder_movie_%d", n), {0, 0}, at(FolderThumbnail(row)), box(FolderThumbnail(row)));
    item.parts[2] = Make("tn_box", {0, 0}, at(FolderBox(row)), box(FolderBox(row)));
    item.parts[3] = Make(Numbered("folder_%d", n), {0, 0}, at(caption), {captionWidth, caption.height});
    item.parts[4] = Make("small_button", {0, 0}, {button.x, button.y});
    item.parts[5] =
        Make(Numbered("go_chapter_%d", n), {0, 0}, at(FolderLinkCaption(row)), box(FolderLinkCaption(row)));
    return item;
}

// The item's pointers are moved out and null afterwards, so tweens must be added to the sprites
// before this call, and an item can be placed only once.
void CelebrateBase::PlaceChapterItem(ChapterItem& item) {
    Place(std::move(item.shadow));
    Place(std::move(item.movie));
    Place(std::move(item.box));
    Place(std::move(item.caption));
}

// --- The background movie ------------------------------------------------------------------------

CelebrateMoviePage::~CelebrateMoviePage() = default;

void CelebrateMoviePage::OpenBackground() {
    auto movie = std::make_unique<MdCastBitmap>("movie");
    movie->SetFitToStage(true);
    // A new picture for every frame: fitted straight into the box it is drawn in.
    movie->SetFitEachDraw(true);
    // The cast is registered even if no background can be opened; UpdateFrame finds it again by
    // the name "movie".
    GetStage().AddCast(std::move(movie));

    MenuBackground background =
        OpenMenuBackground(GetSource(), [this](const char16_t* path) { return MakeMovieSource(path); });
    m_generator = std::move(background.generator);
    m_inPoint = background.inPoint;
    m_outPoint = background.outPoint;
    m_orientation = background.orientation;
}

void CelebrateMoviePage::UpdateFrame(int frame, int, int, bool) {
    if (!m_generator) {
        return;
    }
    // This gives null both when there is no such cast and when it is of another kind.
    auto* cast = dynamic_cast<MdCastBitmap*>(GetStage().FindCast("movie"));
    if (cast == nullptr) {
        return;
    }
    TImage& source = *m_generator;
    const bool still = IsStillSource(source);
    // Two page frames share one source frame: with an in point of 100, frames 5 and 6 both seek to
    // 102, and frame 6 then blends it with 103. Frames count from 1; a 0 would wrap in the
    // unsigned shift to 2147483647.
    const int64_t target =
        still ? 0 : m_inPoint.GetFrameIndex() + static_cast<int64_t>(static_cast<uint32_t>(frame - 1) >> 1);
    if (target > m_outPoint.GetFrameIndex() || !SeekSource(source, target)) {
        return;
    }
    TImage picture = source;
    if ((frame & 1) == 0) {
        // The current picture is kept before GetNextImage moves the source on, since the mean
        // needs both. The next call seeks again, so the extra step does not shift later frames.
        const TImage held = picture;
        source.GetNextImage();
        TImage mean;
        AverageImages(mean, held, source);
        // A mean that cannot be formed (the next picture of another size, or none) leaves the frame's
        // own picture on show rather than an empty one.
        if (mean.IsValid()) {
            picture = mean;
        }
    }
    // The 3 x 3 box blur (for the opaque movie pictures the same as TEffectImage::Blur(3, 3)).
    Blur3x3(&picture);
    if (still) {
        RotateImage(&picture, m_orientation);
    }
    cast->SetImage(picture);
}

} // namespace Velmora::Celebrate
