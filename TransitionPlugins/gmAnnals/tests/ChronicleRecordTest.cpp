// The plug-in library as the effect loader sees it: its record, its class table, and what every
// page class answers of its kind, length, still frame and rendering order.
#include "ChronicleClassTable.h"
#include "ChroniclePages.h"

#include "TransitionInterface/ITransitionMenu.h"
#include "TransitionInterface/TransitionInfo.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LVideoSystemSetting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>

namespace Velmora::Chronicle {
namespace {

// The built library, loaded as the host loads it.
class LoadedPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        // RTLD_NOW resolves every symbol at once, so a missing one fails here with a message and
        // not at a later call. RTLD_LOCAL keeps the library's symbols out of the lookups of
        // others.
        m_library = dlopen(GMANNALS_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        info = reinterpret_cast<GetTransitionInfoFunction>(dlsym(m_library, GET_TRANSITION_INFO_EXPORT));
        create = reinterpret_cast<CreateInstanceFunction>(dlsym(m_library, CREATE_INSTANCE_EXPORT));
        ASSERT_NE(info, nullptr);
        ASSERT_NE(create, nullptr);
    }
    void TearDown() override {
        // TearDown runs even when an assertion in SetUp has failed, so the library may not have
        // been loaded.
        if (m_library != nullptr) {
            dlclose(m_library);
        }
    }
    GetTransitionInfoFunction info = nullptr;
    CreateInstanceFunction create = nullptr;

private:
    void* m_library = nullptr;
};

TEST_F(LoadedPlugin, TheRecordNamesTheChronicleMenuTheme) {
    TransitionInfo record{};
    // The fill byte makes any write visible, including one into a field that the plug-in is meant
    // to leave alone.
    std::memset(&record, 0x5A, sizeof record);
    // One below the smallest accepted size, to test the boundary itself. The copy is taken after
    // this is set, so the size field is compared too.
    record.size = 407;
    TransitionInfo before = record;
    info(&record);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << "a record below 408 bytes stays as it was";

    // The refused call left the fill bytes in place, so the same record serves again with only its
    // size changed.
    record.size = TransitionInfo::RECORD_SIZE;
    before = record;
    info(&record);
    EXPECT_EQ(record.category, 2);
    EXPECT_STREQ(record.name, "Chronicle");
    // The name has nine letters, so its NUL is at index 9 and index 10 is the first byte beyond
    // it.
    EXPECT_EQ(record.name[10], 0x5A) << "nothing is written after the name's NUL";
    EXPECT_EQ(std::memcmp(record.displayName, before.displayName, sizeof record.displayName), 0);
    EXPECT_EQ(LGuid(record.pluginId).GetGuidString(), u"{F3C28D09-7A69-494A-ABDA-C4D947A025DB}");
}

TEST_F(LoadedPlugin, KindsAndVideoSystemsPickTheirClasses) {
    struct Case {
        const GUID* kind;
        bool pal;
        int length; // 0: no object
    } cases[] = {
        {&TransitionKind::Top, false, 900},         {&TransitionKind::Top, true, 750},
        {&TransitionKind::TopToChapter, false, 120}, {&TransitionKind::TopToChapter, true, 120},
        {&TransitionKind::Titler, false, 0},        {&TransitionKind::Shake, true, 0},
    };
    for (const Case& c : cases) {
        ITransition* effect = create(c.kind, c.pal);
        // Titler and Shake have no row in the class table, so for them the answer must be null
        // under either video system.
        if (c.length == 0) {
            EXPECT_EQ(effect, nullptr);
            continue;
        }
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetLength(), c.length);
        EXPECT_TRUE(TransitionKind::SameGuid(*effect->GetKind(), *c.kind)) << "a PAL twin answers its NTSC kind";
        // The object's code lives in the loaded library, so it has to be released before TearDown
        // closes that.
        effect->Release();
    }
    GUID nearly = TransitionKind::Top;
    // Flipping one bit in the last byte leaves a GUID that only a comparison of all 16 bytes tells
    // from Top.
    nearly.Data4[7] ^= 1;
    EXPECT_EQ(create(&nearly, false), nullptr);
}

