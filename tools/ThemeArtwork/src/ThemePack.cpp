// The chronicle theme pack: the fixture writer lays out the description, layouts and style files; this
// file adds the theme's own background picture, the sample and thumbnail pictures rendered by the
// plug-in, the background tune and the machine hive section.
#include "ThemePack.h"

#include "Artwork.h"

#include "CelebrateLayout/CelebrateLayout.h"
#include "SimpleLayout/SimpleLayout.h"
#include "KidsLayout/KidsLayout.h"
#include "ChronicleLayout/ChronicleLayout.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/LGlyphCoordinate.h"
#include "MediaEngine/IQivBasebandObject.h"
#include "MediaEngine/IQivDecodeRequest.h"
#include "MediaEngine/IQivRenderNotify.h"
#include "MediaEngine/QivRenderRequest.h"
#include "MediaEngine/QivRenderer.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TImageSkelda.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "TransitionInterface/ITransitionMenu.h"
#include "TransitionInterface/TransitionInfo.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Path.h"
#include "os/Text.h"

#include <cairo.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace Velmora::ThemeArtwork {

namespace {

namespace fs = std::filesystem;
namespace Fixtures = Velmora::ThemeFixtures;

// The plug-in GUID, then the fifteen page kinds in the order of the layout's `ThemeGuid` attributes.
constexpr const char* kThemeGuids[16] = {
    "{F3C28D09-7A69-494A-ABDA-C4D947A025DB}", // plug-in
    "{F323370A-FD19-4B85-B23D-5C52BDEA3267}", // Attack
    "{FB46A96D-B997-4160-B2EC-1D31DE658DD3}", // Top
    "{189D486B-75DF-465B-A497-CBE5E1707FED}", // TopToChapter
    "{E9396741-4997-4E29-878D-EF0883D4F385}", // TopToFree
    "{F9A9EF3D-9FD3-4576-9ACA-370CB73D9A75}", // Chapter
    "{A415319B-A37D-43B5-AF64-0B7493DEC6EA}", // PlayChapter
    "{2E1CEEB7-A7BE-4DD5-8B5D-2FEEB08BB1D8}", // NextChapter
    "{E3C74F2E-AD81-4B0E-A56B-635956C4CEDD}", // PreviousChapter
    "{00D2CDFD-E66D-4C4A-A525-9EAECB51FDA5}", // ChapterToTop
    "{C29E0972-FF0C-4F91-9054-49B024AF3A49}", // ChapterToFree
    "{B83885C9-4DEE-4BA2-AB3A-DE84BE365E2E}", // Free
    "{6A225354-D705-4D2B-BFD6-F56292D04E67}", // NextFree
    "{FAE8FD03-E04A-4740-8838-5A401FA66E00}", // PreviousFree
    "{D5BCFA9F-1650-4615-9A1E-303276D708E8}", // FreeToTop
    "{4A64D33E-9AE0-40AE-9CA9-508C74530FAA}", // FreeToChapter
};

// Another theme's layout: its own plug-in, the same page kinds.
constexpr std::array<const char*, 16> ThemeGuidsOf(const char* plugin) {
    std::array<const char*, 16> guids{};
    for (size_t i = 1; i < guids.size(); ++i) {
        guids[i] = kThemeGuids[i];
    }
    guids[0] = plugin;
    return guids;
}
constexpr std::array<const char*, 16> kCelebrateThemeGuids = ThemeGuidsOf("{46B476FE-DBB1-4EFE-8592-6AF99E891D2C}");
constexpr std::array<const char*, 16> kSimpleThemeGuids = ThemeGuidsOf("{ADD72549-6BCA-43D9-B70F-3CC149C2D73F}");
constexpr std::array<const char*, 16> kKidsThemeGuids = ThemeGuidsOf("{47E221EA-4CDE-4941-AEC7-E165A3E78066}");

constexpr Fixtures::FixtureCategory kCategory = {CHRONICLE_CATEGORY_NAME, CHRONICLE_CATEGORY_GUID, "great"};

constexpr char kBackgroundMovie[] = "Background.mpg";

// A box of the plug-in's stage on the system's 720-wide picture, scaled as the stage scales its
// sprites (to the nearest pixel, ties to even).
template <class Box> Fixtures::PictureRect OnPicture(const Box& box, bool pal) {
    const double x = 720.0 / ChronicleLayout::kStageWidth;
    const double y = (pal ? 576.0 : 480.0) / ChronicleLayout::kStageHeight;
    const int l = static_cast<int>(std::nearbyint(box.x * x));
    const int t = static_cast<int>(std::nearbyint(box.y * y));
    return {l, t, static_cast<int>(std::nearbyint((box.x + box.width) * x)) - l,
            static_cast<int>(std::nearbyint((box.y + box.height) * y)) - t};
}

// The box of the picture `fileName` of ArtworkPictures() with its left and top corner at `at`.
ChronicleLayout::StageBox PictureAt(const char* fileName, ChronicleLayout::StagePoint at) {
    for (const ArtworkPicture& picture : ArtworkPictures()) {
        if (std::strcmp(picture.fileName, fileName) == 0) {
            return {at.x, at.y, picture.width, picture.height};
        }
    }
    throw std::logic_error(std::string("no picture ") + fileName);
}

// Where the pages draw their buttons and texts, from the pages' own layout: the top page's title, the
// caption frames about the points of its column and the captions in them; the chapter page's six
// thumbnails with their captions, its title at the bottom and its link arrows. The folder pages keep
// the fixture's places.
Fixtures::GroupPlacement TopPlacement(bool pal) {
    Fixtures::GroupPlacement top;
    constexpr int kColumn = 3;
    for (int o = 0; o < kColumn; ++o) {
        // The caption frame is centred on the item's point.
        ChronicleLayout::StageBox frame =
            PictureAt("text_frame.png", ChronicleLayout::TopItemPoint(o, kColumn));
        frame.x -= frame.width / 2;
        frame.y -= frame.height / 2;
        top.mainButtons.push_back(OnPicture(frame, pal));
        top.captions.push_back(OnPicture(ChronicleLayout::TopCaption(o, kColumn), pal));
    }
    top.title = OnPicture(ChronicleLayout::kTitle, pal);
    return top;
}

Fixtures::GroupPlacement ChapterPlacement(bool pal) {
    Fixtures::GroupPlacement chapter;
    for (int i = 0; i < ChronicleLayout::kChapterSlots; ++i) {
        chapter.mainButtons.push_back(OnPicture(ChronicleLayout::ChapterThumbnail(i), pal));
        chapter.captions.push_back(OnPicture(ChronicleLayout::ChapterCaption(i), pal));
    }
    chapter.title = OnPicture(ChronicleLayout::kChapterTitle, pal);
    // "arrow_prev" is "arrow_next" mirrored.
    chapter.top = OnPicture(PictureAt("arrow_top.png", ChronicleLayout::kArrowTop), pal);
    chapter.previous = OnPicture(PictureAt("arrow_next.png", ChronicleLayout::kArrowPrevious), pal);
    chapter.next = OnPicture(PictureAt("arrow_next.png", ChronicleLayout::kArrowNext), pal);
    return chapter;
}

// A theme's placement: per video system, its top and chapter pages' places (the still menus are
// drawn by the chapter page) and its folder pages' (ChapterGroup and StillGroup; the fixture's when
// `folder` is null).
Fixtures::ThemePlacement MakePlacement(Fixtures::GroupPlacement (*top)(bool),
                                       Fixtures::GroupPlacement (*chapter)(bool),
                                       Fixtures::GroupPlacement (*folder)(bool) = nullptr) {
    Fixtures::ThemePlacement made;
    made.backgroundMovie = kBackgroundMovie;
    for (const bool pal : {false, true}) {
        const Fixtures::GroupPlacement folders = folder != nullptr ? folder(pal) : Fixtures::GroupPlacement{};
        made.groups[pal ? 1 : 0] = {top(pal), chapter(pal), chapter(pal), folders, folders};
    }
    return made;
}

// A theme of the pack's category over a placement that lives as long as the program.
Fixtures::FixtureTheme MakeTheme(const char* folder, const char* name, const char* guid,
                                 const char* const* kinds, const Fixtures::ThemePlacement& placement) {
    Fixtures::FixtureTheme theme{folder, name, guid, CHRONICLE_CATEGORY_GUID, false, "en"};
    theme.category = &kCategory;
    theme.themeGuids = kinds;
    theme.placement = &placement;
    return theme;
}

Fixtures::FixtureTheme ChronicleTheme() {
    static const Fixtures::ThemePlacement placement = MakePlacement(TopPlacement, ChapterPlacement);
    return MakeTheme(CHRONICLE_FOLDER, CHRONICLE_NAME, CHRONICLE_THEME_GUID, kThemeGuids, placement);
}

// Where the celebrate pages draw: the top page's four item captions (the fourth as the top group's
// sub-button), the chapter page's six thumbnails with their captions, its title and arrows.
Fixtures::GroupPlacement CelebrateTopPlacement(bool pal) {
    using namespace CelebrateLayout;
    Fixtures::GroupPlacement top;
    for (int k = 0; k < kTopItems; ++k) {
        (k < kTopItems - 1 ? top.mainButtons : top.subButtons).push_back(OnPicture(TopCaption(k), pal));
        top.captions.push_back(OnPicture(TopCaption(k), pal));
    }
    top.title = OnPicture(kTitle, pal);
    return top;
}

Fixtures::GroupPlacement CelebrateChapterPlacement(bool pal) {
    using namespace CelebrateLayout;
    Fixtures::GroupPlacement chapter;
    for (int i = 0; i < kChapterSlots; ++i) {
        chapter.mainButtons.push_back(OnPicture(SlotThumbnail(i), pal));
        chapter.captions.push_back(OnPicture(SlotCaption(i), pal));
    }
    chapter.title = OnPicture(kTitle, pal);
    const auto arrow = [pal](StagePoint at) {
        return OnPicture(StageBox{at.x, at.y, kArrowSize.x, kArrowSize.y}, pal);
    };
    chapter.top = arrow(kArrowTop);
    chapter.previous = arrow(kArrowPrevious);
    chapter.next = arrow(kArrowNext);
    return chapter;
}

// The free page's three rows: item k's main button over its thumbnail and caption, its sub button
// over the small button; the title and arrows as on the chapter page.
Fixtures::GroupPlacement CelebrateFolderPlacement(bool pal) {
    using namespace CelebrateLayout;
    Fixtures::GroupPlacement folder = CelebrateChapterPlacement(pal);
    folder.mainButtons.clear();
    folder.captions.clear();
    // One row an item: the remote's up and down move between the items.
    folder.columns = 1;
    for (int k = 0; k < kFolderRows; ++k) {
        const StageBox thumbnail = FolderThumbnail(k);
        const StageBox caption = FolderCaption(k);
        const int right = std::max(thumbnail.x + thumbnail.width, caption.x + caption.width);
        const int bottom = std::max(thumbnail.y + thumbnail.height, caption.y + caption.height);
        folder.mainButtons.push_back(
            OnPicture(StageBox{thumbnail.x, thumbnail.y, right - thumbnail.x, bottom - thumbnail.y}, pal));
        folder.captions.push_back(OnPicture(caption, pal));
        const StagePoint button = FolderSmallButton(k);
        folder.subButtons.push_back(
            OnPicture(StageBox{button.x, button.y, kSmallButtonSize.x, kSmallButtonSize.y}, pal));
    }
    return folder;
}

Fixtures::FixtureTheme CelebrateTheme() {
    static const Fixtures::ThemePlacement placement =
        MakePlacement(CelebrateTopPlacement, CelebrateChapterPlacement, CelebrateFolderPlacement);
    return MakeTheme(CELEBRATE_FOLDER, CELEBRATE_NAME, CELEBRATE_THEME_GUID, kCelebrateThemeGuids.data(),
                     placement);
}

// Where the simple pages draw: the top page's four text boxes (the fourth as the top group's
// sub-button) with their captions, the chapter page's six cells with their captions, its title and the
// bar's boxes, and the free page's rows.
Fixtures::GroupPlacement SimpleTopPlacement(bool pal) {
    using namespace SimpleLayout;
    Fixtures::GroupPlacement top;
    for (int k = 0; k < kTopItems; ++k) {
        const Point at = TopItem(k);
        const Box box{at.x, at.y, kTextBoxSize.x, kTextBoxSize.y};
        (k < kTopItems - 1 ? top.mainButtons : top.subButtons).push_back(OnPicture(box, pal));
        top.captions.push_back(
            OnPicture(Box{at.x, at.y + kTopCaptionDrop, kTopCaptionSize.x, kTopCaptionSize.y}, pal));
    }
    top.title = OnPicture(kTitle, pal);
    return top;
}

Fixtures::GroupPlacement SimpleChapterPlacement(bool pal) {
    using namespace SimpleLayout;
    Fixtures::GroupPlacement chapter;
    for (int i = 0; i < kSlots; ++i) {
        const Point cell = CellAt(i);
        chapter.mainButtons.push_back(OnPicture(Box{cell.x, cell.y, kCellSize.x, kCellSize.y}, pal));
        chapter.captions.push_back(OnPicture(Box{cell.x + kCellCaption.x, cell.y + kCellCaption.y,
                                                                       kCellCaption.width, kCellCaption.height},
                                             pal));
    }
    chapter.title = OnPicture(kTitle, pal);
    chapter.top = OnPicture(kBarBox[0], pal);
    chapter.previous = OnPicture(kBarBox[1], pal);
    chapter.next = OnPicture(kBarBox[2], pal);
    return chapter;
}

// The free page's four rows: item r's main button on its row's left box (its movie and caption), its
// sub button on the right box (its chapter button's caption); the title and the bar as on the chapter
// page.
Fixtures::GroupPlacement SimpleFolderPlacement(bool pal) {
    using namespace SimpleLayout;
    Fixtures::GroupPlacement folder = SimpleChapterPlacement(pal);
    folder.mainButtons.clear();
    folder.captions.clear();
    // One row an item: the remote's up and down move between the items.
    folder.columns = 1;
    for (int r = 0; r < kFreeRows; ++r) {
        folder.mainButtons.push_back(OnPicture(FreeLeftBox(r), pal));
        folder.captions.push_back(OnPicture(FreeCaption(r), pal));
        folder.subButtons.push_back(OnPicture(FreeRightBox(r), pal));
    }
    return folder;
}

Fixtures::FixtureTheme SimpleTheme() {
    static const Fixtures::ThemePlacement placement =
        MakePlacement(SimpleTopPlacement, SimpleChapterPlacement, SimpleFolderPlacement);
    return MakeTheme(SIMPLE_FOLDER, SIMPLE_NAME, SIMPLE_THEME_GUID, kSimpleThemeGuids.data(), placement);
}

// Where the kids pages draw: the top page's four captions (the fourth as the top group's sub-button);
// the chapter page's balls on the odd page's places (a style cannot change with the page's parity, and
// each odd place also holds the centre of the even page's ball of its number) with their captions,
// the title's first row and the arrows; the free page's rows.
Fixtures::GroupPlacement KidsTopPlacement(bool pal) {
    using namespace KidsLayout;
    Fixtures::GroupPlacement top;
    for (int k = 0; k < kTopItems; ++k) {
        (k < kTopItems - 1 ? top.mainButtons : top.subButtons).push_back(OnPicture(kTopCaptions[k], pal));
        top.captions.push_back(OnPicture(kTopCaptions[k], pal));
    }
    top.title = OnPicture(kTitleBox, pal);
    return top;
}

Fixtures::GroupPlacement KidsChapterPlacement(bool pal) {
    using namespace KidsLayout;
    Fixtures::GroupPlacement chapter;
    for (int i = 0; i < 6; ++i) {
        const Box ball = kOddBallPlaces[i];
        chapter.mainButtons.push_back(OnPicture(ball, pal));
        chapter.captions.push_back(OnPicture(
            Box{kChapterCaptions[i].x, kChapterCaptions[i].y, kChapterCaptionSize.x, kChapterCaptionSize.y}, pal));
    }
    chapter.title = OnPicture(kTitleBox, pal);
    const auto arrow = [pal](Point at) { return OnPicture(Box{at.x, at.y, kArrowSize.x, kArrowSize.y}, pal); };
    chapter.top = arrow(kArrowTop);
    chapter.previous = arrow(kArrowPrevious);
    chapter.next = arrow(kArrowNext);
    return chapter;
}

// The free page's three rows: row r's item button over its movie and caption, its chapter button on the
// small button; the title and the arrows as on the chapter page.
Fixtures::GroupPlacement KidsFolderPlacement(bool pal) {
    using namespace KidsLayout;
    Fixtures::GroupPlacement folder = KidsChapterPlacement(pal);
    folder.mainButtons.clear();
    folder.captions.clear();
    // One row an item: the remote's up and down move between the items.
    folder.columns = 1;
    for (int r = 0; r < kFreeRows; ++r) {
        const int y = kFreeRowTop + kFreeRowStep * r;
        // From the movie's left-top corner to the caption's right-bottom one.
        const int right = kFreeCaption.x + kFreeCaption.width;
        const int bottom = kFreeCaption.y + kFreeCaption.height;
        folder.mainButtons.push_back(
            OnPicture(Box{kFreeMovie.x, y + kFreeMovie.y, right - kFreeMovie.x, bottom - kFreeMovie.y}, pal));
        folder.captions.push_back(
            OnPicture(Box{kFreeCaption.x, y + kFreeCaption.y, kFreeCaption.width, kFreeCaption.height}, pal));
        folder.subButtons.push_back(
            OnPicture(Box{kFreeSmallButton.x, y + kFreeSmallButton.y, kSmallButtonSize.x, kSmallButtonSize.y}, pal));
    }
    return folder;
}

Fixtures::FixtureTheme KidsTheme() {
    // The kids pages are white: their captions are written in the dark blue of the movie ball's tint.
    static const Fixtures::ThemePlacement placement = [] {
        Fixtures::ThemePlacement made = MakePlacement(KidsTopPlacement, KidsChapterPlacement, KidsFolderPlacement);
        made.textColour = {29, 60, 150};
        return made;
    }();
    return MakeTheme(KIDS_FOLDER, KIDS_NAME, KIDS_THEME_GUID, kKidsThemeGuids.data(), placement);
}

// The folder and the description of a pack's theme.
const char* FolderOf(PackTheme theme) {
    switch (theme) {
    case PackTheme::celebrate:
        return CELEBRATE_FOLDER;
    case PackTheme::simple:
        return SIMPLE_FOLDER;
    case PackTheme::kids:
        return KIDS_FOLDER;
    case PackTheme::chronicle:
        break;
    }
    return CHRONICLE_FOLDER;
}

Fixtures::FixtureTheme ThemeOf(PackTheme theme) {
    switch (theme) {
    case PackTheme::celebrate:
        return CelebrateTheme();
    case PackTheme::simple:
        return SimpleTheme();
    case PackTheme::kids:
        return KidsTheme();
    case PackTheme::chronicle:
        break;
    }
    return ChronicleTheme();
}

// Hands the renderer one picture for every frame and silence for the sound.
class StillPictures : public IQivDecodeRequest {
public:
    explicit StillPictures(std::vector<uint8_t> picture) : m_picture(std::move(picture)) {}
    int32_t GetPicture(uint32_t, uint32_t, uint32_t, uint8_t* buffer, uint32_t length,
                       QivDecodeResult* result) override {
        if (buffer == nullptr || length < m_picture.size()) {
            return QIV_E_OUTOFMEMORY;
        }
        std::memcpy(buffer, m_picture.data(), m_picture.size());
        if (result != nullptr) {
            result->filled = 1;
        }
        return 0;
    }
    int32_t FillBuffer(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t* buffer, uint32_t* length) override {
        if (buffer == nullptr || length == nullptr) {
            return QIV_E_OUTOFMEMORY;
        }
        std::memset(buffer, 0, *length);
        return 0;
    }

private:
    std::vector<uint8_t> m_picture;
};

// Waits for the end of a render.
class RenderEnd : public IQivRenderNotify {
public:
    int Notify(int type, int value) override {
        if (type == QIV_NOTIFY_RENDER_ENDED) {
            const std::lock_guard<std::mutex> hold(m_mutex);
            m_end = value;
            m_ended = true;
            m_changed.notify_all();
        }
        return 0;
    }
    int Error(int64_t, const QivRenderErrorInfo&) override { return 0; }
    bool Completed() {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_changed.wait(hold, [this] { return m_ended; });
        return m_end == QIV_RENDER_END_COMPLETED;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
    int m_end = QIV_RENDER_END_FAILED;
};

// The theme's background movie: one second of the background picture as a DVD program stream.
void WriteBackgroundMovie(const std::string& picturePath, const std::string& path, bool pal) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_from_png(picturePath.c_str()), &cairo_surface_destroy);
    const int width = cairo_image_surface_get_width(surface.get());
    const int height = cairo_image_surface_get_height(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS || width != 720 ||
        height != (pal ? 576 : 480)) {
        throw std::runtime_error("cannot read " + picturePath);
    }
    // Cairo's pixels are 32-bit words (blue in the low byte); the renderer takes blue, green, red.
    std::vector<uint8_t> picture(static_cast<size_t>(width) * height * 3);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int row = 0; row < height; ++row) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(row) * stride);
        uint8_t* out = picture.data() + static_cast<size_t>(row) * width * 3;
        for (int column = 0; column < width; ++column) {
            out[3 * column] = static_cast<uint8_t>(pixels[column]);
            out[3 * column + 1] = static_cast<uint8_t>(pixels[column] >> 8);
            out[3 * column + 2] = static_cast<uint8_t>(pixels[column] >> 16);
        }
    }
    StillPictures source(std::move(picture));
    struct Release {
        void operator()(IQivBasebandObject* media) const { media->Release(); }
    };
    const std::unique_ptr<IQivBasebandObject, Release> media(QivCreateBasebandObject());
    if (!media) {
        throw std::runtime_error("no memory for " + path);
    }
    media->SetPictureSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    media->SetPictureLayout(QIV_BASEBAND_PICTURE_BGR24);
    media->SetFrameRate(pal ? 25 : 30000, pal ? 1 : 1001);
    media->SetAspect(4, 3);
    media->SetPictureSetting(0);
    media->SetSound(48000, 16, 2, 3);
    media->SetDecodeRequest(&source);
    const int64_t frames = pal ? 25 : 30;
    auto timeline = std::make_shared<QivTimeline>();
    auto group = std::make_shared<QivGroup>();
    auto track = std::make_shared<QivTrack>();
    auto clip = std::make_shared<QivClip>();
    group->SetKind(QIV_GROUP_VIDEO);
    timeline->AddGroup(group, 0);
    group->AddTrack(track, 0);
    clip->SetMediaObject(media.get(), u"");
    clip->SetMediaIn(0);
    clip->SetMediaOut(frames - 1);
    clip->SetTimelineStart(0);
    clip->SetTimelineEnd(frames - 1);
    track->AddClip(clip, 0);
    QivRenderRequest request;
    request.mode = QIV_RENDER_MODE_MPEG;
    request.streamType = QIV_RENDER_STREAM_MPEG2_PROGRAM;
    request.threadCount = 1; // the same bytes on every build
    QivMpegRenderSettings& mpeg = request.mpeg;
    mpeg.outputPath = Os::FromNativePath(path);
    mpeg.video.width = static_cast<uint32_t>(width);
    mpeg.video.height = static_cast<uint32_t>(height);
    mpeg.video.aspectX = 4;
    mpeg.video.aspectY = 3;
    mpeg.video.rateNumerator = pal ? 25 : 30000;
    mpeg.video.rateDenominator = pal ? 1 : 1001;
    mpeg.mpegVideo.version = QIV_MPEG_VIDEO_2;
    mpeg.mpegVideo.bitRate = 4000000;
    mpeg.mpegVideo.maxBitRate = 6000000;
    RenderEnd end;
    const std::shared_ptr<QivRenderer> renderer = timeline->GetRenderer();
    if (!renderer || renderer->SetRequest(request) != QIV_S_OK || renderer->Start(&end, 0) != QIV_S_OK ||
        !end.Completed()) {
        throw std::runtime_error("cannot write " + path);
    }
}

