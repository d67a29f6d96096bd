// The picture, shape and movie casts drawn on a real stage: turning, clipping, fitting, reading pictures
// beside the plug-in or from its resources, flip-books and the movie list's timing.
#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/MdCastMovie.h"
#include "TransitionFramework/MdStage.h"
#include "TransitionFramework/PictureFilters.h"
#include "TransitionFramework/TransitionPlugin.h"

#include "MediaEngine/MenuMovieCopies.h"
#include "MediaFixtures/FixturePath.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "TBaseU/TImagePNG.h"
#include "TBaseU/TResource.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/File.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace Velmora {
namespace {

constexpr uint32_t kRed = 0x0000FF;  // COLORREF
constexpr uint32_t kBlue = 0xFF0000; // COLORREF

// A 32-bit picture whose quarters are top-left, top-right, bottom-left and bottom-right colours.
TImage Quarters(int width, int height, const uint32_t colours[4]) {
    TImage picture;
    picture.Create(width, height, TPixelFormatARGB32);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.GetLine(y);
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colours[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
            row[4 * x] = static_cast<uint8_t>(c >> 16);
            row[4 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[4 * x + 2] = static_cast<uint8_t>(c);
            row[4 * x + 3] = 255;
        }
    }
    return picture;
}

class CastTest : public testing::Test {
protected:
    void SetUp() override { stage.SetSize(640, 480); }

    // One sprite over `rect` with one tween of frames 1 to 10.
    MdTween& Show(std::unique_ptr<MdCast> cast, const MdRect& rect, int alpha = 255) {
        const std::string name = cast->GetName();
        stage.AddCast(std::move(cast));
        auto sprite = std::make_unique<MdSprite>(&stage, name);
        sprite->SetPosition(rect.left, rect.top);
        sprite->SetSize(rect.GetWidth(), rect.GetHeight());
        sprite->SetAlpha(alpha);
        MdTween& tween = *new MdTween(1, 10);
        sprite->AddTween(std::unique_ptr<MdTween>(&tween));
        stage.AddSprite(std::move(sprite));
        return tween;
    }
    // Blue, green, red of the output pixel.
    uint32_t Pixel(int x, int y) {
        const uint8_t* p = stage.GetPicture()->GetLine(y) + 3 * x;
        return static_cast<uint32_t>(p[2]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[0]) << 16;
    }
    // The bounding box of the pixels that are not black.
    MdRect Drawn() {
        MdRect box{640, 480, -1, -1};
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (Pixel(x, y) != 0) {
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
                }
            }
        }
        return box;
    }

    MdStage stage;
};

TEST_F(CastTest, ShapesFillTheirRectangleAtTheSpriteAlpha) {
    auto shape = std::make_unique<MdCastShape>("shape", 0xAA0000FF);
    Show(std::move(shape), {10, 20, 30, 25}, 255);
    stage.Render(1, 640, 480);
    EXPECT_EQ(Pixel(10, 20), kRed) << "the top byte of the colour is not used";
    EXPECT_EQ(Drawn(), (MdRect{10, 20, 30, 25}));
    stage.GetSprite(0).SetAlpha(0);
    stage.Render(1, 640, 480);
    EXPECT_EQ(Drawn().right, -1);
}

TEST_F(CastTest, AnAngleOfNinetyTurnsTheRectangleAboutItsCentre) {
    const uint32_t colours[4] = {kRed, kBlue, kRed, kBlue};
    auto bitmap = std::make_unique<MdCastBitmap>("bitmap");
    bitmap->SetImage(Quarters(200, 100, colours));
    MdTween& tween = Show(std::move(bitmap), {100, 100, 300, 200});
    tween.SetValue<double>("angle", 0.0, 180.0);
    stage.Render(1, 640, 480); // progress 0: not turned
    EXPECT_EQ(Drawn(), (MdRect{100, 100, 300, 200}));
    tween.SetValue<double>("angle", 90.0);
    stage.Render(1, 640, 480);
    EXPECT_EQ(Drawn(), (MdRect{150, 50, 250, 250}));
    // Counter-clockwise on the screen: the left (red) half goes down.
    EXPECT_EQ(Pixel(200, 230), kRed);
    EXPECT_EQ(Pixel(200, 70), kBlue);
}

TEST_F(CastTest, ATurnedPictureOffTheStageDrawsTheSamePixelsMovedWithIt) {
    // Turned by 30 degrees its box is 224 x 187: whole on the stage about (320, 240); moved 300 pixels
    // to the left, 92 of its columns lie off the stage, which are not warped.
    const uint32_t colours[4] = {kRed, kBlue, 0x00FF00, 0xFFFFFF};
    auto bitmap = std::make_unique<MdCastBitmap>("bitmap");
    bitmap->SetImage(Quarters(200, 100, colours));
    MdTween& tween = Show(std::move(bitmap), {220, 190, 420, 290});
    tween.SetValue<double>("angle", 30.0);
    stage.Render(1, 640, 480);
    const MdRect whole = Drawn();
    ASSERT_GT(whole.left, 0);
    std::vector<uint32_t> expected;
    for (int y = 0; y < 480; ++y) {
        for (int x = 300; x < 640; ++x) {
            expected.push_back(Pixel(x, y));
        }
    }
    stage.GetSprite(0).SetPosition(-80, 190);
    stage.Render(1, 640, 480);
    EXPECT_EQ(Drawn().left, 0);
    size_t differing = 0;
    size_t at = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 340; ++x, ++at) {
            differing += Pixel(x, y) != expected[at] ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0u);
}

