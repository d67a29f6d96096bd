// The picture and video drawers: what is asked of the media registry, opaque and blended pictures,
// masks, unreadable pictures and the movie frames kept per item.
#include "PainterFixtures.h"

#include "Canvas.h"
#include "DrawGlyphVisitor.h"

#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/LString.h"
#include "DiscLayout/ILGlyphPicture.h"
#include "DiscLayout/ILGlyphVideo.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "Utility/LVideoSource.h"
#include "MediaEngine/TImageSkelda.h"
#include "TBaseU/TImagePNG.h"

#include <filesystem>
#include <string>

namespace Velmora::Testing {
namespace {

// The frames of a video glyph come from the image library's generator, which asks the media engine;
// referring to it keeps the engine (and its gate) loaded.
[[maybe_unused]] const auto g_engine = &TImageSkelda::IsSupported;

// Adds the video interface to the fake item. The tests give it the path of a PNG file, which the
// image library opens as a movie of one picture.
class VideoItem : public FakeAssetItem, public ILAssetItemVideo {
public:
    explicit VideoItem(const char16_t* path) : FakeAssetItem(path, 0, 1000) {}
};

// An 8-bit mask, one byte per pixel, split into a left and a right half. With an odd width the
// middle column belongs to the right: 5 columns split into 2 and 3.
TImage Grey(int width, int height, uint8_t left, uint8_t right) {
    TImage mask;
    mask.Create(width, height, TPixelFormatGray8);
    for (int y = 0; y < height; ++y) {
        uint8_t* line = mask.GetLine(y);
        for (int x = 0; x < width; ++x) {
            line[x] = x < width / 2 ? left : right;
        }
    }
    return mask;
}

std::shared_ptr<PictureItem> Mask(const TImage& mask) {
    auto item = std::make_shared<PictureItem>(u"/mask.png", mask);
    // GlyphVideoDrawer::GetFrame ignores a mask whose source info has no format, so a mask for a
    // video glyph needs this source.
    item->SetSource(std::make_unique<LPictureFormat>());
    return item;
}

using PictureDrawerTest = PainterTest;

TEST_F(PictureDrawerTest, ThumbnailsAreAskedAtTheirSizeBackgroundsAtTheirOwnTurnedByQuarters) {
    SizeCanvas();
    auto background = std::make_shared<PictureItem>(u"/bg.png", Solid(8, 6, 0, 0, 255));
    ILStructMenu& menu = AddMenu(background);
    auto thumbnail = std::make_shared<PictureItem>(u"/thumb.png", Solid(8, 6, 0, 255, 0));
    ILGlyphButton& button = AddButton(menu, Box(100, 100, 80, 60), Box(100, 100, 80, 60), Box(0, 0, 0, 0), nullptr,
                                      thumbnail);
    // One unit below and exactly at two quarter turns: 1799 / 900 = 1 and 1800 / 900 = 2, which
    // shows that the angle is cut, not rounded.
    dynamic_cast<ILGlyphPicture&>(*button.GetButtonPicture()).SetPictureRotation(1799);
    dynamic_cast<ILGlyphPicture&>(*menu.GetBackground()).SetPictureRotation(1800);
    TImage& picture = Draw(menu);
    // The item returns the same copy whatever it is asked for, so size and rotation can only be
    // checked in the recorded requests, not in the pixels.
    ASSERT_EQ(background->requests.size(), 1u);
    EXPECT_EQ(background->requests[0].options, 4);
    EXPECT_EQ(background->requests[0].rotation, 2);
    ASSERT_EQ(thumbnail->requests.size(), 1u);
    EXPECT_EQ(thumbnail->requests[0].options, 1);
    EXPECT_EQ(thumbnail->requests[0].rotation, 1);
    EXPECT_EQ(thumbnail->requests[0].width, 80);
    EXPECT_EQ(thumbnail->requests[0].height, 60);
    EXPECT_EQ(PixelAt(picture, 10, 10), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(picture, 140, 130), (Rgb{0, 255, 0})) << "the thumbnail covers the background";
    // The thumbnail spans x from 100 to 179, so 181 is background again.
    EXPECT_EQ(PixelAt(picture, 181, 130), (Rgb{0, 0, 255}));
}

TEST_F(PictureDrawerTest, ThirtyTwoBitPicturesBlendOthersCover) {
    SizeCanvas();
    // Alpha 128 of 255 leaves 127 parts of the background, and adding 127 before dividing rounds
    // to nearest. Red is (32640 + 23876 + 127) / 255 = 222, green 95 and blue 100.
    EXPECT_EQ(PixelAt(Draw(AddMenu(std::make_shared<PictureItem>(u"/half.png", Solid(4, 4, 255, 0, 0, 32, 128)))),
                      50, 50),
              (Rgb{(255 * 128 + 188 * 127 + 127) / 255, (190 * 127 + 127) / 255, (200 * 127 + 127) / 255}));
    canvas->SetMenu(nullptr);
    canvas->Invalidate(nullptr);
    canvas->Redraw();
    EXPECT_EQ(PixelAt(Draw(AddMenu(std::make_shared<PictureItem>(u"/full.png", Solid(4, 4, 255, 0, 0)))), 50, 50),
              (Rgb{255, 0, 0}));
}

TEST_F(PictureDrawerTest, AGreyMaskGivesTheThumbnailItsAlpha) {
    SizeCanvas();
    ILStructMenu& menu = AddMenu();
    // The 8 x 4 mask is stretched over the 40 x 20 glyph, five pixels per column. Its four opaque
    // columns cover x from 100 to 119 and the clear ones 120 to 139, so 105 shows the thumbnail
    // and 135 the background.
    AddButton(menu, Box(100, 100, 40, 20), Box(100, 100, 40, 20), Box(0, 0, 0, 0), nullptr,
              std::make_shared<PictureItem>(u"/thumb.png", Solid(10, 10, 255, 0, 0)), Mask(Grey(8, 4, 255, 0)));
    TImage& picture = Draw(menu);
    EXPECT_EQ(PixelAt(picture, 105, 110), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(picture, 135, 110), kBackground);
}

TEST_F(PictureDrawerTest, APictureThatCannotBeReadDrawsNothing) {
    SizeCanvas();
    // An invalid picture makes ExtractImage return null. Menu background and thumbnail share this
    // item, and the mask fails in the same way.
    auto broken = std::make_shared<PictureItem>(u"/broken.png", TImage());
    ILStructMenu& menu = AddMenu(broken);
    AddButton(menu, Box(100, 100, 40, 20), Box(100, 100, 40, 20), Box(0, 0, 0, 0), nullptr, broken,
              Mask(TImage()));
    TImage& picture = Draw(menu);
    EXPECT_EQ(PixelAt(picture, 50, 50), kBackground);
    EXPECT_EQ(PixelAt(picture, 110, 110), kBackground);
    // A request is recorded before the extraction fails, so two or more requests show that a
    // failure does not stop the next glyph from asking again.
    EXPECT_GE(broken->requests.size(), 2u);
}

class VideoDrawerTest : public PainterTest {
protected:
    // Writes the frame file before each test. The check is an EXPECT because ASSERT macros return
    // from the function, which a constructor does not allow.
    VideoDrawerTest() {
        const std::string folder = std::filesystem::temp_directory_path().string();
        path = std::u16string(folder.begin(), folder.end()) + u"/frame.png";
        // A 16:9 frame: the left eighth blue, the rest red.
        TImage frame = Solid(32, 18, 255, 0, 0);
        for (int y = 0; y < 18; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Pixels are stored blue, green, red: setting byte 0 and clearing byte 2 turns red
                // into blue. Four of 32 columns make the eighth.
                frame.GetLine(y)[3 * x] = 255;
                frame.GetLine(y)[3 * x + 2] = 0;
            }
        }
        EXPECT_EQ(frame.SetImage(TImagePNG(), path.c_str(), 1), 0);
    }