// An old photograph of open country: a warm sky over two hills and a path, darker at the edges.
void WriteBackground(const std::string& path, int width, int height) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> owner(cairo_create(surface.get()), &cairo_destroy);
    cairo_t* cr = owner.get();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height * 0.6);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.55, 0.62, 0.72);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.92, 0.86, 0.70);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    cairo_arc(cr, width * 0.72, height * 0.28, height * 0.07, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.98, 0.94, 0.80);
    cairo_fill(cr);
    const double hills[2][3] = {{0.55, 0.42, 0.30}, {0.36, 0.30, 0.20}};
    for (int i = 0; i < 2; ++i) {
        const double top = height * (0.52 + 0.1 * i);
        cairo_move_to(cr, 0, top + height * 0.05);
        cairo_curve_to(cr, width * 0.3, top - height * 0.08, width * 0.6, top + height * 0.1, width, top);
        cairo_line_to(cr, width, height);
        cairo_line_to(cr, 0, height);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, hills[i][0], hills[i][1], hills[i][2]);
        cairo_fill(cr);
    }
    cairo_move_to(cr, width * 0.45, height);
    cairo_curve_to(cr, width * 0.5, height * 0.85, width * 0.6, height * 0.75, width * 0.62, height * 0.66);
    cairo_curve_to(cr, width * 0.62, height * 0.75, width * 0.58, height * 0.85, width * 0.6, height);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.78, 0.70, 0.52);
    cairo_fill(cr);
    cairo_pattern_t* vignette = cairo_pattern_create_radial(width / 2.0, height / 2.0, height * 0.3,
                                                            width / 2.0, height / 2.0, width * 0.62);
    cairo_pattern_add_color_stop_rgba(vignette, 0.0, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(vignette, 1.0, 0.1, 0.05, 0.0, 0.6);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_set_source(cr, vignette);
    cairo_fill(cr);
    cairo_pattern_destroy(vignette);
    cairo_surface_flush(surface.get());
    if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path);
    }
}

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