TEST_F(CastTest, AClipRectangleShowsThatPartScaledToTheDestination) {
    const uint32_t colours[4] = {kRed, kBlue, 0x00FF00, 0xFFFFFF};
    auto bitmap = std::make_unique<MdCastBitmap>("bitmap");
    bitmap->SetImage(Quarters(100, 100, colours));
    MdTween& tween = Show(std::move(bitmap), {0, 0, 100, 100});
    tween.SetValue<MdRect>("clip_rect", MdRect{0, 0, 50, 50});
    stage.Render(1, 640, 480);
    for (const MdPoint& at :
         {MdPoint{0, 0}, MdPoint{99, 0}, MdPoint{50, 50}, MdPoint{0, 99}, MdPoint{99, 99}}) {
        EXPECT_EQ(Pixel(at.x, at.y), kRed) << at.x << "," << at.y;
    }
    EXPECT_EQ(Drawn(), (MdRect{0, 0, 100, 100}));
}

TEST_F(CastTest, FittingToTheStageCentresBetweenOpaqueBlackBands) {
    const uint32_t white[4] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    auto bitmap = std::make_unique<MdCastBitmap>("bitmap");
    bitmap->SetImage(Quarters(720, 480, white));
    bitmap->SetFitToStage(true);
    MdCastBitmap* held = bitmap.get();
    Show(std::move(bitmap), {0, 0, 640, 480});
    stage.Render(1, 640, 480);
    EXPECT_EQ(held->GetSize(), (MdPoint{640, 480}));
    EXPECT_EQ(held->GetImage()->GetLine(0)[3], 255) << "the bands are opaque";
    EXPECT_EQ(Drawn(), (MdRect{0, 26, 640, 453}));

    TImage indexed;
    ASSERT_TRUE(indexed.Create(2, 2, TPixelFormatIndex8));
    std::memset(indexed.GetBits(), 0, indexed.GetSize());
    MdCastBitmap widened("widened");
    widened.SetImage(indexed);
    EXPECT_EQ(widened.GetImage()->GetPixelFormat(), TPixelFormatARGB32);
    EXPECT_EQ(widened.GetImage()->GetLine(1)[7], 255);
}

// Fitted at each draw: the same place as the fit, one scaling, the held picture as it was given.
TEST_F(CastTest, FittingAtEachDrawKeepsThePictureAndItsPlace) {
    const uint32_t white[4] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    auto bitmap = std::make_unique<MdCastBitmap>("bitmap");
    bitmap->SetImage(Quarters(720, 480, white));
    bitmap->SetFitToStage(true);
    bitmap->SetFitEachDraw(true);
    MdCastBitmap* held = bitmap.get();
    Show(std::move(bitmap), {0, 0, 640, 480});
    stage.Render(1, 640, 480);
    EXPECT_EQ(held->GetSize(), (MdPoint{720, 480}));
    EXPECT_EQ(Drawn(), (MdRect{0, 26, 640, 453}));
}

TEST_F(CastTest, ScaledPicturesFollowEveryChangeOfThePicture) {
    const uint32_t red[4] = {kRed, kRed, kRed, kRed};
    const uint32_t blue[4] = {kBlue, kBlue, kBlue, kBlue};
    auto bitmap = std::make_unique<MdCastBitmap>("bitmap");
    MdCastBitmap& held = *bitmap;
    held.SetImage(Quarters(10, 10, red));
    Show(std::move(bitmap), {0, 0, 40, 40});
    stage.Render(1, 640, 480);
    EXPECT_EQ(Pixel(20, 20), kRed);
    held.SetImage(Quarters(10, 10, blue));
    stage.Render(1, 640, 480);
    EXPECT_EQ(Pixel(20, 20), kBlue);
    held.AddFilter([](TImage* picture) { std::memset(picture->GetBits(), 0xFF, picture->GetSize()); }, true);
    stage.Render(1, 640, 480);
    EXPECT_EQ(Pixel(20, 20), 0xFFFFFFu) << "a filter run at once changes the held picture";
    int runs = 0;
    held.AddFilter(
        [&runs](TImage* picture) {
            ++runs;
            std::memset(picture->GetBits(), 0, picture->GetSize());
        },
        false);
    stage.Render(1, 640, 480);
    stage.Render(2, 640, 480);
    EXPECT_EQ(runs, 2) << "a listed filter runs at every draw";
    EXPECT_EQ(Pixel(20, 20), 0u);
    EXPECT_EQ(held.GetImage()->GetBits()[0], 0xFF) << "on a copy";
}