// Every row in table order with its class's answers.
TEST(ChronicleClassTable, NineteenRowsWithTheirLengthsAndStillFrames) {
    // A row with both flags set serves both video systems, while twins share a kind and have one
    // flag each. Twin lengths last equally long: 450 frames at about 30 a second and 375 at 25 are
    // both some 15 seconds.
    struct Row {
        const GUID* kind;
        int ntsc;
        int pal;
        int length;
        // Pages that do not override GetStillFrame answer 1, which they get from their base.
        int still;
    } const rows[] = {
        {&TransitionKind::Attack, 1, 0, 450, 1},        {&TransitionKind::Attack, 0, 1, 375, 1},
        {&TransitionKind::Top, 1, 0, 900, 31},          {&TransitionKind::Top, 0, 1, 750, 31},
        {&TransitionKind::TopToChapter, 1, 1, 120, 1},  {&TransitionKind::Chapter, 1, 0, 900, 31},
        {&TransitionKind::Chapter, 0, 1, 750, 31},      {&TransitionKind::NextChapter, 1, 1, 60, 1},
        {&TransitionKind::PreviousChapter, 1, 1, 60, 1}, {&TransitionKind::ChapterToTop, 1, 1, 120, 1},
        {&TransitionKind::PlayChapter, 1, 1, 60, 1},    {&TransitionKind::Free, 1, 0, 900, 31},
        {&TransitionKind::Free, 0, 1, 750, 31},         {&TransitionKind::TopToFree, 1, 1, 90, 1},
        {&TransitionKind::FreeToTop, 1, 1, 90, 1},      {&TransitionKind::NextFree, 1, 1, 60, 1},
        {&TransitionKind::PreviousFree, 1, 1, 60, 1},   {&TransitionKind::ChapterToFree, 1, 1, 90, 1},
        {&TransitionKind::FreeToChapter, 1, 1, 90, 1},
    };
    // This test has no fixture, so it sets the video system itself.
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    const TransitionPluginDefinition& definition = ChronicleDefinition();
    EXPECT_EQ(definition.category, TransitionCategory::MenuTheme);
    EXPECT_EQ(definition.displayName, nullptr);
    // Must stop the test on a mismatch, because the loop below runs to rowCount and would read
    // past the end of rows if the table were longer.
    ASSERT_EQ(definition.rowCount, std::size(rows));
    for (size_t i = 0; i < definition.rowCount; ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const TransitionClassEntry& entry = definition.rows[i];
        EXPECT_TRUE(TransitionKind::SameGuid(entry.kind, *rows[i].kind));
        EXPECT_EQ(entry.ntsc, rows[i].ntsc);
        EXPECT_EQ(entry.pal, rows[i].pal);
        // The factory is called directly from the table linked into the test, so neither the
        // library nor its choice by kind and video system is involved.
        ITransition* effect = entry.factory();
        ASSERT_NE(effect, nullptr);
        // Menu pages are handed out as plain ITransition, so the cast checks that each class also
        // offers the menu interface.
        auto* page = dynamic_cast<ITransitionMenu*>(effect);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(effect->GetLength(), rows[i].length);
        EXPECT_EQ(page->GetStillFrame(), rows[i].still);
        EXPECT_FALSE(effect->NeedsOrderedRendering()) << "frames render alike in any order";
        EXPECT_TRUE(TransitionKind::SameGuid(*effect->GetKind(), *rows[i].kind));
        // The clone must answer the same length as its original, and it is an object to be
        // released separately.
        ITransition* clone = effect->Clone();
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetLength(), rows[i].length);
        clone->Release();
        effect->Release();
    }
}

} // namespace
} // namespace Velmora::Chronicle