// A tune of plucked tones, each note with its octave, 48 kHz 16-bit stereo PCM: `notes` in semitones
// above A3 (220 Hz; -99 rests), one every `beat` seconds, each ringing `ring` beats; `seconds` long
// (0: as long as the notes).
struct Tune {
    std::vector<int> notes;
    double beat;
    double ring;
    double seconds;
};

void WriteTune(const std::string& path, const Tune& tune) {
    constexpr uint32_t RATE = 48000;
    const double seconds = tune.seconds > 0 ? tune.seconds : static_cast<double>(tune.notes.size()) * tune.beat;
    const auto frames = static_cast<uint32_t>(std::lround(seconds * RATE));
    std::vector<double> mix(frames, 0.0);
    for (size_t n = 0; n < tune.notes.size(); ++n) {
        if (tune.notes[n] == -99) {
            continue;
        }
        const double frequency = 220.0 * std::pow(2.0, tune.notes[n] / 12.0);
        const auto start = static_cast<uint32_t>(static_cast<double>(n) * tune.beat * RATE);
        const auto length = static_cast<uint32_t>(tune.ring * tune.beat * RATE);
        for (uint32_t i = 0; i < length && start + i < frames; ++i) {
            const double t = static_cast<double>(i) / RATE;
            const double envelope = std::exp(-3.0 * t) * std::min(1.0, t * 200.0);
            mix[start + i] +=
                envelope * (std::sin(2 * M_PI * frequency * t) + 0.3 * std::sin(4 * M_PI * frequency * t));
        }
    }
    std::string bytes = "RIFF";
    PutLittleEndian(bytes, 36 + frames * 4, 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, 2, 2);
    PutLittleEndian(bytes, RATE, 4);
    PutLittleEndian(bytes, RATE * 4, 4);
    PutLittleEndian(bytes, 4, 2);
    PutLittleEndian(bytes, 16, 2);
    bytes += "data";
    PutLittleEndian(bytes, frames * 4, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<int16_t>(std::lround(std::clamp(mix[i] * 6000.0, -32000.0, 32000.0)));
        PutLittleEndian(bytes, static_cast<uint16_t>(sample), 2);
        PutLittleEndian(bytes, static_cast<uint16_t>(sample), 2);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

// The theme's background tune: a slow waltz of eight bars in A minor.
const Tune kBackgroundTune = {
    {0, 3, 7, 5, 3, 2, 0, -2, 3, 7, 8, 7, 5, 3, 2, 3, 0, -99, 8, 7, 5, 3, 5, 7, 0, 2, 3}, 0.5, 2.0, 0.0};

// The movie shakes' music, each fifteen seconds: a moderate tune in C for the normal shake, a slow one
// for the soft shake and a fast, driving one for the hard shake.
struct ShakeTune {
    const char* file;
    Tune tune;
};
const ShakeTune kShakeTunes[] = {
    {"ShakeNormal.wav", {{3, 7, 10, 15, 12, 10, 7, 10, 5, 8, 12, 17, 15, 12, 8, 12, 3, 7, 10, 15, 14, 10, 7,
                          14, 15, 10, 7, 3, 7, 10, 15, -99},
                         0.46875, 2.0, 15.0}},
    {"ShakeSoft.wav", {{0, 7, 12, 7, 3, 10, 15, 10, 5, 12, 17, 12, 7, 14, 19, 14, 0, 7, 12, 7, 3, 10, 15, 10},
                       0.625, 3.0, 15.0}},
    {"ShakeHard.wav", {{-12, 0, -12, 3, -12, 0, -12, 7, -10, 2, -10, 5, -10, 2, -10, 8, -12, 0, -12, 3, -12, 0,
                        -12, 7, -14, -2, -14, 2, -14, -2, -14, 5, -12, 0, -12, 3, -12, 0, -12, 7, -10, 2, -10,
                        5, -10, 2, -10, 8, -12, 0, -12, 3, -12, 0, -12, 7, -14, -2, -14, 2, -14, -2},
                       0.25, 1.0, 15.0}},
};

// The plug-in library, opened for as long as its pages live.
class Plugin {
public:
    explicit Plugin(const std::string& path) : m_library(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (m_library == nullptr) {
            throw std::runtime_error("cannot load " + path + ": " + dlerror());
        }
        m_create = reinterpret_cast<CreateInstanceFunction>(dlsym(m_library, CREATE_INSTANCE_EXPORT));
        if (m_create == nullptr) {
            dlclose(m_library);
            throw std::runtime_error(path + " has no " + CREATE_INSTANCE_EXPORT);
        }
    }
    ~Plugin() { dlclose(m_library); }
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
    ITransition* Create(const GUID& kind, bool pal) const { return m_create(&kind, pal); }

private:
    void* m_library;
    CreateInstanceFunction m_create = nullptr;
};

struct ManagerRelease {
    void operator()(ILDvdStructManager* manager) const { manager->Release(); }
};
struct EffectRelease {
    void operator()(ITransition* effect) const { effect->Release(); }
};

LGlyphCoordinate Box(int x, int y, int width, int height) {
    LGlyphCoordinate box;
    box.SetPositionX(x);
    box.SetPositionY(y);
    box.SetWidth(width);
    box.SetHeight(height);
    return box;
}

void SavePicture(const TImage& picture, const std::string& path) {
    const std::u16string widePath = Os::FromNativePath(path);
    if (!picture.IsValid() || picture.SetImage(TImagePNG(), widePath.c_str(), 1) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Renders the still frame of the theme's top page, for a sample menu over `background`, as the
// sample picture (720 wide, the system's lines) and the thumbnail.
void WriteStills(const Plugin& plugin, const std::string& folder, bool pal) {
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(!pal);
    const int lines = pal ? 576 : 480;
    std::unique_ptr<ILDvdStructManager, ManagerRelease> manager(CreateDvdStructManager());
    const std::u16string background = Os::FromNativePath(folder + "/Background.png");
    ILStructMenu* menu = MakeSampleMenu(
        *manager, GetAssetItemManager()->RegisterPicture(LFile(LString(background), 0)), false, 3);
    struct Output {
        const char* fileName;
        int width;
        int height;
    } const outputs[] = {{Fixtures::SAMPLE_PICTURE_FILE_NAME, 720, lines},
                         {Fixtures::THUMBNAIL_FILE_NAME, 96, pal ? 77 : 64}};
    for (const Output& output : outputs) {
        std::unique_ptr<ITransition, EffectRelease> effect(plugin.Create(TransitionKind::Top, pal));
        auto* page = dynamic_cast<ITransitionMenu*>(effect.get());
        if (page == nullptr) {
            throw std::runtime_error("the plug-in makes no top page");
        }
        effect->SetFrameRate(pal ? 25000 : 30000, pal ? 1000 : 1001);
        page->SetMenus(menu, nullptr);
        const TImage* frame = effect->RenderFrameMode0(page->GetStillFrame(), output.width, output.height);
        if (frame == nullptr) {
            throw std::runtime_error("the top page renders nothing");
        }
        SavePicture(*frame, folder + "/" + output.fileName);
    }
}

} // namespace

ILStructMenu* MakeSampleMenu(ILDvdStructManager& manager, std::shared_ptr<ILAssetItem> background, bool movie,
                             int buttons) {
    LTextProperty style;
    style.SetFontSize(24);
    style.SetSingleByteFontFace(u"DejaVu Serif");
    style.SetMultiByteFontFace(u"DejaVu Serif");
    style.SetFontColor(0xC8E6F0);
    style.SetFontColorAlpha(255);
    ILStructMenuGroup& group = *manager.GetStructDvd()->GetTopMenuGroup();
    ILStructMenu* menu = movie
                             ? group.CreateStructMenu(nullptr, nullptr, background, Box(0, 0, 720, 60), style)
                             : group.CreateStructMenu(background, nullptr, Box(0, 0, 720, 60), style);
    if (menu == nullptr) {
        throw std::runtime_error("cannot make the sample menu");
    }
    menu->GetTitle()->SetText(u"A Summer by the Sea");
    const char16_t* const captions[] = {u"Play all", u"Chapters", u"Pictures", u"Calendar"};
    for (int i = 0; i < buttons && i < 4; ++i) {
        menu->AddButton(Box(0, 0, 10, 10), Box(0, 0, 10, 10), nullptr, nullptr, Box(0, 0, 10, 10), nullptr,
                        captions[i], Box(0, 0, 10, 10), style, nullptr);
    }
    return menu;
}

namespace {

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes what lies below `target` for each of `names` what lies below `staging`: a file only where its
// bytes differ (taken over by a rename, so it appears whole), files the staging folder lacks removed.
// The staging folder is emptied.
void TakeOver(const std::filesystem::path& staging, const std::filesystem::path& target,
              const std::vector<std::string>& names) {
    namespace fs = std::filesystem;
    for (const std::string& name : names) {
        const fs::path from = staging / name;
        const fs::path to = target / name;
        if (fs::is_directory(to)) {
            std::vector<fs::path> stale;
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(to)) {
                if (!entry.is_directory() && !fs::exists(from / fs::relative(entry.path(), to))) {
                    stale.push_back(entry.path());
                }
            }
            for (const fs::path& path : stale) {
                fs::remove(path);
            }
        }
        const auto take = [](const fs::path& made, const fs::path& kept) {
            if (!fs::exists(kept) || fs::file_size(kept) != fs::file_size(made) ||
                FileBytes(kept) != FileBytes(made)) {
                fs::create_directories(kept.parent_path());
                fs::rename(made, kept);
            }
        };
        if (fs::is_directory(from)) {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
                if (!entry.is_directory()) {
                    take(entry.path(), to / fs::relative(entry.path(), from));
                }
            }
        } else {
            take(from, to);
        }
    }
    fs::remove_all(staging);
}

} // namespace

void WriteThemePack(const std::string& folder, const std::string& pluginPath,
                    const std::string& installedFolder, PackTheme theme) {
    // Written beside the pack, then only the files that changed replace theirs: an unchanged pack
    // keeps its files and their times.
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    fs::path base = fs::absolute(folder).lexically_normal();
    if (base.filename().empty()) {
        base = base.parent_path();
    }
    const fs::path staging = base.string() + ".writing";
    fs::remove_all(staging);
    fs::create_directories(staging);
    try {
        WritePack(staging.string(), pluginPath, installedFolder.empty() ? folder : installedFolder, theme);
        if (theme != PackTheme::chronicle) {
            TakeOver(staging, folder, {FolderOf(theme)});
        } else {
            TakeOver(staging, folder, {CHRONICLE_FOLDER, MUSIC_FOLDER, REGISTRY_FILE_NAME});
        }
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        throw;
    }
}

void WritePack(const std::string& folder, const std::string& pluginPath, const std::string& installedFolder,
               PackTheme theme) {
    // Pictures reach the image library through the media engine's gate.
    TImageSkelda::IsSupported(nullptr, 0);
    const Plugin plugin(pluginPath);
    const std::string themeFolder = folder + "/" + FolderOf(theme);
    Fixtures::WriteTheme(themeFolder, ThemeOf(theme));
    for (const bool pal : {false, true}) {
        const std::string systemFolder = themeFolder + (pal ? "/PAL" : "/NTSC");
        WriteBackground(systemFolder + "/Background.png", 720, pal ? 576 : 480);
        WriteBackgroundMovie(systemFolder + "/Background.png", systemFolder + "/" + kBackgroundMovie, pal);
        WriteTune(systemFolder + "/" + Fixtures::BGM_FILE_NAME, kBackgroundTune);
        WriteStills(plugin, systemFolder, pal);
    }
    if (theme != PackTheme::chronicle) {
        return; // the chronicle stays the default theme
    }
    // The movie shakes' music, in the pack's music folder that the hive section names.
    std::filesystem::create_directories(folder + "/" + MUSIC_FOLDER);
    for (const ShakeTune& music : kShakeTunes) {
        WriteTune(folder + "/" + MUSIC_FOLDER + "/" + music.file, music.tune);
    }
    const std::string installed = installedFolder.empty() ? folder : installedFolder;
    std::string section = Fixtures::MachineRegistrySection(installed);
    section.pop_back(); // the blank line that ends the section comes after the default theme
    section += std::string("\"SelectedCategory\"=\"") + CHRONICLE_CATEGORY_GUID + "\"\n\"SelectedTheme\"=\"" +
               CHRONICLE_THEME_GUID + "\"\n\"MenuBgmFolder\"=\"" + Fixtures::RegistryText(installed + "/" + MUSIC_FOLDER) +
               "\"\n\n";
    const std::string registry = folder + "/" + REGISTRY_FILE_NAME;
    std::ofstream out(registry, std::ios::binary | std::ios::trunc);
    out << "REGEDIT4\n\n" << section;
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + registry);
    }
}

} // namespace Velmora::ThemeArtwork