// A scaled picture is kept between draws (an opaque one at 24 bits): over a shape, at any sprite alpha,
// every draw gives the bytes of a picture scaled afresh for that draw (a listed filter makes it so).
TEST(KeptScaledPicture, DrawsAsAPictureScaledAfreshDoes) {
    const uint32_t colours[4] = {kRed, kBlue, 0x00FF00, 0x336699};
    TImage opaque = Quarters(100, 60, colours);
    TImage translucent = opaque;
    translucent.GetLine(30)[4 * 50 + 3] = 100;
    for (const TImage* picture : {&opaque, &translucent}) {
        for (const int alpha : {255, 128, 1}) {
            SCOPED_TRACE(testing::Message()
                         << (picture == &opaque ? "opaque" : "translucent") << " " << alpha);
            std::vector<uint8_t> drawn[2];
            for (int fresh = 0; fresh < 2; ++fresh) {
                MdStage stage;
                stage.SetSize(640, 480);
                stage.AddCast(std::make_unique<MdCastShape>("under", 0x2040C0));
                auto bitmap = std::make_unique<MdCastBitmap>("bitmap");
                bitmap->SetImage(*picture);
                if (fresh == 1) {
                    bitmap->AddFilter([](TImage*) {}, false);
                }
                stage.AddCast(std::move(bitmap));
                for (const char* cast : {"under", "bitmap"}) {
                    auto sprite = std::make_unique<MdSprite>(&stage, cast);
                    sprite->SetPosition(20, 30);
                    sprite->SetSize(250, 170);
                    sprite->SetAlpha(cast[0] == 'b' ? alpha : 255);
                    sprite->AddTween(std::make_unique<MdTween>(1, 10));
                    stage.AddSprite(std::move(sprite));
                }
                for (int frame = 1; frame <= 2; ++frame) {
                    stage.Render(frame, 640, 480);
                    const TImage& output = *stage.GetPicture();
                    drawn[fresh].insert(drawn[fresh].end(), output.GetBits(),
                                        output.GetBits() + output.GetSize());
                }
            }
            EXPECT_TRUE(drawn[0] == drawn[1]);
        }
    }
}

// The test program is the module here: its resource table stands in for a plug-in's.
TEST_F(CastTest, AFileBesideThePlugInWinsOverTheResource) {
    TImage small;
    small.Create(2, 2, TPixelFormatRGB24);
    std::vector<uint8_t> resource;
    ASSERT_TRUE(TImagePNG().Encode(small, resource));
    const TResourceEntry entries[] = {{"PNG", "SPOT.PNG", resource.data(), resource.size()}};
    TResource::RegisterModule(GetModuleHandle(), entries, 1);

    const std::filesystem::path folder = std::filesystem::path(std::getenv("TMPDIR")) / "plugin";
    std::filesystem::create_directories(folder);
    const std::u16string file = Os::FromNativePath((folder / "spot.png").string());
    TImage large;
    large.Create(3, 5, TPixelFormatRGB24);
    ASSERT_EQ(large.SetImage(TImagePNG(), file.c_str(), 1), 0);

    MdCastBitmap bitmap("spot");
    bitmap.Load(file.c_str());
    EXPECT_EQ(bitmap.GetSize(), (MdPoint{3, 5}));
    std::filesystem::remove(folder / "spot.png");
    bitmap.Load(file.c_str());
    EXPECT_EQ(bitmap.GetSize(), (MdPoint{2, 2}));
    EXPECT_EQ(bitmap.GetImage()->GetPixelFormat(), TPixelFormatARGB32);
    bitmap.Load((Os::FromNativePath(folder.string()) + u"/none.png").c_str());
    EXPECT_EQ(bitmap.GetImage(), nullptr);
    EXPECT_EQ(bitmap.GetSize(), (MdPoint{0, 0}));
    TResource::UnregisterModule(GetModuleHandle());
}

TEST(MultiBitmap, PicturesFollowTheTweenAndAnEmptyRangeCountsAsOne) {
    struct Case {
        int first;
        int last;
        double perPicture;
        int framesIn;
        int number;
    };
    for (const Case& c :
         {Case{1, 45, 1.0, 0, 1}, Case{1, 45, 1.0, 44, 45}, Case{1, 45, 1.0, 45, 1}, Case{1, 45, 2.0, 1, 1},
          Case{1, 45, 2.0, 2, 2}, Case{5, 5, 1.0, 7, 5}, Case{5, 3, 1.0, 7, 5},
          // The opening's line: 71 pictures one a frame wrap on the 72nd frame; 2.5 frames a picture
          // shows pictures for 2 or 3 frames; a rate of 0 or less counts as one frame a picture.
          Case{1, 71, 1.0, 70, 71}, Case{1, 71, 1.0, 71, 1}, Case{1, 71, 2.5, 4, 2}, Case{1, 71, 2.5, 5, 3},
          Case{1, 71, 0.0, 3, 4}, Case{1, 71, -2.0, 3, 4}}) {
        MdCastMultiBitmap series("flare");
        series.SetSequence(u"/p/flare_%03d.png", c.first, c.last, 0, c.perPicture);
        EXPECT_EQ(series.GetPictureNumber(c.framesIn), c.number)
            << c.first << ".." << c.last << " at " << c.framesIn;
    }
    MdCastMultiBitmap series("flare");
    series.SetSequence(u"/p/flare_%03d.png", 1, 45, 0, 1.0);
    EXPECT_EQ(series.GetFileName(7), u"/p/flare_007.png");
    // A pattern longer than a path may be is cut to 519 units.
    series.SetSequence(std::u16string(600, u'a') + u"%02d.png", 1, 2, 0, 1.0);
    EXPECT_LE(series.GetFileName(1).size(), 519u);
}

