// The motion-menu plug-in: its record, its class table, and pages drawn from menus of the real disc
// structure frame by frame.
#include "MotionMenuAll.h"
#include "PainterFixtures.h"

#include "TransitionFramework/TransitionPlugin.h"
#include "TransitionInterface/ITransitionMenu.h"
#include "TransitionInterface/TransitionKind.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/LGlyphCoordinate.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "TBaseU/TImage.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace Velmora {
namespace {

using Testing::PixelAt;

// Spelled out again instead of being taken from the plug-in's definition, so a change of the
// identifier there fails the test.
constexpr GUID kPluginId = {0xD4788DBA, 0xDC6B, 0x4C72, {0xB0, 0x85, 0x17, 0x25, 0x59, 0xA2, 0x1F, 0xDC}};

// Fills the record with 0x5A so that bytes the plug-in leaves alone can be told from those it
// writes. The size is set after the fill, which would otherwise overwrite it.
TransitionInfo HostRecord(uint32_t size) {
    TransitionInfo info;
    std::memset(&info, 0x5A, sizeof info);
    info.size = size;
    return info;
}

// Checks both sides of the size limit: 407 bytes is too short, so the record comes back untouched,
// while 408 is filled. The result differs too: the record's own address when short, null for null,
// and the address of the GUID field when filled.
void ExpectRecordFilled(GetTransitionInfoFunction getInfo) {
    TransitionInfo small = HostRecord(407);
    const TransitionInfo before = small;
    EXPECT_EQ(getInfo(&small), &small);
    EXPECT_EQ(std::memcmp(&small, &before, sizeof small), 0) << "a short record is left alone";
    EXPECT_EQ(getInfo(nullptr), nullptr);

    TransitionInfo info = HostRecord(408);
    EXPECT_EQ(getInfo(&info), &info.pluginId);
    // The definition's MenuTheme category arrives as the number 2.
    EXPECT_EQ(info.category, 2);
    EXPECT_STREQ(info.name, "MotionMenu");
    // "MotionMenu" has 10 letters and a terminator, which take indexes 0 to 10; index 11 is the
    // first that must keep the fill.
    EXPECT_EQ(static_cast<unsigned char>(info.name[11]), 0x5A) << "exactly 11 bytes of name written";
    EXPECT_EQ(info.displayName[0], 0x5A5A) << "the display name is the host's";
    EXPECT_TRUE(TransitionKind::SameGuid(info.pluginId, kPluginId));
}

// The host chooses the video system before it makes any effect object.
class MotionMenuPlugin : public ::testing::Test {
protected:
    MotionMenuPlugin() { LVideoSystemSetting::SetVideoSystemToNtscTemporary(true); }
};

TEST_F(MotionMenuPlugin, FillsItsRecordAndAnswersTheGuidField) {
    ExpectRecordFilled(&::GetTransitionInfo);
}

TEST_F(MotionMenuPlugin, TheClassTableServesTopChapterAndFreeInBothSystems) {
    GUID offByOne = TransitionKind::Top;
    // One bit off Top in the last byte, so the table has to compare the whole GUID.
    offByOne.Data4[7] ^= 1;
    struct Case {
        const GUID* kind;
        bool pal;
        bool made;
    };
    // Top, Chapter and Free have a row for each video system. The last three cases have none and
    // must give null.
    for (const Case& c : {Case{&TransitionKind::Top, false, true}, Case{&TransitionKind::Top, true, true},
                          Case{&TransitionKind::Chapter, false, true}, Case{&TransitionKind::Chapter, true, true},
                          Case{&TransitionKind::Free, false, true}, Case{&TransitionKind::Free, true, true},
                          Case{&TransitionKind::TopToChapter, false, false}, Case{&TransitionKind::Titler, true, false},
                          Case{&offByOne, false, false}}) {
        ITransition* page = ::CreateInstance(c.kind, c.pal);
        // Works in both directions: a missing page fails where one is due, and so does a page that
        // should not exist.
        ASSERT_EQ(page != nullptr, c.made) << std::hex << c.kind->Data1 << " " << c.pal;
        if (page == nullptr) {
            continue;
        }
        EXPECT_TRUE(TransitionKind::SameGuid(*page->GetKind(), *c.kind));
        EXPECT_NE(dynamic_cast<ITransitionMenu*>(page), nullptr);
        EXPECT_FALSE(page->NeedsOrderedRendering());
        // Cloned before any menu is attached or frame drawn, so the kind has to come from the page
        // itself.
        ITransition* clone = page->Clone();
        ASSERT_NE(clone, nullptr);
        EXPECT_TRUE(TransitionKind::SameGuid(*clone->GetKind(), *c.kind));
        clone->Release();
        page->Release();
    }
}

// Repeats the record check through the built library, where the other tests call the entry points
// linked into the test program. It would catch an export that is missing or misnamed.
TEST_F(MotionMenuPlugin, TheLibraryExportsBothEntryPoints) {
    void* library = dlopen(MOVING_PAGE_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto getInfo = reinterpret_cast<GetTransitionInfoFunction>(dlsym(library, GET_TRANSITION_INFO_EXPORT));
    auto create = reinterpret_cast<CreateInstanceFunction>(dlsym(library, CREATE_INSTANCE_EXPORT));
    ASSERT_NE(getInfo, nullptr);
    ASSERT_NE(create, nullptr);
    ExpectRecordFilled(getInfo);
    ITransition* page = create(&TransitionKind::Free, true);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dynamic_cast<ITransitionMenu*>(page)->GetStillFrame(), 1);
    // The page goes before dlclose, because its code, Release included, lives in the library.
    page->Release();
    dlclose(library);
}

// Gives each test its own disc structure and an NTSC Top page with no menu attached. The video
// system is set before either is made.
class MotionMenuPage : public ::testing::Test {
protected:
    MotionMenuPage() {
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        manager = CreateDvdStructManager();
        page.reset(::CreateInstance(&TransitionKind::Top, false));
        // 30000 / 1001 is the NTSC rate, about 29.97 frames a second.
        page->SetFrameRate(30000, 1001);
        menuPage = dynamic_cast<ITransitionMenu*>(page.get());
    }
    ~MotionMenuPage() override {
        // Explicit because members are destroyed only after this body: the page may still point to
        // a menu of the structure, so it must go before the manager is released.
        page.reset();
        manager->Release();
    }
    // The tests don't release the menu they get here; they release only the manager.
    ILStructMenu& AddMenu(std::shared_ptr<ILAssetItem> background) {
        return *manager->GetStructDvd()->GetTopMenuGroup()->CreateStructMenu(std::move(background), nullptr,
                                                                             Testing::Box(0, 0, 0, 0), LTextProperty());
    }

