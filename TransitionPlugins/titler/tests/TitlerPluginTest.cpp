// The five titler plug-ins as the effect loader sees them: records, display names, class tables,
// lengths and the pictures of their scripts.
#include "TitlerTestSupport.h"

#include "PluginLoading/PluginLibrary.h"
#include "TestSupport/ScratchFolder.h"
#include "TransitionInterface/ITransitionTitler.h"
#include "TransitionInterface/TransitionInfo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace Velmora {
namespace {

using namespace TitlerTesting;
using TestSupport::MakeScratchFolder;
using TestSupport::WriteFileBytes;

using Library = Testing::PluginLibrary;

// The directory and the name are joined without a separator, so TITLER_PLUGIN_DIR has to end in a
// slash.
std::string PluginPath(const char* name) {
    return std::string(TITLER_PLUGIN_DIR) + name + ".so";
}

struct PluginCase {
    const char* library;
    const char* name;
    const char16_t* displayName;
    GUID id;
    int length;
};

// The expected records are written out again here, so a change of name, GUID or length in a
// plug-in shows up as a failure. A new titler needs a row, which brings it into each test that
// loops over this table.
const PluginCase kPlugins[] = {
    {"tiCrossDim",
     "TitleFadeToFade",
     u"Fade-in, fade-out",
     {0x8E040C79, 0x54DD, 0x47F2, {0xB4, 0x3D, 0xCC, 0x00, 0x7F, 0x72, 0x85, 0x11}},
     135},
    {"tiScaleBounce",
     "TitleZoomInOut",
     u"Zoom in-out",
     {0xCD643734, 0x47C3, 0x4AC7, {0x96, 0x04, 0x51, 0xDB, 0x40, 0xE0, 0xA6, 0xB0}},
     125},
    {"tiScrollOn",
     "TitleRollingIn",
     u"Rolling title",
     {0x001789F0, 0x0853, 0x49D8, {0xB0, 0x2A, 0x74, 0xFA, 0xEF, 0xE6, 0x1E, 0xA8}},
     120},
    {"tiSwoop",
     "TitleFlyInFlyOut",
     u"Fly-in, fly-out",
     {0x44A282C5, 0x0A15, 0x4351, {0x8D, 0xEC, 0x59, 0x46, 0xD9, 0x98, 0x13, 0x99}},
     124},
    {"tiSwoopQuick",
     "TitleFlyInFlyOutFast",
     u"Fast fly-in, fly-out",
     {0x08852203, 0x3925, 0x4D09, {0x9F, 0xE7, 0xE7, 0x7A, 0xD9, 0xCC, 0x61, 0x0C}},
     137},
};

TEST(TitlerPlugins, RecordsClassTablesAndLengths) {
    for (const PluginCase& c : kPlugins) {
        SCOPED_TRACE(c.library);
        Library library(PluginPath(c.library));
        ASSERT_TRUE(library.IsLoaded());
        const TransitionInfo info = library.Info();
        EXPECT_EQ(info.category, 1);
        EXPECT_STREQ(info.name, c.name);
        EXPECT_EQ(std::u16string(info.displayName), c.displayName);
        EXPECT_TRUE(TransitionKind::SameGuid(info.pluginId, c.id));

        // Asked with 407, the library leaves the record blank: category 0 instead of 1 and an
        // empty name.
        const TransitionInfo small = library.Info(407);
        EXPECT_EQ(small.category, 0);
        EXPECT_EQ(small.name[0], '\0');

        // The single class-table row has to serve both standards, with the same length for each.
        for (bool pal : {false, true}) {
            ITransition* effect = library.Create(TransitionKind::Titler, pal);
            ASSERT_NE(effect, nullptr);
            EXPECT_NE(dynamic_cast<ITransitionTitler*>(effect), nullptr);
            EXPECT_EQ(effect->GetLength(), c.length);
            EXPECT_TRUE(TransitionKind::SameGuid(*effect->GetKind(), TransitionKind::Titler));
            // The effect runs code that lives in the library, so it is released while the library
            // object is still in scope.
            effect->Release();
        }
        // A kind that is not in the class table gives null, and so does a request without a kind.
        EXPECT_EQ(library.Create(TransitionKind::Shake, false), nullptr);
        EXPECT_EQ(library.CreateWithoutKind(), nullptr);
    }
}

// The display name is the first line of the text file, without its carriage return and cut to 127
// units. An empty first line counts as an empty name; only a file that cannot be read, because it
// is absent or a folder, brings back the record's own name.
TEST(TitlerPlugins, DisplayNameFileBesideTheLibrary) {
    struct Case {
        const char* label;
        const char* contents; // null: no file; "/" : a folder of that name
        std::u16string displayName;
    };
    const std::u16string longName(127, u'x');
    const Case cases[] = {
        {"crlf", "Quick title\r\nsecond line\r\n", u"Quick title"},
        {"nolf", "Whole line", u"Whole line"},
        {"empty", "\nnext", u""},
        {"none", nullptr, u"TitleFlyInFlyOutFast"},
        {"folder", "/", u"TitleFlyInFlyOutFast"},
        {"long", nullptr, longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string folder = MakeScratchFolder(std::string("titler-name-") + c.label);
        const std::string library = folder + "/tiSwoopQuick.so";
        // Each case works on its own copy of the library, because the text file is looked for
        // beside the library and under the same name.
        std::filesystem::copy_file(PluginPath("tiSwoopQuick"), library);
        const std::string text = folder + "/tiSwoopQuick.txt";
        // Tested by label first, as this case has null contents just like "none". Its 300 letters
        // are to come back as 127.
        if (std::string(c.label) == "long") {
            WriteFileBytes(text, std::string(300, 'x') + "\n");
        } else if (c.contents != nullptr && std::string(c.contents) == "/") {
            ASSERT_EQ(mkdir(text.c_str(), 0700), 0);
        } else if (c.contents != nullptr) {
            WriteFileBytes(text, c.contents);
        }
        Library loaded(library);
        ASSERT_TRUE(loaded.IsLoaded());
        EXPECT_EQ(std::u16string(loaded.Info().displayName), c.displayName);
    }
}

// A plug-in effect with white text on black and the line blend off, rendered at stage size.
class TitlerRender : public ::testing::Test {
protected:
    // Loads the named plug-in and keeps both library and effect in the fixture. An effect from an
    // earlier call must be released before, since the library it came from is replaced here.
    ITransition* Make(const char* name, const char16_t* title, const char16_t* subTitle) {
        m_library = std::make_unique<Library>(PluginPath(name));
        EXPECT_TRUE(m_library->IsLoaded());
        m_effect = m_library->Create(TransitionKind::Titler, false);
        auto* titler = dynamic_cast<ITransitionTitler*>(m_effect);
        EXPECT_NE(titler, nullptr);
        titler->SetText(title, subTitle);
        titler->SetFont(u"Arial", 60);
        titler->SetColor(0xFFFFFF);
        titler->SetLineBlend(false);
        m_effect->SetFrameRate(30000, 1001);
        return m_effect;
    }
    const TImage* Render(int frame) { return m_effect->RenderFrameMode0(frame, 640, 480); }
    // Runs before the members are destroyed, so the effect is released while its library is still
    // held.
    void TearDown() override {
        if (m_effect != nullptr) {
            m_effect->Release();
        }
    }

    std::unique_ptr<Library> m_library;
    ITransition* m_effect = nullptr;
};

TEST_F(TitlerRender, FadeToFade) {
    Make("tiCrossDim", u"TITLE", u"sub");
    EXPECT_EQ(Peak(Render(1)), 0);
    // The fade out covers frames 121 to 135. Frame 128 is 7 of its 14 steps in, so 255 has fallen
    // to 127.5, cut to 127.
    EXPECT_EQ(Peak(Render(128)), 127);
    EXPECT_EQ(Peak(Render(135)), 0);
}

// Frame 5 ends the first path step at x = 364 and frame 6 begins the second at x = 322 with
// opacity 183. Nothing is blended between two steps, which makes the jump.
TEST_F(TitlerRender, FlyInFlyOutFastJumpsBetweenFrames5And6) {
    Make("tiSwoopQuick", u"TITLE", u"");
    const Extent five = LitExtent(Render(5));
    EXPECT_NEAR(five.CentreX(), 364, 2);
    const TImage* six = Render(6);
    EXPECT_NEAR(LitExtent(six).CentreX(), 322, 2);
    EXPECT_EQ(Peak(six), 183);
}

// The three tweens last 30 + 70 + 20 = 120 frames, but the effect has 124, so no tween covers the
// last four.
TEST_F(TitlerRender, FlyInFlyOutShowsNoTextAfterFrame120) {
    Make("tiSwoop", u"TITLE", u"sub");
    EXPECT_GT(Peak(Render(60)), 200);
    for (int frame = 121; frame <= 124; ++frame) {
        EXPECT_EQ(Peak(Render(frame)), 0) << frame;
    }
}

TEST_F(TitlerRender, RollingInHoldsTheSubTitleBackUntilFrame90) {
    Make("tiScrollOn", u"", u"SUB");
    for (int frame : {1, 45, 90}) {
        EXPECT_EQ(Peak(Render(frame)), 0) << frame;
    }
    // The fade in starts at 0 on frame 91 and reaches 255 on frame 106, 15 steps later. Frame 98
    // is 7 steps in: 7 * 255 / 15 = 119.
    EXPECT_EQ(Peak(Render(98)), 119);
}

// The title's steps add up to 6 + 114 + 5 = 125 and the sub-title's to 1 + 6 + 114 + 4 = 125, so
// both reach opacity 0 on the effect's last frame.
TEST_F(TitlerRender, ZoomInOutStartsAndEndsTransparent) {
    Make("tiScaleBounce", u"TITLE", u"sub");
    EXPECT_EQ(Peak(Render(1)), 0);
    EXPECT_GT(Peak(Render(60)), 200);
    EXPECT_EQ(Peak(Render(125)), 0);
}

// With no glyphs and no readable movie only the black background is left, so the brightest pixel
// has to be 0 on the first, a middle and the last frame.
TEST_F(TitlerRender, EveryTitlerRendersEmptyTextsAndAMissingBackground) {
    for (const PluginCase& c : kPlugins) {
        SCOPED_TRACE(c.library);
        TearDown();
        Make(c.library, u"", u"");
        auto item = std::make_shared<Testing::FakeAssetItem>(u"/gone/missing.mpg", 0, 0);
        dynamic_cast<ITransitionTitler*>(m_effect)->SetBackground(item);
        for (int frame : {1, 60, c.length}) {
            EXPECT_EQ(Peak(Render(frame)), 0) << frame;
        }
        m_effect->Release();
        // Cleared so that neither the next round nor the fixture's own TearDown releases the same
        // effect twice.
        m_effect = nullptr;
    }
}

} // namespace
} // namespace Velmora