class MovieListTest : public testing::Test {
protected:
    MovieListTest() { LVideoSystemSetting::SetVideoSystemToNtscTemporary(true); }

    static std::shared_ptr<Testing::FakeAssetItem> Item(long long inFrame, long long frames) {
        auto item = std::make_shared<Testing::FakeAssetItem>(u"/m.mpg", 0, 0);
        LVideoTime in;
        in.SetFrameIndex(inFrame);
        LVideoTime out;
        out.SetFrameIndex(inFrame + frames);
        item->SetSpan(LVideoTimeSpan(in, out));
        return item;
    }
    // An item of ten frames of `picture`, written as the PNG `name` in the test's folder; null when
    // it cannot be written.
    static std::shared_ptr<Testing::FakeAssetItem> StillItem(const std::string& name, TImage picture) {
        const std::filesystem::path folder = std::filesystem::path(std::getenv("TMPDIR")) / "stills";
        std::filesystem::create_directories(folder);
        const std::u16string file = Os::FromNativePath((folder / name).string());
        if (picture.SetImage(TImagePNG(), file.c_str(), 1) != 0) {
            return nullptr;
        }
        auto item = std::make_shared<Testing::FakeAssetItem>(file.c_str(), 0, 0);
        LVideoTime out;
        out.SetFrameIndex(10);
        item->SetSpan(LVideoTimeSpan(LVideoTime(), out));
        return item;
    }
    // On a 640 x 480 stage, the cast `below` over the whole stage and the movie of `item` over `box` at
    // `alpha`, turned by `degrees` when not 0, showing the part `clip` of its stage-sized picture when
    // given; with `filtered` the movie has a filter that changes nothing (the route through the stage
    // copy).
    static void ShowMovieOver(MdStage& stage, std::unique_ptr<MdCast> below,
                              const std::shared_ptr<Testing::FakeAssetItem>& item, bool filtered, const MdRect& box,
                              int alpha, double degrees = 0.0, const MdRect* clip = nullptr) {
        stage.SetSize(640, 480);
        const std::string belowName = below->GetName();
        stage.AddCast(std::move(below));
        auto movie = std::make_unique<MdCastMovie>("movie");
        movie->SetMediaItem(item);
        if (filtered) {
            movie->AddFrameFilter([](TImage*) {});
        }
        stage.AddCast(std::move(movie));
        for (const std::string& name : {belowName, std::string("movie")}) {
            auto sprite = std::make_unique<MdSprite>(&stage, name);
            const bool isMovie = name == "movie";
            const MdRect rect = isMovie ? box : MdRect{0, 0, 640, 480};
            sprite->SetPosition(rect.left, rect.top);
            sprite->SetSize(rect.GetWidth(), rect.GetHeight());
            sprite->SetAlpha(isMovie ? alpha : 255);
            auto tween = std::make_unique<MdTween>(1, 10);
            if (isMovie && degrees != 0.0) {
                tween->SetValue<double>("angle", degrees);
            }
            if (isMovie && clip != nullptr) {
                tween->SetValue("clip_rect", *clip);
            }
            sprite->AddTween(std::move(tween));
            stage.AddSprite(std::move(sprite));
        }
    }
    // A still of `width` x `height` (Smooth's colours) in the file `name`, drawn over white as
    // ShowMovieOver draws it and rendered at 720 x 480: [0] unfiltered, [1] through the stage copy.
    // Invalid pictures when the still cannot be written.
    static std::array<TImage, 2> BothRoutes(const std::string& name, int width, int height, TPixelFormat format,
                                            const MdRect& box, int alpha, double degrees, const MdRect* clip);
};

TEST_F(MovieListTest, StillsAreDecodedOnceFittedAndTurned) {
    const uint32_t colours[4] = {kRed, kBlue, kBlue, kBlue};
    const std::shared_ptr<Testing::FakeAssetItem> item = StillItem("large.png", Quarters(800, 600, colours));
    ASSERT_TRUE(item);
    AssetItemListEx list;
    list.Add(item, 2);
    MdMovieFrameSource source;
    source.SetList(list);
    bool changed = false;
    TImage* first = source.GetFrame(1, &changed);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(changed);
    EXPECT_EQ(first->GetWidth(), 640);
    EXPECT_EQ(first->GetHeight(), 480);
    // Turned by 180 degrees: the red top-left quarter is now bottom right.
    const uint8_t* bottomRight = first->GetLine(479) + (first->GetBitCount() / 8) * 639;
    EXPECT_EQ(bottomRight[2], 255);
    EXPECT_EQ(bottomRight[0], 0);
    EXPECT_EQ(source.GetFrame(2, &changed), first);
    EXPECT_FALSE(changed) << "a still is decoded once";
    EXPECT_EQ(source.GetCachedIndex(), 0);
}