    // Pages are given back through Release, not delete.
    struct Releaser {
        void operator()(ITransition* transition) const { transition->Release(); }
    };
    ILDvdStructManager* manager = nullptr;
    std::unique_ptr<ITransition, Releaser> page;
    ITransitionMenu* menuPage = nullptr;
};

TEST_F(MotionMenuPage, ShowsTheMenuForItsDurationAsOneStageSprite) {
    ILStructMenu& menu = AddMenu(std::make_shared<Testing::PictureItem>(u"/red.png", Testing::Solid(768, 576, 255, 0, 0)));
    // This early call must not fix the length at 0: the page keeps only a length other than 0, so
    // the call after SetMenus gets the real one.
    EXPECT_EQ(page->GetLength(), 0) << "no menu yet";
    menuPage->SetMenus(&menu, nullptr);
    const int length = page->GetLength();
    EXPECT_EQ(length, menu.GetPlayLength().GetFrameIndex());
    // 400 frames are about 13.3 seconds at this rate.
    EXPECT_GT(length, 400);
    EXPECT_EQ(menuPage->GetStillFrame(), 1);

    // With a width and height of 0 the picture comes out at the stage's own size, 640 x 480.
    TImage* first = page->RenderFrameMode2(1, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 640);
    EXPECT_EQ(first->GetHeight(), 480);
    EXPECT_EQ(PixelAt(*first, 320, 240), (Testing::Rgb{255, 0, 0}));
    // The last frame of the menu, sampled close to the bottom right corner of the 72 x 48 picture,
    // so the menu has to reach the edges. One frame later the stage is black.
    EXPECT_EQ(PixelAt(*page->RenderFrameMode0(length, 72, 48), 70, 47), (Testing::Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(*page->RenderFrameMode0(length + 1, 72, 48), 36, 24), (Testing::Rgb{0, 0, 0}))
        << "the sprite's tween ends with the menu";

    ITransition* clone = page->Clone();
    EXPECT_EQ(clone->GetLength(), length);
    // SetMenus was never called on the clone, so a red pixel proves that the menu came over from
    // the page.
    EXPECT_EQ(PixelAt(*clone->RenderFrameMode0(1, 64, 48), 10, 10), (Testing::Rgb{255, 0, 0})) << "the clone has the menu";
    clone->Release();
}

// A scrolling title starts moving one frame after the frame of the 3000 ms mark (index 89): frame n
// draws the menu at index n - 1. The background picture covers the previous frame's drawing.
TEST_F(MotionMenuPage, FrameNDrawsTheMenuAtFrameIndexNMinusOne) {
    ILStructMenu& menu = AddMenu(std::make_shared<Testing::PictureItem>(u"/red.png", Testing::Solid(768, 576, 255, 0, 0)));
    LTextProperty style;
    style.SetFontColor(0x00FFFFFF);
    style.SetFontColorAlpha(255);
    style.SetFontSize(40);
    style.SetSingleByteFontFace(u"Arial");
    style.SetScrollingText(true);
    menu.GetTitle()->SetText(u"A long scrolling title for the page");
    menu.GetTitle()->SetTextProperty(style);
    menu.GetTitle()->SetCoordinate(Testing::Box(100, 100, 150, 60));
    menuPage->SetMenus(&menu, nullptr);
    // Returns a copy of the picture, so that the three frames can be compared after later renders.
    const auto frame = [&](int n) { return TImage(*page->RenderFrameMode0(n, 320, 240)); };
    const TImage one = frame(1);
    // 3000 ms at 30000 / 1001 frames a second is 89.9 frames, hence index 89. Frame 90 draws that
    // index and still matches frame 1; frame 91 draws index 90, where the title has moved. An
    // offset wrong by one in either direction would break one of the two comparisons.
    const TImage ninety = frame(90);
    const TImage ninetyOne = frame(91);
    EXPECT_EQ(std::memcmp(one.GetBits(), ninety.GetBits(), one.GetSize()), 0);
    EXPECT_NE(std::memcmp(ninety.GetBits(), ninetyOne.GetBits(), one.GetSize()), 0);
    // This point is (600, 400) on the stage, far from the title, so it shows the background.
    EXPECT_EQ(PixelAt(one, 300, 200), (Testing::Rgb{255, 0, 0}));
}

TEST_F(MotionMenuPage, WithoutAMenuOrAReadablePictureNothingBreaks) {
    // Without a menu UpdateFrame returns before it draws, and the stage stays black.
    EXPECT_EQ(PixelAt(*page->RenderFrameMode0(1, 64, 48), 32, 24), (Testing::Rgb{0, 0, 0})) << "no menu: no picture";
    ILStructMenu& menu = AddMenu(std::make_shared<Testing::PictureItem>(u"/broken.png", TImage()));
    // A second page, of kind Free for PAL, is used here. As a local it is released before the
    // fixture releases the manager that holds its menu.
    std::unique_ptr<ITransition, Releaser> broken(::CreateInstance(&TransitionKind::Free, true));
    dynamic_cast<ITransitionMenu&>(*broken).SetMenus(&menu, nullptr);
    // The expected colour is not the black of a page without a menu, so the menu was drawn even
    // though its background picture is empty.
    EXPECT_EQ(PixelAt(*broken->RenderFrameMode0(2, 64, 48), 32, 24), (Testing::Rgb{188, 190, 200}));
}

} // namespace
} // namespace Velmora