    std::u16string path;
};

TEST_F(VideoDrawerTest, AMovieIsOpenedOnceAndMovedToEachTime) {
    SizeCanvas();
    auto video = std::make_shared<VideoItem>(path.c_str());
    ILStructMenu& menu = *TopGroup().CreateStructMenu(nullptr, nullptr, video, Box(0, 0, 0, 0), style);
    // The test drives its own visitor so that it can read the open count; the video drawer and its
    // kept frame objects live as long as the visitor.
    DrawGlyphVisitor visitor(dynamic_cast<Canvas&>(*canvas));
    canvas->Invalidate(nullptr);
    // Two different times on one visitor: the first pass opens the movie, the second must find it
    // and only move it.
    for (long long frame : {0, 30}) {
        LVideoTime time;
        time.SetFrameIndex(frame);
        visitor.SetTime(time);
        static_cast<ILStructBase&>(menu).Accept(visitor);
    }
    EXPECT_EQ(visitor.GetVideoDrawer().GetOpenCount(), 1);
    // 32 columns stretched over 768 pixels make 24 each, so blue reaches from 0 to 95; x = 2 is
    // inside it and 400 well outside.
    EXPECT_EQ(PixelAt(*canvas->GetPicture(), 2, 300), (Rgb{0, 0, 255})) << "stretched to the whole glyph";
    EXPECT_EQ(PixelAt(*canvas->GetPicture(), 400, 300), (Rgb{255, 0, 0}));
}

TEST_F(VideoDrawerTest, WithAMaskAWideFrameCoversTheGlyphCroppedLeftAndRight) {
    SizeCanvas();
    manager->MakeCutList();
    ILStructCutList& title = *manager->GetCutList(manager->GetCutListCount() - 1);
    // A button whose target is a cut of this movie, and which gets no picture of its own, shows a
    // video glyph.
    title.MakeStructCutFromMedia(std::make_shared<VideoItem>(path.c_str()), nullptr, LVideoSource());
    ILStructCut* chapter = title.GetStructCut(0);
    ILStructMenu& menu = AddMenu();
    // A fully opaque mask changes no alpha, so the only visible effect is the crop. To cover 40 x
    // 30, the 32 x 18 frame is scaled by 30 / 18 to about 53.3 wide. About 6.7 pixels are lost on
    // each side, just the width of the blue strip (4 * 30 / 18).
    AddButton(menu, Box(100, 100, 40, 30), Box(100, 100, 40, 30), Box(0, 0, 0, 0), chapter, nullptr,
              Mask(Grey(4, 4, 255, 255)));
    AddButton(menu, Box(300, 100, 40, 30), Box(300, 100, 40, 30), Box(0, 0, 0, 0), chapter);
    ASSERT_NE(dynamic_cast<ILGlyphVideo*>(menu.GetButton(0)->GetButtonPicture()), nullptr);
    TImage& picture = Draw(menu);
    EXPECT_EQ(PixelAt(picture, 100, 115), (Rgb{255, 0, 0})) << "the blue left edge is cut off";
    EXPECT_EQ(PixelAt(picture, 139, 115), (Rgb{255, 0, 0}));
    // Stretched to 40 pixels, the blue strip is 4 * 40 / 32 = 5 wide and starts at the glyph's
    // left edge.
    EXPECT_EQ(PixelAt(picture, 300, 115), (Rgb{0, 0, 255})) << "without a mask the frame is stretched";
}

} // namespace
} // namespace Velmora::Testing