TEST_F(MovieListTest, AMovieFittedToTheStageIsScaledOnceIntoItsBoxAsTheStageCopyWouldShowIt) {
    const uint32_t colours[4] = {kRed, kBlue, 0x00FF00, 0xFFFFFF};
    const std::shared_ptr<Testing::FakeAssetItem> item = StillItem("wide.png", Quarters(720, 400, colours));
    ASSERT_TRUE(item);
    // Drawn whole into a box of 160 x 120 on the stage (180 x 120 output pixels), and the same through
    // the stage copy (a clip rectangle of the whole stage picture), each with a filter that notes the
    // width of what it is given.
    std::vector<int> widths[2];
    std::vector<uint8_t> drawn[2];
    for (int through = 0; through < 2; ++through) {
        MdStage stage;
        stage.SetSize(640, 480);
        auto movie = std::make_unique<MdCastMovie>("movie");
        movie->SetMediaItem(item);
        movie->AddFrameFilter(
            [&widths, through](TImage* picture) { widths[through].push_back(picture->GetWidth()); });
        stage.AddCast(std::move(movie));
        auto sprite = std::make_unique<MdSprite>(&stage, "movie");
        sprite->SetPosition(100, 60);
        sprite->SetSize(160, 120);
        auto tween = std::make_unique<MdTween>(1, 10);
        if (through == 1) {
            tween->SetValue<MdRect>("clip_rect", MdRect{0, 0, 640, 480});
        }
        sprite->AddTween(std::move(tween));
        stage.AddSprite(std::move(sprite));
        stage.Render(1, 720, 480);
        stage.Render(2, 720, 480);
        const TImage& picture = *stage.GetPicture();
        for (int y = 0; y < picture.GetHeight(); ++y) {
            const uint8_t* row = picture.GetLine(y);
            drawn[through].insert(drawn[through].end(), row, row + 3 * picture.GetWidth());
        }
    }
    EXPECT_EQ(widths[0], std::vector<int>{180}) << "filtered once, at the size it is drawn";
    EXPECT_EQ(widths[1], std::vector<int>{640});
    ASSERT_EQ(drawn[0].size(), drawn[1].size());
    // The same picture: equal away from the colour edges and the bands' edges, which one scaling
    // blurs less than two (some 900 bytes; bands a row off at top and bottom would add over 2000).
    size_t apart = 0;
    for (size_t i = 0; i < drawn[0].size(); ++i) {
        apart += std::abs(drawn[0][i] - drawn[1][i]) > 8 ? 1 : 0;
    }
    EXPECT_LT(apart, 2000u) << apart << " of " << drawn[0].size();
}

// A page of a menu render over a movie larger than the menu (1920 x 1080) gets pictures of the menu's
// size from the render's one copy of it, a thumbnail's half that; outside a render the movie itself.
TEST_F(MovieListTest, AMovieLargerThanTheMenuIsReadAtTheMenusSizeDuringARender) {
    auto item = std::make_shared<Testing::FakeAssetItem>(
        MediaFixtures::FixturePath16("camcorder_1080i.m2ts").c_str(), 0, 0);
    LVideoTime out;
    out.SetFrameIndex(29);
    item->SetSpan(LVideoTimeSpan(LVideoTime(), out));
    AssetItemListEx list;
    list.Add(item);
    const auto sizes = [&](int width, int height) {
        MdMovieFrameSource source;
        source.SetList(list);
        std::vector<std::pair<int, int>> seen;
        for (int frame = 1; frame <= 3; ++frame) {
            bool changed = false;
            TImage* picture = source.GetFrame(frame, &changed, width, height);
            EXPECT_TRUE(changed) << frame;
            seen.emplace_back(picture != nullptr ? picture->GetWidth() : 0, picture != nullptr ? picture->GetHeight() : 0);
        }
        return seen;
    };
    const std::filesystem::path folder = std::filesystem::path(std::getenv("TMPDIR")) / "menu-copies";
    {
        MenuMovieCopies render(folder.string(), 720, 480);
        EXPECT_EQ(sizes(0, 0), (std::vector<std::pair<int, int>>(3, {720, 405})));
        EXPECT_EQ(sizes(180, 120), (std::vector<std::pair<int, int>>(3, {360, 203})));
    }
    EXPECT_EQ(sizes(0, 0), (std::vector<std::pair<int, int>>(3, {1920, 1080})));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(MovieListTest, TheListPlaysInALoopFromItsStartPosition) {
    AssetItemListEx list;
    list.Add(Item(10, 60));
    list.Add(Item(500, 40));
    MdMovieFrameSource source;
    struct Case {
        long long start;
        int frame;
        int index;
        long long time;
    };
    for (const Case& c : {Case{0, 1, 0, 10}, Case{0, 61, 1, 500}, Case{0, 100, 1, 539}, Case{0, 101, 0, 10},
                          Case{30, 1, 0, 40}, Case{30, 31, 1, 500}, Case{30, 71, 0, 10}}) {
        LVideoTime start;
        start.SetFrameIndex(c.start);
        list.SetStartPosition(start);
        source.SetList(list);
        LVideoTime time;
        int index = -1;
        ASSERT_NE(source.FindItem(c.frame - 1, time, index), nullptr);
        EXPECT_EQ(index, c.index) << "frame " << c.frame << " from " << c.start;
        EXPECT_EQ(time.GetFrameIndex(), c.time) << "frame " << c.frame << " from " << c.start;
    }
    AssetItemListEx empty;
    empty.Add(Item(0, 0));
    source.SetList(empty);
    LVideoTime time;
    int index = -1;
    EXPECT_NE(source.FindItem(5, time, index), nullptr) << "spans of 0 frames play the first entry";
    EXPECT_EQ(time.GetFrameIndex(), 0);
    source.SetList(AssetItemListEx());
    EXPECT_EQ(source.FindItem(0, time, index), nullptr);
    EXPECT_FALSE(source.HasItems());
}

// A picture whose pixel (x, y) has the blue, green, red and alpha (when it has one) `paint` gives.
template <typename Paint>
TImage Painted(int width, int height, TPixelFormat format, Paint paint) {
    TImage picture;
    picture.Create(width, height, format);
    const int bytes = PixelBytes(picture);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<int, 4> bgra = paint(x, y);
            for (int b = 0; b < bytes; ++b) {
                picture.GetLine(y)[bytes * x + b] = static_cast<uint8_t>(bgra[b]);
            }
        }
    }
    return picture;
}

