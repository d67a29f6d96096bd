// ChronicleBase: the cast builders, the background movie and the sprite groups of the chronicle pages.
#include "ChronicleBase.h"

#include "ChronicleMovieCast.h"

#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/MdCastMovie.h"
#include "TransitionFramework/MenuBackground.h"
#include "TransitionFramework/TransitionPlugin.h"

#include "FormatShifter/LImageGeneratorWrapper.h"
#include "Utility/LTextProperty.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace Velmora::Chronicle {

namespace {

// Registers named casts on the stage, places sprites that refer to those casts by name, and feeds
// the background picture into the "movie" cast frame by frame. AddMovieCast opens the background
// and keeps its source, in and out points, orientation and identity; AddBackdrop records the
// sprite that shows it. UpdateFrame turns the frame number into a source picture and either takes
// a prepared frame from SharedBackgrounds or reads one through ReadBackground. The cast names are
// the only tie between builders and sprite helpers, so a name changed in one has to change in the
// other.
constexpr int kTitleSize = 36;
constexpr int kChapterTitleSize = 30;
constexpr int kChapterTitleAlignment = 20; // top, justified
constexpr int kButtonTextSize = 28;
constexpr int kChapterTextSize = 17;
constexpr int kFolderTextSize = 24;
constexpr int kGoChapterTextSize = 22;
constexpr int kSoftEdgeWidth = 32;
// In MakeToneTable a contrast of 1 cancels the 127.5 terms and leaves i - 30, clamped: 200 becomes
// 170 and 20 becomes 0.
constexpr double kTintContrast = 1.0;
constexpr double kTintBrightness = -30.0;

// Entry k - 1 belongs to button k of HasButton. AddButtonTextCasts registers the captions under
// these names and AddTopItems looks them up by the same index, so the order matters to both.
constexpr const char* kButtonCasts[4] = {"play_video", "video_chapters", "slide_show_menu", "calendar_view"};

// The result is cut at 31 characters. The longest pattern used here, "chapter_movie_%d", needs at
// most 25 even with an eleven-character number.
std::string Numbered(const char* pattern, int number) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, number);
    return name;
}

// Buttons are numbered from 1 here, while the text and name lookups count from 0; a number outside
// 1 to 4 counts as absent.
bool HasButton(const MenuInformation& menu, int k) {
    switch (k) {
    case 1:
        return menu.HasButton1();
    case 2:
        return menu.HasButton2();
    case 3:
        return menu.HasButton3();
    case 4:
        return menu.HasButton4();
    default:
        return false;
    }
}

} // namespace

ChronicleBase::ChronicleBase() = default;
ChronicleBase::~ChronicleBase() {
    // Arrive was given this page's pointer, so it is withdrawn before the object goes. LetGo then
    // balances the single Hold that AddMovieCast may have made.
    SharedBackgrounds::Instance().Leave(this);
    if (m_holdsShared) {
        SharedBackgrounds::Instance().LetGo();
    }
}

std::unique_ptr<MdCastText> ChronicleBase::MakeTextCast(std::string name) {
    return std::make_unique<MdCastText>(std::move(name));
}

std::unique_ptr<TImage> ChronicleBase::MakeMovieSource(const char16_t* path) {
    // The raw pointer goes straight into a unique_ptr, so the caller owns the source.
    return std::unique_ptr<TImage>(LImageGeneratorWrapper::CreateMenuInstance(path));
}

// --- Cast builders ------------------------------------------------------------------------------

void ChronicleBase::AddText(const std::string& name, const LString& text, const LTextProperty* style, int size,
                            int alignment) {
    std::unique_ptr<MdCastText> cast = MakeTextCast(name);
    // When an override of MakeTextCast returns null, no cast is registered under this name.
    if (!cast) {
        return;
    }
    SetStyledText(*cast, text, style, size);
    // A negative alignment leaves the cast's own setting alone, whereas 0 is set explicitly, as
    // for the page title.
    if (alignment >= 0) {
        cast->SetAlignment(alignment);
    }
    GetStage().AddCast(std::move(cast));
}

