// The control-state registry on real controls and the test's own user hive: value names, each kind
// of control saved and restored, rectangles, and what stays when a value is missing.
#include "ReelcraftShell/ControlStateRegistry.h"

#include "TBaseU/TSystemInfo.h"
#include "UiDriver/TestDriver.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

// Gives each test a hidden parent window and an empty state key in the current user's hive, so no
// test sees values another one saved.
class ControlStateTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(InitCommonControls());
        m_parent =
            CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 400, 300, HWND{}, HMENU{}, nullptr, nullptr);
        ASSERT_TRUE(IsWindow(m_parent));
        Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser).DeleteTree(Reelcraft::kControlStateKey);
    }
    void TearDown() override {
        DestroyWindow(m_parent);
        // FromHandle may have made temporary CWnd objects for the controls; they are dropped with
        // the windows they stood for.
        CWnd::DeleteTempMap();
    }
    // Makes a child control. The id matters to the tests because it becomes part of the value
    // name; the returned CWnd is not the caller's to delete and must not be kept beyond the test.
    CWnd* Control(const char16_t* className, DWORD style, int id) {
        const HWND window = CreateWindowExW(0, className, u"", WS_CHILD | style, 10, 10, 200, 120, m_parent,
                                            HMENU(static_cast<uint32_t>(id)), nullptr, nullptr);
        EXPECT_TRUE(IsWindow(window));
        return CWnd::FromHandle(window);
    }
    // True only for a REG_DWORD of four bytes, so a value saved as another type fails the check as
    // well.
    static bool Stored(const char16_t* name) {
        TRegistry registry;
        return registry.Open(TRegistry::Root::CurrentUser, Reelcraft::kControlStateKey, false) &&
               registry.FindItem(name, Os::REG_DWORD, 4);
    }

    UiTestSession m_session;
    HWND m_parent{};
};

TEST_F(ControlStateTest, ValueNamesCarryTheDialogAndTheControlsOwnId) {
    const ControlStateRegistry states(0x6A);
    // Both ids are written in lower-case hex, padded to four digits, and the index to two. Padding
    // is only a minimum: 0x1234A keeps all its five digits below.
    EXPECT_EQ(states.MakeValueName(0x3E9), CString(u"006a-03e9"));
    EXPECT_EQ(states.MakeValueName(0x3E9, 3), CString(u"006a-03e9-03"));
    EXPECT_EQ(ControlStateRegistry(0x1234A).MakeValueName(0xFFFF, 0x1F), CString(u"1234a-ffff-1f"));
    CWnd* button = Control(u"Button", BS_AUTOCHECKBOX, 0x3E9);
    button->SendMessage(BM_SETCHECK, BST_CHECKED);
    ASSERT_TRUE(states.SaveCheck(button));
    EXPECT_TRUE(Stored(u"006a-03e9"));
    ASSERT_TRUE(states.SaveIndexedValue(button, 3, 5));
    EXPECT_TRUE(Stored(u"006a-03e9-03"));
    // A null control touches nothing.
    EXPECT_FALSE(states.SaveCheck(nullptr));
    EXPECT_FALSE(states.RestoreCheck(nullptr));
    EXPECT_FALSE(states.SaveSliderPos(nullptr));
    bool flag = false;
    EXPECT_FALSE(states.RestoreIndexedFlag(nullptr, 3, flag));
}