// Every pixel's bytes from its column and row: what the mosaic's blocks are checked against.
TImage Gradient(int width, int height, TPixelFormat format) {
    return Painted(width, height, format, [](int x, int y) {
        return std::array<int, 4>{(40 * x) & 255, (60 * y) & 255, 200, x < 2 ? 255 : 0};
    });
}

std::vector<uint8_t> PixelBytesAt(const TImage& picture, int x, int y) {
    const int bytes = PixelBytes(picture);
    const uint8_t* p = picture.GetLine(y) + bytes * x;
    return {p, p + bytes};
}

TEST(MosaicFilter, BlocksStartAtTheCornerAndTheLastOnesAreNarrower) {
    for (TPixelFormat format : {TPixelFormatRGB24, TPixelFormatARGB32}) {
        SCOPED_TRACE(format);
        TImage picture = Gradient(5, 3, format);
        MosaicFilter(&picture, 2);
        // Blocks: columns 0-1, 2-3 and 4; rows 0-1 and 2.
        const struct {
            int x;
            int y;
            int sameX;
            int sameY;
        } same[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {3, 1, 2, 0}, {4, 1, 4, 0}, {1, 2, 0, 2}, {3, 2, 2, 2}};
        for (const auto& c : same) {
            EXPECT_EQ(PixelBytesAt(picture, c.x, c.y), PixelBytesAt(picture, c.sameX, c.sameY)) << c.x << "," << c.y;
        }
        EXPECT_NE(PixelBytesAt(picture, 2, 0), PixelBytesAt(picture, 0, 0));
        EXPECT_NE(PixelBytesAt(picture, 4, 0), PixelBytesAt(picture, 2, 0));
        EXPECT_NE(PixelBytesAt(picture, 0, 2), PixelBytesAt(picture, 0, 0));
    }
    // Each block of a 32-bit picture keeps its own alpha.
    TImage halves = Gradient(4, 2, TPixelFormatARGB32);
    MosaicFilter(&halves, 2);
    EXPECT_EQ(PixelBytesAt(halves, 1, 1)[3], 255);
    EXPECT_EQ(PixelBytesAt(halves, 3, 1)[3], 0);
    // A block larger than both sides gives one colour; 1 and less change nothing.
    TImage whole = Gradient(5, 3, TPixelFormatRGB24);
    MosaicFilter(&whole, 8);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(PixelBytesAt(whole, x, y), PixelBytesAt(whole, 0, 0));
        }
    }
    for (int block : {1, 0, -3}) {
        TImage kept = Gradient(5, 3, TPixelFormatRGB24);
        MosaicFilter(&kept, block);
        EXPECT_EQ(PixelBytesAt(kept, 4, 2), PixelBytesAt(Gradient(5, 3, TPixelFormatRGB24), 4, 2));
    }
}

// A still is decoded once; clearing the filters makes the next draw filter it again with what is added.
TEST_F(MovieListTest, ClearedFrameFiltersRefilterAStill) {
    const uint32_t colours[4] = {kRed, kBlue, kRed, kBlue};
    const std::shared_ptr<Testing::FakeAssetItem> item = StillItem("halves.png", Quarters(640, 480, colours));
    ASSERT_TRUE(item);
    MdStage stage;
    stage.SetSize(640, 480);
    auto movie = std::make_unique<MdCastMovie>("movie");
    AssetItemListEx list;
    list.Add(item, 0);
    movie->SetMediaList(list);
    movie->AddFrameFilter(&MirrorLeftRight);
    MdCastMovie* cast = movie.get();
    stage.AddCast(std::move(movie));
    auto sprite = std::make_unique<MdSprite>(&stage, "movie");
    sprite->SetSize(640, 480);
    sprite->AddTween(std::make_unique<MdTween>(1, 10));
    stage.AddSprite(std::move(sprite));
    auto redAt = [&](int x) { return stage.GetPicture()->GetLine(240)[3 * x + 2]; };
    stage.Render(1, 0, 0);
    EXPECT_EQ(redAt(600), 255) << "mirrored";
    cast->ClearFrameFilters();
    stage.Render(2, 0, 0);
    EXPECT_EQ(redAt(40), 255) << "unfiltered";
    cast->ClearFrameFilters();
    cast->AddFrameFilter(&MirrorLeftRight);
    stage.Render(3, 0, 0);
    EXPECT_EQ(redAt(600), 255) << "filtered again";
}