void ChronicleBase::LoadPicture(MdCastBitmap& cast, const char16_t* fileName) {
    // The two parts are joined with nothing between them, so the folder string has to end in its
    // own separator.
    const std::u16string path = GetModuleFolder() + fileName;
    cast.Load(path.c_str());
}

void ChronicleBase::AddBackdropCasts() {
    MdStage& stage = GetStage();
    stage.AddCast(std::make_unique<MdCastShape>("black", 0));
    auto gradation = std::make_unique<MdCastBitmap>("gradation");
    LoadPicture(*gradation, u"gradation.png");
    stage.AddCast(std::move(gradation));
    auto turned = std::make_unique<MdCastBitmap>("gradation_turn");
    LoadPicture(*turned, u"gradation.png");
    // The same file serves both bands: this copy is flipped for the lower one.
    turned->AddFilter(&FlipUpsideDown, true);
    stage.AddCast(std::move(turned));
}

void ChronicleBase::AddTitleCast() {
    MenuInformation& source = GetSource();
    std::u16string text;
    // The title's lines are run together into one, each followed by a space: "Our" and "Trip" give
    // "Our Trip " with a trailing space.
    for (const std::u16string& line : SplitTextLines(source.GetTitleText().Text())) {
        text += line;
        text += u' ';
    }
    AddText("title", LString(text), source.GetTitleTextProperty(), kTitleSize, 0);
}

void ChronicleBase::AddChapterTitleCasts() {
    MenuInformation& source = GetSource();
    std::u16string text;
    for (const std::u16string& line : SplitTextLines(source.GetTitleText().Text())) {
        text += line;
        text += u' ';
    }
    AddText("title_chapter", LString(text), source.GetTitleTextProperty(), kChapterTitleSize,
            kChapterTitleAlignment);
    // The rule is registered along with the title because AddChrome places the two together.
    auto line = std::make_unique<MdCastBitmap>("line_h");
    LoadPicture(*line, u"line_h.png");
    GetStage().AddCast(std::move(line));
}

void ChronicleBase::AddButtonTextCasts() {
    // A source with a top link is a page below the top menu, so the button captions are taken from
    // the destination; otherwise the source is itself the top menu.
    MenuInformation& top = GetSource().HasTopLink() ? GetDestination() : GetSource();
    for (int k = 1; k <= 4; ++k) {
        if (HasButton(top, k)) {
            AddText(kButtonCasts[k - 1], top.GetButtonText(k - 1), top.GetButtonTextProperty(k - 1), kButtonTextSize,
                    -1);
        }
    }
    auto frame = std::make_unique<MdCastBitmap>("text_frame");
    LoadPicture(*frame, u"text_frame.png");
    GetStage().AddCast(std::move(frame));
}

void ChronicleBase::AddMovieCast() {
    // The cast is registered before the background is opened, so the "movie" sprite finds its cast
    // even when there is no background.
    auto movie = std::make_unique<ChronicleMovieCast>("movie", m_grain, kTintContrast, kTintBrightness);
    movie->SetFitToStage(true);
    GetStage().AddCast(std::move(movie));

    // The lambda goes through the virtual MakeMovieSource, so an override there also decides the
    // source used here.
    MenuBackground background =
        OpenMenuBackground(GetSource(), [this](const char16_t* path) { return MakeMovieSource(path); });
    m_orientation = background.orientation;
    // Without a path m_movieSource stays null, and UpdateFrame then does nothing beyond seeding
    // the grain.
    if (background.path.empty()) {
        return;
    }
    m_inPoint = background.inPoint;
    m_outPoint = background.outPoint;
    m_movieSource = std::move(background.generator);
    m_movieIdentity = MovieFileIdentity(background.path.c_str());
    // Only a background with a file identity can be shared. The flag keeps a second call from
    // holding twice, since the destructor lets go once.
    if (m_movieIdentity && !m_holdsShared) {
        SharedBackgrounds::Instance().Hold();
        m_holdsShared = true;
    }
}

