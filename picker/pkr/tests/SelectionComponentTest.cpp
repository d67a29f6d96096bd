// The exported selection component over the process's manager: the settings it takes and refuses,
// the active sources, a fresh manager after it, the chosen items and the folder of the first; the
// window rectangle fitted to the screen.
#include "PkrDrives.h"

#include "pkr/PKRContentsSelection.h"
#include "sources/PKRContentsManager.h"

#include "COM/ComBase.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

using SelectionComponentTest = PkrDrivesTest;

// Settings go in through the component and are read back from the process's manager, which shows
// that the component keeps its state there.
TEST_F(SelectionComponentTest, SettingsItTakesAndRefuses) {
    PKRContentsSelectionComponent component;
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    EXPECT_EQ(manager->GetContentsType(), 1u);
    // Type 8 is refused alone but accepted with a further bit, as in 9, which is 8 and 1. The
    // refusal must leave the old type standing.
    EXPECT_EQ(component.SetContentsType(8), PKR_E_CONTENTS_TYPE);
    EXPECT_EQ(manager->GetContentsType(), 1u) << "unchanged";
    EXPECT_EQ(component.SetContentsType(9), S_OK);
    EXPECT_EQ(manager->GetContentsType(), 9u);
    struct Case {
        const char* what;
        long result;
        long expected;
    };
    // The setters run while this array is being initialised, in row order, so all of them have
    // taken effect before the loop compares a result. Moving a row changes which value the manager
    // ends up with.
    const Case cases[] = {
        {"plural 2", component.SetPluralSelection(static_cast<PKRPluralType>(2)), E_FAIL},
        {"plural 1", component.SetPluralSelection(PKRPluralOne), S_OK},
        {"selection type 1", component.SetSelectionType(PKRSelectItemsAndFolders), S_OK},
        {"hidden files 3", component.SetHiddenFilePolicy(static_cast<PKRHiddenFilePolicy>(3)), E_FAIL},
        {"timed 4", component.SetTimedTaskPolicy(4), E_FAIL},
        {"timed 6", component.SetTimedTaskPolicy(6), S_OK},
        {"drag 0x100", component.SetDragAndDropPolicy(0x100), E_FAIL},
        {"drag 0x101", component.SetDragAndDropPolicy(0x101), S_OK},
        {"date 0", component.SetUIDateTimePolicy(0), E_FAIL},
        {"date 301", component.SetUIDateTimePolicy(301), E_FAIL},
        {"date 304", component.SetUIDateTimePolicy(304), S_OK},
        {"start folder empty", component.SetUITreePath(u""), E_FAIL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
    // The manager now holds the accepted values from the table: plural 1, drag 0x101, date 304.
    EXPECT_EQ(manager->GetPluralSelection(), 1);
    EXPECT_EQ(manager->GetDragAndDropPolicy(), 0x101u);
    EXPECT_EQ(manager->GetUIDateTimePolicy(), 304);
    EXPECT_EQ(component.IsShowWyraMediaPIMDialogNext(), 1);

    // Sources: a low bit alone, or the high bits of an id without low ones.
    const unsigned long active = component.GetActiveDataBase();
    // The id carries group bits above its low bit 0x0002, and only the low bit is cleared. A mask
    // of 0x40F00003, for example, would become 0x40F00001.
    ASSERT_EQ(component.DisableDataBase(0x40200002), S_OK);
    EXPECT_EQ(component.GetActiveDataBase(), active & ~0x0002ul);
    ASSERT_EQ(component.EnableDataBase(0x40200002), S_OK);
    EXPECT_EQ(component.GetActiveDataBase(), active);

    PKRUIProperty bag;
    bag.SetInt(100, 3);
    EXPECT_EQ(component.SetUIProperty(bag), S_OK);
    // A second, empty bag, so the 3 read from it can only have come through the component.
    PKRUIProperty back;
    EXPECT_EQ(component.GetUIProperty(back), S_OK);
    EXPECT_EQ(back.GetInt(100), 3);
}

TEST_F(SelectionComponentTest, TheChosenItemsAndTheFolderOfTheFirst) {
    {
        // The inner scope ends the component before the checks below, which need the manager that
        // follows it.
        PKRContentsSelectionComponent component;
        std::u16string folder = u"kept";
        // With nothing chosen the call fails and leaves the caller's text alone.
        EXPECT_EQ(component.GetLastSelectedUITreePath(folder), E_FAIL);
        EXPECT_EQ(folder, u"kept");
        // Items are added straight to the manager, with no window involved; the component sees
        // them because it reads the same manager.
        PKRContentsManager::GetInstance()->AddSelectedUrl(u"file:///C:/a/b.jpg");
        PKRContentsManager::GetInstance()->AddSelectedUrl(u"file:///C:/a/c.jpg");
        const std::vector<PKRContents>& chosen = component.GetSelectedContents();
        ASSERT_EQ(chosen.size(), 2u);
        std::u16string url;
        chosen[1].GetUITreePath(&url);
        EXPECT_EQ(url, u"file:///C:/a/c.jpg");
        EXPECT_EQ(component.GetLastSelectedUITreePath(folder), S_OK);
        EXPECT_EQ(folder, u"file:///C:/a/");
        // Sets a value other than the default 0, so that reading 0 after the scope proves the
        // manager is a new one.
        component.SetPluralSelection(PKRPluralOne);
    }
    // The component's end took the manager and its settings with it.
    PKRContentsSelectionWnd fresh;
    EXPECT_EQ(PKRContentsManager::GetInstance()->GetPluralSelection(), 0);
    EXPECT_TRUE(fresh.GetSelectedContents().empty());
}

TEST(PKRFitWindowRectTest, TheRectangleIsFittedToThePrimaryMonitor) {
    struct Case {
        RECT rect;
        RECT fitted;
    };
    // On 1280 by 1024, a size beyond the screen is cut first, then an overhang at the right or
    // bottom is shifted back. Row one overhangs by 620, so 900 becomes 280. Row two is cut from
    // 2000 to 1280 wide and shifted to 0. Row four is cut to 1280 but still ends at 1230, so its
    // left edge stays at -50.
    const Case cases[] = {
        {{900, 100, 1900, 700}, {280, 100, 1280, 700}},
        {{900, 0, 2900, 500}, {0, 0, 1280, 500}},
        {{100, 900, 500, 1300}, {100, 624, 500, 1024}},
        {{-50, 10, 2000, 100}, {-50, 10, 1230, 100}},
        {{10, 10, 500, 500}, {10, 10, 500, 500}},
    };
    for (const Case& c : cases) {
        // The screen size is passed in, so the result does not depend on the monitor of the
        // machine running the test.
        const RECT fitted = PKRFitWindowRect(c.rect, 1280, 1024);
        // RECT has no equality operator, so the four edges are compared one by one.
        EXPECT_TRUE(fitted.left == c.fitted.left && fitted.top == c.fitted.top && fitted.right == c.fitted.right &&
                    fitted.bottom == c.fitted.bottom)
            << c.rect.left << "," << c.rect.top << " gives " << fitted.left << "," << fitted.top << ","
            << fitted.right << "," << fitted.bottom;
    }
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

TEST_F(SelectionComponentTest, TheDialogsSourcesAndWindowSettings) {
    {
        PKRContentsSelectionDialog dialog(4);
        // The mask 0x0180 joins two source bits, 0x0080 and 0x0100; both must be off in a new
        // dialog.
        EXPECT_EQ(dialog.GetActiveDataBase() & 0x0180u, 0u) << "no DVD titles, no HD data discs";
        EXPECT_NE(dialog.GetActiveDataBase() & 0x0001u, 0u);
        EXPECT_EQ(PKRContentsManager::GetInstance()->GetContentsType(), 4u);
        ASSERT_EQ(dialog.EnableDataBase(0x40100080), S_OK);
        EXPECT_NE(dialog.GetActiveDataBase() & 0x0080u, 0u) << "until the client enables them";

        // Recognisable numbers show whether the call writes: with no position stored it reports
        // success and leaves them as they are.
        RECT kept{1, 2, 3, 4};
        EXPECT_EQ(dialog.GetLastWindowPos(&kept), S_OK);
        EXPECT_EQ(kept.right, 3) << "an empty rectangle is not copied out";
        EXPECT_EQ(dialog.GetLastWindowPos(nullptr), E_FAIL);
        EXPECT_EQ(dialog.SetWindowPos(RECT{0, 0, 0, 0}), E_FAIL);
        // This one is 40 high but has no width, which already counts as empty.
        EXPECT_EQ(dialog.SetWindowPos(RECT{10, 10, 10, 50}), E_FAIL);
        EXPECT_EQ(dialog.SetWindowPos(RECT{900, 100, 1900, 700}), S_OK);
        EXPECT_EQ(dialog.GetLastWindowPos(&kept), S_OK);
        // The position is stored as given. PKRFitWindowRect would move this left edge to 280 on a
        // screen 1280 wide.
        EXPECT_EQ(kept.left, 900);
        EXPECT_EQ(dialog.SetWindowTextW(u"Add movies"), S_OK);
        // The title comes back as a pointer that is null when none is set, so it is checked before
        // it is read. Setting a null text removes the title again.
        ASSERT_NE(dialog.GetTitle(), nullptr);
        EXPECT_EQ(*dialog.GetTitle(), u"Add movies");
        dialog.SetWindowTextW(nullptr);
        EXPECT_EQ(dialog.GetTitle(), nullptr);
        EXPECT_EQ(dialog.SetIcon(HICON()), S_OK);
        EXPECT_FALSE(dialog.GetIcon());
        dialog.SetPluralSelection(PKRPluralOne);
    }
    // The destroyed dialog's settings went with its manager.
    PKRContentsSelectionDialog next;
    // The first dialog set 1 here and used contents type 4; the defaults 0 and 1 show that neither
    // survived it.
    EXPECT_EQ(PKRContentsManager::GetInstance()->GetPluralSelection(), 0);
    EXPECT_EQ(PKRContentsManager::GetInstance()->GetContentsType(), 1u);
}

TEST_F(SelectionComponentTest, TheDvdTitleDialogOffersTheTitlesAloneAndGivesTheDisc) {
    PKRVOBSelectionDialog dialog;
    EXPECT_EQ(dialog.GetActiveDataBase(), 0x40100080u);
    // Masked to the low 16 bits, which select single sources; the group bits above them are left
    // out of the comparison.
    EXPECT_EQ(PKRContentsManager::GetInstance()->GetSourceDatabase() & 0xFFFFu, 0x0080u) << "only DVD titles";
    EXPECT_EQ(PKRContentsManager::GetInstance()->GetContentsType(), 4u);
    // The five setters from here on are refused by this dialog, while plural selection still goes
    // through.
    EXPECT_EQ(dialog.SetFilterByExtension({}), E_FAIL);
    EXPECT_EQ(dialog.SetMIMETypeFilterForOrbel({}), E_FAIL);
    EXPECT_EQ(dialog.SetSelectionType(PKRSelectItems), E_FAIL);
    EXPECT_EQ(dialog.SetInvisiblePath({}), E_FAIL);
    EXPECT_EQ(dialog.SetTimedTaskPolicy(2), E_FAIL);
    EXPECT_EQ(dialog.SetPluralSelection(PKRPluralOne), S_OK) << "the rest as the dialog's";

    // The preset text shows that the call writes even when nothing is chosen: it succeeds and
    // empties the URL, unlike GetLastSelectedUITreePath, which fails and leaves it.
    std::u16string url = u"kept";
    EXPECT_EQ(dialog.GetMediaContents().GetUITreePath(&url), S_OK);
    EXPECT_TRUE(url.empty()) << "nothing chosen: an item without a URL";
    PKRContentsManager::GetInstance()->AddSelectedUrl(u"vob:///D:/01_0000");
    EXPECT_EQ(dialog.GetMediaContents().GetUITreePath(&url), S_OK);
    EXPECT_EQ(url, u"vob:///D:/") << "the disc of the chosen title";
}

} // namespace
} // namespace Velmora