// Unfiltered, the movie's box is made at 24 bits; a filter that changes nothing takes the 32-bit route:
// the same bytes either way, for pictures of both depths banded either way, at any alpha, over a
// picture below, also when the box is kept for an unchanged frame.
TEST_F(MovieListTest, AnUnfilteredMovieDrawsTheBytesOfTheFilteredRoute) {
    struct Case {
        const char* name;
        int width;
        int height;
        TPixelFormat format;
        MdRect box;
        int alpha;
    };
    for (const Case& c : {Case{"wide", 720, 400, TPixelFormatARGB32, {0, 0, 640, 480}, 255},
                          Case{"tall", 300, 460, TPixelFormatRGB24, {100, 60, 260, 180}, 128},
                          Case{"wide-faded", 700, 380, TPixelFormatRGB24, {0, 0, 640, 480}, 200},
                          Case{"whole-off-the-edge", 640, 480, TPixelFormatARGB32, {-20, 10, 620, 490}, 255}}) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<Testing::FakeAssetItem> item =
            StillItem(std::string(c.name) + ".png", Gradient(c.width, c.height, c.format));
        ASSERT_TRUE(item);
        std::vector<uint8_t> drawn[2];
        for (int route = 0; route < 2; ++route) {
            MdStage stage;
            auto below = std::make_unique<MdCastBitmap>("below");
            below->SetImage(Gradient(640, 480, TPixelFormatRGB24));
            ShowMovieOver(stage, std::move(below), item, route == 1, c.box, c.alpha);
            for (int frame = 1; frame <= 2; ++frame) {
                stage.Render(frame, 720, 480);
                const TImage& picture = *stage.GetPicture();
                for (int y = 0; y < picture.GetHeight(); ++y) {
                    const uint8_t* row = picture.GetLine(y);
                    drawn[route].insert(drawn[route].end(), row, row + 3 * picture.GetWidth());
                }
            }
        }
        ASSERT_EQ(drawn[0].size(), size_t{2} * 720 * 480 * 3);
        EXPECT_TRUE(drawn[0] == drawn[1]);
    }
}

// A picture whose colours change slowly across it, none near white: for comparing two resamplings.
TImage Smooth(int width, int height, TPixelFormat format) {
    return Painted(width, height, format, [width, height](int x, int y) {
        return std::array<int, 4>{40 + 120 * x / width, 40 + 120 * y / height,
                                  160 - 100 * (x + y) / (width + height), 255};
    });
}

// Sharp edges of a 720 x 480 24-bit render (a picture's bands and box), near which two resamplings may
// put a step half a pixel apart: 1 for the pixels within two of a pixel that differs from its right
// or lower neighbour by more than 16 in a colour.
std::vector<uint8_t> SharpEdges(const uint8_t* bits) {
    constexpr int kWidth = 720;
    constexpr int kHeight = 480;
    const auto step = [bits](int x, int y, int x2, int y2) {
        for (int b = 0; b < 3; ++b) {
            if (std::abs(bits[(y * kWidth + x) * 3 + b] - bits[(y2 * kWidth + x2) * 3 + b]) > 16) {
                return true;
            }
        }
        return false;
    };
    std::vector<uint8_t> sharp(kWidth * kHeight, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if ((x + 1 < kWidth && step(x, y, x + 1, y)) || (y + 1 < kHeight && step(x, y, x, y + 1))) {
                for (int ny = std::max(y - 2, 0); ny <= std::min(y + 2, kHeight - 1); ++ny) {
                    for (int nx = std::max(x - 2, 0); nx <= std::min(x + 2, kWidth - 1); ++nx) {
                        sharp[static_cast<size_t>(ny * kWidth + nx)] = 1;
                    }
                }
            }
        }
    }
    return sharp;
}

std::array<TImage, 2> MovieListTest::BothRoutes(const std::string& name, int width, int height, TPixelFormat format,
                                                const MdRect& box, int alpha, double degrees, const MdRect* clip) {
    std::array<TImage, 2> drawn;
    const std::shared_ptr<Testing::FakeAssetItem> item = StillItem(name, Smooth(width, height, format));
    EXPECT_TRUE(item);
    for (int route = 0; item && route < 2; ++route) {
        MdStage stage;
        ShowMovieOver(stage, std::make_unique<MdCastShape>("white", 0xFFFFFF), item, route == 1, box, alpha, degrees,
                      clip);
        stage.Render(1, 720, 480);
        TImage& picture = drawn[static_cast<size_t>(route)];
        picture = *stage.GetPicture();
        // The rows lie one after the other, as the comparisons read them.
        EXPECT_EQ(picture.GetLine(1) - picture.GetLine(0), 720 * 3);
    }
    return drawn;
}