void ChronicleBase::AddArrowCasts() {
    MdStage& stage = GetStage();
    auto top = std::make_unique<MdCastBitmap>("arrow_top");
    LoadPicture(*top, u"arrow_top.png");
    stage.AddCast(std::move(top));
    auto previous = std::make_unique<MdCastBitmap>("arrow_prev");
    // The previous arrow is the next arrow's picture mirrored, so a change to that file alters
    // both.
    LoadPicture(*previous, u"arrow_next.png");
    previous->AddFilter(&MirrorLeftRight, true);
    stage.AddCast(std::move(previous));
    auto next = std::make_unique<MdCastBitmap>("arrow_next");
    LoadPicture(*next, u"arrow_next.png");
    stage.AddCast(std::move(next));
}

namespace {

// The soft edge of a movie picture, as wide as on the stage once the picture is drawn at its size.
void SoftEdgeOfStage(TImage* picture) {
    if (picture != nullptr && picture->IsValid()) {
        // Scales 32 pixels of a 640-wide stage to the picture's width, rounded to nearest: 720
        // wide gives (23040 + 320) / 640 = 36. Very small pictures would round to 0, hence the
        // minimum of 1.
        FeatherEdges(picture, std::max(1, (kSoftEdgeWidth * picture->GetWidth() + 320) / 640));
    }
}

} // namespace

void ChronicleBase::AddChapterCasts(MenuInformation& menu, int offset) {
    for (int i = 0; i < menu.GetButtonCount(); ++i) {
        // Cast numbers start at 1 and are shifted by `offset`, so the chapters of two menus can
        // stand on one stage: offset 6 and i = 2 give "chapter_9" and "chapter_movie_9".
        const int n = offset + i + 1;
        AddText(Numbered("chapter_%d", n), menu.GetButtonText(i), menu.GetButtonTextProperty(i), kChapterTextSize,
                -1);
        auto movie = std::make_unique<MdCastMovie>(Numbered("chapter_movie_%d", n));
        movie->SetMediaList(menu.GetButtonMediaList(i));
        movie->AddFrameFilter(SoftEdgeOfStage);
        GetStage().AddCast(std::move(movie));
    }
}

void ChronicleBase::AddFolderCasts(MenuInformation& menu, int offset) {
    for (int i = 0; i < menu.GetItemCount(); ++i) {
        // Numbered like the chapters: offset 3 and i = 0 give "folder_4", "folder_movie_4" and
        // "go_chapter_4".
        const int n = offset + i + 1;
        AddText(Numbered("folder_%d", n), menu.GetItemText(i), menu.GetItemTextProperty(i), kFolderTextSize, -1);
        auto movie = std::make_unique<MdCastMovie>(Numbered("folder_movie_%d", n));
        movie->SetMediaList(menu.GetItemMediaList(i));
        movie->AddFrameFilter(SoftEdgeOfStage);
        GetStage().AddCast(std::move(movie));
        AddText(Numbered("go_chapter_%d", n), menu.GetItemLinkText(i), menu.GetItemLinkTextProperty(i),
                kGoChapterTextSize, -1);
    }
    auto button = std::make_unique<MdCastBitmap>("small_button");
    LoadPicture(*button, u"small_button.png");
    GetStage().AddCast(std::move(button));
}

void ChronicleBase::AddAllChapterCasts() {
    if (GetSource().HasMenu()) {
        AddChapterCasts(GetSource(), 0);
    }
    if (GetDestination().HasMenu()) {
        // The destination starts at number 7, which keeps its names apart from the source's as
        // long as the source has no more than six chapters.
        AddChapterCasts(GetDestination(), 6);
    }
}