TEST_F(ControlStateTest, EachControlComesBackAsItWasLeft) {
    const ControlStateRegistry states(0x6A);
    CWnd* button = Control(u"Button", BS_AUTOCHECKBOX, 1001);
    CWnd* list = Control(u"ListBox", LBS_NOTIFY, 1002);
    CWnd* combo = Control(u"ComboBox", CBS_DROPDOWN | CBS_HASSTRINGS, 1003);
    CWnd* slider = Control(TRACKBAR_CLASSW, 0, 1004);
    for (const char16_t* text : {u"Low", u"Standard", u"High"}) {
        list->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // The range has to take in 37, the position saved below; a trackbar would pull a position
    // outside it back to the nearest end.
    slider->SendMessage(TBM_SETRANGE, FALSE, MAKELPARAM(0, 50));
    // Nothing stored yet: nothing changes.
    EXPECT_FALSE(states.RestoreCheck(button));
    EXPECT_FALSE(states.RestoreListSelection(list));
    EXPECT_FALSE(states.RestoreComboText(combo));
    EXPECT_FALSE(states.RestoreSliderPos(slider));

    // Four states that differ from those set before the restore, so each check after it can pass
    // only if the stored value really came back.
    button->SendMessage(BM_SETCHECK, BST_CHECKED);
    list->SendMessage(LB_SETCURSEL, 2);
    combo->SendMessage(CB_SETCURSEL, 1);
    slider->SendMessage(TBM_SETPOS, TRUE, 37);
    ASSERT_TRUE(states.SaveCheck(button));
    ASSERT_TRUE(states.SaveListSelection(list));
    ASSERT_TRUE(states.SaveComboText(combo));
    ASSERT_TRUE(states.SaveSliderPos(slider));

    // Moves every control away from what was saved.
    button->SendMessage(BM_SETCHECK, BST_UNCHECKED);
    list->SendMessage(LB_SETCURSEL, 0);
    combo->SendMessage(CB_SETCURSEL, 0);
    slider->SendMessage(TBM_SETPOS, TRUE, 3);
    EXPECT_TRUE(states.RestoreCheck(button));
    EXPECT_TRUE(states.RestoreListSelection(list));
    EXPECT_TRUE(states.RestoreComboText(combo));
    EXPECT_TRUE(states.RestoreSliderPos(slider));
    EXPECT_EQ(button->SendMessage(BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(list->SendMessage(LB_GETCURSEL), 2);
    EXPECT_EQ(combo->SendMessage(CB_GETCURSEL), 1);
    EXPECT_EQ(slider->SendMessage(TBM_GETPOS), 37);

    // Nothing selected is remembered as -1 and restores to no selection.
    list->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(-1));
    ASSERT_TRUE(states.SaveListSelection(list));
    // A real selection in between, so that -1 afterwards comes from the restore.
    list->SendMessage(LB_SETCURSEL, 1);
    EXPECT_TRUE(states.RestoreListSelection(list));
    EXPECT_EQ(list->SendMessage(LB_GETCURSEL), -1);

    // A typed text that is no item: saved from the edit field, and back in it.
    combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1));
    combo->SetWindowText(u"Custom 720");
    ASSERT_TRUE(states.SaveComboText(combo));
    // Puts "High" into the edit field, so the typed text can only return from the registry.
    combo->SendMessage(CB_SETCURSEL, 2);
    EXPECT_TRUE(states.RestoreComboText(combo));
    CString text;
    combo->GetWindowText(text);
    EXPECT_EQ(text, CString(u"Custom 720"));

    // Indexed numbers and flags.
    bool flag = true;
    uint32_t value = 9;
    // Nothing is stored under index 1 yet, so the call fails and leaves the caller's flag at true.
    EXPECT_FALSE(states.RestoreIndexedFlag(button, 1, flag));
    EXPECT_TRUE(flag);
    ASSERT_TRUE(states.SaveIndexedValue(button, 1, 0));
    // Only the top bit is set: the flag must come out true for any non-zero number, not just for 1
    // or an odd one, and the number must keep all 32 bits.
    ASSERT_TRUE(states.SaveIndexedValue(button, 2, 0x80000000u));
    EXPECT_TRUE(states.RestoreIndexedFlag(button, 1, flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(states.RestoreIndexedFlag(button, 2, flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(states.RestoreIndexedValue(button, 2, value));
    EXPECT_EQ(value, 0x80000000u);
    // Another dialog's values are its own.
    EXPECT_FALSE(ControlStateRegistry(0x6B).RestoreCheck(button));
}

// Puts a checked state under the very name that dialog 0x6A and control 0x3E9 use, but in the
// local machine's hive. The restore has to fail and leave the box unchecked, with no fallback from
// the user's hive to this one.
TEST_F(ControlStateTest, TheMachineWideBranchIsNeverRead) {
    Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                              Os::RegistryStore::Access::ReadWrite);
    ASSERT_EQ(machine.CreateKey(Reelcraft::kControlStateKey), Os::RegistryStatus::Success);
    const uint32_t checked = BST_CHECKED;
    ASSERT_EQ(
        machine.SetValue(Reelcraft::kControlStateKey, u"006a-03e9", Os::REG_DWORD, &checked, sizeof checked),
        Os::RegistryStatus::Success);
    CWnd* button = Control(u"Button", BS_AUTOCHECKBOX, 0x3E9);
    EXPECT_FALSE(ControlStateRegistry(0x6A).RestoreCheck(button));
    EXPECT_EQ(button->SendMessage(BM_GETCHECK), BST_UNCHECKED);
    // SetUp clears only the current user's key, so this one has to be removed here.
    machine.DeleteTree(Reelcraft::kControlStateKey);
}

TEST_F(ControlStateTest, ARectangleLoadsOnlyWhenAllFourSidesExist) {
    const ControlStateRegistry states(0x6A);
    // The negative left side shows that the sign survives being stored as an unsigned DWORD.
    ASSERT_TRUE(states.SaveRect(u"Pick", RECT{-20, 10, 640, 480}));
    for (const char16_t* side : {u"Pick-left", u"Pick-top", u"Pick-right", u"Pick-bottom"}) {
        EXPECT_TRUE(Stored(side));
    }
    RECT rect{1, 2, 3, 4};
    ASSERT_TRUE(states.LoadRect(u"Pick", rect));
    EXPECT_EQ(rect.left, -20);
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(rect.right, 640);
    EXPECT_EQ(rect.bottom, 480);

    // Removes one side and leaves the other three in place, to show that a partly stored rectangle
    // is not used.
    Os::RegistryKey key;
    ASSERT_EQ(Os::RegistryKey::Open(Os::RegistryHive::CurrentUser, Reelcraft::kControlStateKey, key),
              Os::RegistryStatus::Success);
    ASSERT_EQ(key.DeleteValue(u"Pick-bottom"), Os::RegistryStatus::Success);
    rect = RECT{1, 2, 3, 4};
    EXPECT_FALSE(states.LoadRect(u"Pick", rect));
    // Left is still stored as -20, yet the caller's 1 remains: the rectangle is changed only once
    // all four sides have been read.
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.bottom, 4);
    // A side of another kind counts as missing.
    ASSERT_EQ(key.SetString(u"Pick-bottom", u"480"), Os::RegistryStatus::Success);
    EXPECT_FALSE(states.LoadRect(u"Pick", rect));
    // Right is still stored as 640, but the caller keeps its 3.
    EXPECT_EQ(rect.right, 3);
}

} // namespace
} // namespace Velmora