// Turned, an unfiltered movie is resampled once, from its frame straight into the output; a filter
// that changes nothing takes the stage copy, turned and then scaled to the output. The same picture
// in the same place: its shape (bands included) lies on the same pixels to within one, and inside it
// the colours agree to within a few steps, for pictures of both depths, turned either way, at any
// alpha, with the box inside the output or reaching far past it.
TEST_F(MovieListTest, ATurnedMovieIsResampledOnceWhereTheStageCopyPutsIt) {
    struct Case {
        const char* name;
        int width;
        int height;
        TPixelFormat format;
        MdRect box;
        double degrees;
        int alpha;
    };
    for (const Case& c : {Case{"wide-30", 720, 400, TPixelFormatRGB24, {120, 90, 520, 390}, 30.0, 255},
                          Case{"tall-minus-50", 300, 460, TPixelFormatARGB32, {200, 100, 440, 380}, -50.0, 160},
                          Case{"grown-past-the-output", 720, 480, TPixelFormatRGB24, {-280, -210, 920, 690},
                               -19.35, 255}}) {
        SCOPED_TRACE(c.name);
        const std::array<TImage, 2> drawn = BothRoutes(std::string("turned-") + c.name + ".png", c.width, c.height,
                                                       c.format, c.box, c.alpha, c.degrees, nullptr);
        ASSERT_TRUE(drawn[0].IsValid() && drawn[1].IsValid());
        const uint8_t* bits[2] = {drawn[0].GetBits(), drawn[1].GetBits()};
        const auto at = [&bits](int route, int x, int y, int b) { return int{bits[route][(y * 720 + x) * 3 + b]}; };
        const std::vector<uint8_t> sharp = SharpEdges(bits[1]);
        const uint8_t* mark = sharp.data();
        // Per row, the first and last pixel the picture mostly covers; away from the sharp edges inside,
        // the largest step between the two.
        int rowsApart = 0;
        int largest = 0;
        int compared = 0;
        for (int y = 0; y < 480; ++y) {
            int ends[2][2] = {{-1, -1}, {-1, -1}};
            for (int route = 0; route < 2; ++route) {
                const uint8_t* row = bits[route] + y * 720 * 3;
                for (int x = 0; x < 720; ++x) {
                    if (std::min({row[3 * x], row[3 * x + 1], row[3 * x + 2]}) < 200) {
                        ends[route][0] = ends[route][0] < 0 ? x : ends[route][0];
                        ends[route][1] = x;
                    }
                }
            }
            rowsApart += std::abs(ends[0][0] - ends[1][0]) > 1 || std::abs(ends[0][1] - ends[1][1]) > 1 ? 1 : 0;
            for (int x = ends[1][0]; x >= 0 && x <= ends[1][1]; ++x) {
                if (mark[y * 720 + x] == 0) {
                    ++compared;
                    for (int b = 0; b < 3; ++b) {
                        largest = std::max(largest, std::abs(at(0, x, y, b) - at(1, x, y, b)));
                    }
                }
            }
        }
        EXPECT_EQ(rowsApart, 0);
        EXPECT_GT(compared, 40000);
        EXPECT_LE(largest, 6);
    }
}

// Unturned with a clip rectangle, an unfiltered movie draws that part of its stage-sized picture from
// its frame in one resampling onto the output rectangle the stage copy's part is scaled to: the same
// pixels changed and no other, and away from sharp edges the colours within a few steps, with the fit's
// bars inside the part or not, at any alpha, the box inside the output or reaching past it.
TEST_F(MovieListTest, AClippedMovieIsResampledOnceOntoThePixelsOfTheStageCopysPart) {
    struct Case {
        const char* name;
        int width;
        int height;
        TPixelFormat format;
        MdRect box;
        MdRect clip;
        int alpha;
    };
    for (const Case& c : {Case{"band", 720, 400, TPixelFormatRGB24, {-37, 101, 683, 323}, {0, 130, 640, 350}, 255},
                          Case{"column-with-bars", 300, 460, TPixelFormatARGB32, {213, 7, 371, 480}, {160, 0, 480, 480},
                               178},
                          Case{"grown-past-the-output", 720, 480, TPixelFormatRGB24, {-200, -50, 901, 611},
                               {100, 50, 300, 200}, 255}}) {
        SCOPED_TRACE(c.name);
        const std::array<TImage, 2> drawn = BothRoutes(std::string("clipped-") + c.name + ".png", c.width,
                                                       c.height, c.format, c.box, c.alpha, 0.0, &c.clip);
        ASSERT_TRUE(drawn[0].IsValid() && drawn[1].IsValid());
        const uint8_t* bits[2] = {drawn[0].GetBits(), drawn[1].GetBits()};
        const std::vector<uint8_t> sharp = SharpEdges(bits[1]);
        int apart = 0;
        int covered = 0;
        int largest = 0;
        for (int i = 0; i < 720 * 480; ++i) {
            const bool white[2] = {bits[0][3 * i] == 255 && bits[0][3 * i + 1] == 255 && bits[0][3 * i + 2] == 255,
                                   bits[1][3 * i] == 255 && bits[1][3 * i + 1] == 255 && bits[1][3 * i + 2] == 255};
            apart += white[0] != white[1] ? 1 : 0;
            covered += white[1] ? 0 : 1;
            for (int b = 0; b < 3 && sharp[static_cast<size_t>(i)] == 0; ++b) {
                largest = std::max(largest, std::abs(bits[0][3 * i + b] - bits[1][3 * i + b]));
            }
        }
        EXPECT_EQ(apart, 0);
        EXPECT_GT(covered, 40000);
        EXPECT_LE(largest, 6);
    }
}

} // namespace
} // namespace Velmora