void ChronicleBase::AddAllFolderCasts() {
    if (GetSource().HasMenu()) {
        AddFolderCasts(GetSource(), 0);
    }
    if (GetDestination().HasMenu()) {
        // Folders come three to a page, as in AddFolderRow, so the destination's start at number
        // 4.
        AddFolderCasts(GetDestination(), 3);
    }
}

// --- The background movie ------------------------------------------------------------------------

void ChronicleBase::UpdateFrame(int frame, int width, int height, bool) {
    // Seeding precedes every early return and uses the frame number alone. The step through
    // uint32_t keeps a negative number from being sign-extended to 64 bits.
    m_grain.Seed(static_cast<uint64_t>(static_cast<uint32_t>(frame)));
    if (!m_movieSource) {
        return;
    }
    auto* cast = dynamic_cast<MdCastBitmap*>(GetStage().FindCast("movie"));
    if (cast == nullptr) {
        return;
    }
    const TImage& source = *m_movieSource;
    // Frames count from 1 and two of them share a source index: with an in point of 10, frames 1
    // and 2 give 10, frames 3 and 4 give 11. The shift is unsigned, so frame 0 would jump far
    // ahead instead of one back.
    int64_t index = m_inPoint.GetFrameIndex() + static_cast<int64_t>(static_cast<uint32_t>(frame - 1) >> 1);
    const bool still = (source.GetImageType() & TImageTypeStillMask) != 0;
    if (still) {
        index = 0;
    }
    // Past the out point the background stands on the out point's picture, whatever frame was
    // rendered before, so a frame looks the same in any render order.
    const bool frozen = index > m_outPoint.GetFrameIndex();
    if (frozen) {
        index = m_outPoint.GetFrameIndex();
    }
    // Odd frames show one source picture and even frames the mean of it and the next, which
    // smooths the half speed. With in point 10 and out point 20, frame 4 mixes 11 and 12, while
    // frame 24 reaches 21, is held at 20 and shows that picture alone.
    const bool averaged = (frame & 1) == 0 && !frozen;
    auto* movie = dynamic_cast<ChronicleMovieCast*>(cast);
    // Sharing needs the chronicle's own cast, a file identity and the sprite recorded by
    // AddBackdrop. If one is absent, the page reads and prepares the frame for itself below.
    if (movie != nullptr && m_movieIdentity && m_movieSprite != nullptr) {
        // The other pages of the run show the same frame of the same movie alike: it is prepared once.
        const MdRect box = m_movieSprite->GetRect();
        // The pages that show this movie where this page does, and the frame among them.
        const std::string family =
            *m_movieIdentity + (still ? " still " + std::to_string(m_orientation) : "") + " output " +
            std::to_string(width) + "x" + std::to_string(height) + " stage " +
            std::to_string(GetStage().GetWidth()) + "x" + std::to_string(GetStage().GetHeight()) +
            " sprite " + std::to_string(box.left) + "," + std::to_string(box.top) + "," +
            std::to_string(box.right) + "," + std::to_string(box.bottom);
        // The key has to name everything that changes the prepared picture, or pages would receive
        // each other's wrong frames. The frame number is in it for the grain, so even the held out
        // point is prepared anew for each frame.
        const std::string key = family + " " + std::to_string(index) + (averaged ? " mean" : " one") +
                                " grain " + std::to_string(frame);
        SharedBackgrounds::Instance().Arrive(this, family, frame, GetLength());
        SharedBackgrounds::Prepared prepared =
            SharedBackgrounds::Instance().Take(key, [&]() -> SharedBackgrounds::Prepared {
                TImage picture;
                if (!ReadBackground(index, still, averaged, picture)) {
                    return nullptr;
                }
                movie->TakeFrame(picture);
                return movie->Prepare(GetStage(), box, width, height);
            });
        // Null means the background could not be read; the cast is then left as it is, and the
        // path below is not tried.
        if (prepared) {
            movie->ShowPrepared(std::move(prepared));
        }
        return;
    }
    TImage picture;
    if (!ReadBackground(index, still, averaged, picture)) {
        return;
    }
    if (movie != nullptr) {
        movie->TakeFrame(picture);
    } else {
        cast->SetImage(picture);
    }
}

bool ChronicleBase::ReadBackground(int64_t index, bool still, bool averaged, TImage& picture) {
    TImage& source = *m_movieSource;
    try {
        // Each read seeks first, because an averaged read leaves the source one picture further
        // on. A failed or throwing seek ends in false, and the callers then skip the frame.
        if (!SeekSource(source, index)) {
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    if (!averaged) {
        picture = source;
    } else {
        // The first picture is put aside before GetNextImage, because the source object itself
        // becomes the next picture.
        const TImage held = source;
        source.GetNextImage();
        AverageImages(picture, held, source);
    }
    // An invalid picture skips the filters but still returns true, so false reports a failed seek
    // only.
    if (picture.IsValid()) {
        Blur3x3(&picture);
        if (still) {
            RotateImage(&picture, m_orientation);
        }
    }
    return true;
}

// --- Script helpers ----------------------------------------------------------------------------

MdSprite* ChronicleBase::AddSprite(const std::string& cast, const ChronicleLayout::StageBox& box) {
    return AddSprite(cast, box.x, box.y, box.width, box.height);
}

MdSprite* ChronicleBase::AddSprite(const std::string& cast, int x, int y, int width, int height) {
    MdStage& stage = GetStage();
    auto sprite = std::make_unique<MdSprite>(&stage, cast);
    sprite->SetPosition(x, y);
    // Both sizes must be given; if either is negative, the sprite keeps the size it has.
    if (width >= 0 && height >= 0) {
        sprite->SetSize(width, height);
    }
    // The pointer is taken before the move, since the stage owns the sprite from then on. Callers
    // merely borrow it and must not delete it.
    MdSprite* placed = sprite.get();
    stage.AddSprite(std::move(sprite));
    return placed;
}

std::unique_ptr<MdTween> ChronicleBase::Fade(int first, int last, int from, int to) {
    auto tween = std::make_unique<MdTween>(first, last);
    tween->SetValue<int>("alpha", from, to);
    return tween;
}

std::unique_ptr<MdTween> ChronicleBase::Plain(int first, int last) {
    return std::make_unique<MdTween>(first, last);
}

void ChronicleBase::Tween(const SpriteGroup& group, int first, int last, int from, int to) {
    for (MdSprite* sprite : group) {
        // Each sprite gets a tween object of its own, because AddTween takes ownership. The frames
        // here are the page's, unlike in Append.
        sprite->AddTween(Fade(first, last, from, to));
    }
}

void ChronicleBase::Append(const SpriteGroup& group, int length, int from, int to) {
    for (MdSprite* sprite : group) {
        sprite->AppendTween(Fade(1, length, from, to));
    }
}

void ChronicleBase::AddBackdrop(const int (&movie)[6], int dim, int first, int last) {
    MdSprite* background = AddSprite("movie", 0, 0, 640, 480);
    // UpdateFrame uses this sprite's rectangle in the sharing key; until it is set, frames are not
    // shared.
    m_movieSprite = background;
    background->AddTween(Fade(movie[0], movie[1], 0, 255));
    background->AddTween(Fade(movie[2], movie[3], 255, 255));
    background->AddTween(Fade(movie[4], movie[5], 255, 0));
    struct Layer {
        const char* cast;
        int y;
        int height;
        int alpha;
    };
    // Order is drawing order, with the full-stage dimming first. The bands meet without gaps: 0 to
    // 80 and 80 to 144 above, 288 to 352 and 352 to 480 below, leaving 144 to 288 under the
    // dimming alone. An alpha of 204 is 80 percent of 255.
    const Layer layers[] = {{"black", 0, 480, dim},         {"black", 0, 80, 204},        {"black", 352, 128, 204},
                            {"gradation", 80, 64, 204}, {"gradation_turn", 288, 64, 204}};
    for (const Layer& layer : layers) {
        MdSprite* sprite = AddSprite(layer.cast, 0, layer.y, 640, layer.height);
        // The alpha is set on the sprite itself because the Plain tween carries no alpha key.
        sprite->SetAlpha(layer.alpha);
        sprite->AddTween(Plain(first, last));
    }
}

std::vector<SpriteGroup> ChronicleBase::AddTopItems(MenuInformation& top) {
    std::vector<SpriteGroup> items;
    const int count = top.GetTopItemCount();
    // Stops at the first absent button, so item o is always button o + 1: with only buttons 1 and
    // 3 present, just button 1 gets an item.
    for (int o = 0; o < 4 && HasButton(top, o + 1); ++o) {
        const ChronicleLayout::StagePoint point = ChronicleLayout::TopItemPoint(o, count);
        MdSprite* frame = AddSprite("text_frame", point.x, point.y);
        frame->SetCenter(frame->GetWidth() / 2, frame->GetHeight() / 2);
        MdSprite* caption = AddSprite(kButtonCasts[o], point.x, point.y, ChronicleLayout::kTopCaptionWidth,
                                      ChronicleLayout::kTopCaptionHeight);
        caption->SetCenter(caption->GetWidth() / 2,
                           caption->GetHeight() / 2 - ChronicleLayout::kTopCaptionRaise);
        // The frame comes first in the group and was added first, so the caption is drawn over it.
        items.push_back({frame, caption});
    }
    return items;
}

SpriteGroup ChronicleBase::AddChapterPair(int k, int i) {
    // k picks the cast and i the place: the destination's third chapter has k = 9 but i = 2.
    // Indexes past the last slot wrap round to the first.
    const int slot = i % ChronicleLayout::kChapterSlots;
    MdSprite* movie = AddSprite(Numbered("chapter_movie_%d", k), ChronicleLayout::ChapterThumbnail(slot));
    MdSprite* caption = AddSprite(Numbered("chapter_%d", k), ChronicleLayout::ChapterCaption(slot));
    return {movie, caption};
}

SpriteGroup ChronicleBase::AddFolderRow(int k, int i) {
    // Rows start at 48, 148 and 248. For i = 4 the row is 1, so the thumbnail stands at 148, the
    // caption at 181, the button at 197 and the link text at 207.
    const int y = 48 + 100 * (i % 3);
    MdSprite* movie = AddSprite(Numbered("folder_movie_%d", k), 48, y, 120, 90);
    MdSprite* caption = AddSprite(Numbered("folder_%d", k), 171, y + 33, 252, 24);
    MdSprite* button = AddSprite("small_button", 436, y + 49);
    MdSprite* link = AddSprite(Numbered("go_chapter_%d", k), 436, y + 59, 159, 22);
    return {movie, caption, button, link};
}

SpriteGroup ChronicleBase::AddChrome() {
    return {AddSprite("title_chapter", ChronicleLayout::kChapterTitle),
            AddSprite("line_h", ChronicleLayout::kChapterRule)};
}

SpriteGroup ChronicleBase::AddArrows() {
    using ChronicleLayout::kArrowNext, ChronicleLayout::kArrowPrevious, ChronicleLayout::kArrowTop;
    // A braced list is evaluated left to right, so the sprites are added in the order of their
    // numbers, which ArrowLevel's j follows.
    return {AddSprite("arrow_top", kArrowTop.x, kArrowTop.y),
            AddSprite("arrow_prev", kArrowPrevious.x, kArrowPrevious.y),
            AddSprite("arrow_next", kArrowNext.x, kArrowNext.y)};
}

int ChronicleBase::ArrowLevel(const MenuInformation& menu, int j) {
    const bool linked = j == 0 ? menu.HasTopLink() : j == 1 ? menu.HasPreviousLink() : menu.HasNextLink();
    // Multiplying before dividing keeps the integer result: 255 * 80 / 100 is 204, while 80 / 100
    // alone would be 0.
    return 255 * (linked ? 80 : 40) / 100;
}

} // namespace Velmora::Chronicle
