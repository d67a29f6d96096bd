// Dialog preferences on the test's own user hive: the do-not-show-again flag of a message dialog shown
// on the scripted driver (OK and Cancel with 1154 checked), and the picker's remembered state per
// content kind.
#include "ReelcraftPages/DlgWithShowCheckBase.h"
#include "ReelcraftPages/QavePropRegistryUtils.h"

#include "PagesTesting.h"

#include "ReelcraftShell/ShellNames.h"

#include "Mfc/AfxWin.h"
#include "os/Registry.h"
#include "pkr/PKRUIProperty.h"

#include <gtest/gtest.h>

#include <optional>

namespace Velmora {
namespace {

// The number does double duty: it picks the message, and written as text it is the name of the
// flag's value, which the tests look up as "248".
constexpr int kHdvCamcorderMessage = 248;

// The key constants start below Software, while RegistryStore wants the path from the hive's root.
std::u16string UserKey(const char16_t* key) {
    return std::u16string(u"Software\\") + key;
}

// The current user's value, or none.
std::optional<Os::RegistryValue> StoredValue(const char16_t* key, const char16_t* name) {
    Os::RegistryValue value;
    if (Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser).QueryValue(UserKey(key), name, value) !=
        Os::RegistryStatus::Success) {
        return std::nullopt;
    }
    return value;
}

std::optional<uint32_t> StoredNumber(const char16_t* key, const char16_t* name) {
    const auto value = StoredValue(key, name);
    // A value of another type or length is treated like a missing one, so comparing the result
    // with a number also checks that a DWORD was stored.
    if (!value || value->kind != Os::REG_DWORD || value->data.size() != 4) {
        return std::nullopt;
    }
    // The bytes lie lowest first: 2C 01 00 00 gives 44 + 256 = 300. Each is widened to uint32_t
    // before the shift, because a byte would be promoted to a signed int and a shift by 24 could
    // reach its sign bit.
    return uint32_t(value->data[0]) | uint32_t(value->data[1]) << 8 | uint32_t(value->data[2]) << 16 |
           uint32_t(value->data[3]) << 24;
}

class DialogPreferencesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        auto& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
        // Just the two keys that these tests use are emptied; a test that stores somewhere else
        // needs a deletion of its own here.
        user.DeleteTree(UserKey(DlgWithShowCheckBase::kKey));
        user.DeleteTree(UserKey(Reelcraft::kGeneralKey));
        ASSERT_TRUE(m_resources.Loaded());
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 100, 100, 640, 480,
                                      HWND(), HMENU()));
    }
    void TearDown() override {
        m_parent.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    // Shows the message with 1154 checked and ends it with `end` (IDOK or IDCANCEL); the result.
    INT_PTR ShowChecked(int end, bool snapshot = false) {
        // ShouldShow is not consulted, so the helper opens the message without regard to a flag
        // stored earlier.
        DlgWithShowCheckBase dialog(kHdvCamcorderMessage, &m_parent);
        INT_PTR result = 0;
        UiScript script(m_session);
        script
            // A click on the box itself, as a user does.
            .Click(UiTarget([&] {
                       CWnd* check = dialog.GetDlgItem(DlgWithShowCheckBase::IDC_NOT_SHOW_AGAIN);
                       return check ? check->m_hWnd : HWND();
                   }),
                   4, 5)
            .Call([&] {
                // Checked before the dialog ends: if the click had missed the box, the Cancel case
                // would pass without having tried anything.
                EXPECT_EQ(dialog.IsDlgButtonChecked(DlgWithShowCheckBase::IDC_NOT_SHOW_AGAIN),
                          UINT(BST_CHECKED));
                if (snapshot) {
                    PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgWithShowCheckBase-248");
                }
                dialog.SendMessage(WM_COMMAND, static_cast<WPARAM>(end), 0);
            })
            .Run([&] { result = dialog.DoModal(); });
        return result;
    }

    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    CWnd m_parent;
};

TEST_F(DialogPreferencesTest, CheckedAndOkHidesTheMessageCancelStoresNothing) {
    // A fresh profile shows every message.
    EXPECT_TRUE(DlgWithShowCheckBase(kHdvCamcorderMessage, nullptr).ShouldShow());

    EXPECT_EQ(ShowChecked(IDCANCEL), IDCANCEL);
    // Cancel writes no value at all, not even 0, although the box was checked.
    EXPECT_FALSE(StoredNumber(DlgWithShowCheckBase::kKey, u"248").has_value());
    EXPECT_TRUE(DlgWithShowCheckBase(kHdvCamcorderMessage, nullptr).ShouldShow());

    EXPECT_EQ(ShowChecked(IDOK, true), IDOK);
    EXPECT_EQ(StoredNumber(DlgWithShowCheckBase::kKey, u"248"), 1u);
    EXPECT_FALSE(DlgWithShowCheckBase(kHdvCamcorderMessage, nullptr).ShouldShow());
    // Another message keeps its own flag.
    EXPECT_TRUE(DlgWithShowCheckBase(252, nullptr).ShouldShow());

    // Turned back on (as the Messages page of the settings does): 0 under "248".
    DlgWithShowCheckBase(kHdvCamcorderMessage, nullptr).SetShouldShow(true);
    // Showing again stores 0 instead of removing the value; a missing value and 0 both mean that
    // the message is shown.
    EXPECT_EQ(StoredNumber(DlgWithShowCheckBase::kKey, u"248"), 0u);
    EXPECT_TRUE(DlgWithShowCheckBase(kHdvCamcorderMessage, nullptr).ShouldShow());
}

TEST_F(DialogPreferencesTest, EachKindKeepsItsOwnLastPathAndOtherKindsNone) {
    const QavePropRegistryUtils utils;
    const struct {
        int kind;
        const char16_t* value;
        const char16_t* path;
    } kinds[] = {
        {1, u"LastPathForMovie", u"file:///home/u/Videos"},
        {2, u"LastPathForStill", u"file:///home/u/Pictures"},
        {3, u"LastPathForMusicSlideShow", u"file:///home/u/Music/show.mp3"},
        {4, u"LastPathForMusicMenu", u"file:///home/u/Music/menu.mp3"},
    };
    CString none(u"unchanged");
    for (const auto& entry : kinds) {
        // A failed load has to leave the caller's string alone, which is why it starts with a text
        // that no kind stores.
        EXPECT_FALSE(utils.LoadLastPath(entry.kind, none)) << entry.kind;
    }
    EXPECT_EQ(none, CString(u"unchanged"));
    // All four are saved before the first is read back. If two kinds shared a value, the later
    // save would overwrite the earlier path and the loop below would notice.
    for (const auto& entry : kinds) {
        utils.SaveLastPath(entry.kind, entry.path);
    }
    for (const auto& entry : kinds) {
        CString loaded;
        ASSERT_TRUE(utils.LoadLastPath(entry.kind, loaded)) << entry.kind;
        EXPECT_EQ(loaded, CString(entry.path)) << entry.kind;
        const auto stored = StoredValue(Reelcraft::kGeneralKey, entry.value);
        ASSERT_TRUE(stored.has_value()) << entry.kind;
        EXPECT_EQ(stored->kind, Os::REG_SZ);
    }

    // Kind 5 (and 0) stores nothing and finds nothing.
    std::vector<Os::RegistryValue> before;
    auto& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
    user.ListValues(UserKey(Reelcraft::kGeneralKey), before);
    utils.SaveLastPath(5, u"file:///elsewhere");
    utils.SaveLastPath(0, u"file:///elsewhere");
    std::vector<Os::RegistryValue> after;
    user.ListValues(UserKey(Reelcraft::kGeneralKey), after);
    // Equal counts show that no value was added for the kinds without a name; the contents are not
    // compared.
    EXPECT_EQ(after.size(), before.size());
    CString kept(u"kept");
    EXPECT_FALSE(utils.LoadLastPath(5, kept));
    EXPECT_EQ(kept, CString(u"kept"));
}

TEST_F(DialogPreferencesTest, MediaInformationWindowFlagHoldsTheNegatedChoice) {
    const QavePropRegistryUtils utils;
    // Nothing is stored yet, so a missing value has to read as a wish to see the window.
    EXPECT_TRUE(utils.ShouldShowPimDialog());
    utils.SetShowPimDialog(false);
    // The stored number is the opposite of the argument: false gives 1 and true gives 0. Code that
    // reads the value directly has to turn it round.
    EXPECT_EQ(StoredNumber(Reelcraft::kGeneralKey, u"bNotShowPIMDlg"), 1u);
    EXPECT_FALSE(utils.ShouldShowPimDialog());
    utils.SetShowPimDialog(true);
    EXPECT_EQ(StoredNumber(Reelcraft::kGeneralKey, u"bNotShowPIMDlg"), 0u);
    EXPECT_TRUE(utils.ShouldShowPimDialog());
}

TEST_F(DialogPreferencesTest, ViewPropertiesOfSlideShowMusicAreThoseOfMenuMusic) {
    const QavePropRegistryUtils utils;
    // CString compares with regard to case, so the capital W in the first part is fixed by this
    // test. Unlike the key constants, this path begins at the hive's root.
    EXPECT_EQ(QavePropRegistryUtils::UIPropertyPath(4),
              CString(u"SoftWare\\Kovo Corporation\\Reelcraft 2\\2.4\\General\\LastUIPropForMusic"));
    EXPECT_TRUE(QavePropRegistryUtils::UIPropertyPath(5).IsEmpty());

    // Nothing stored: the picker's own bag stays as it was.
    PKRUIProperty own;
    // Given a value first, so that a load which emptied or reset the bag before finding nothing
    // would show up.
    own.SetInt(7, 3);
    EXPECT_FALSE(utils.LoadUIProperty(4, own));
    EXPECT_EQ(own.GetInt(7), 3);

    PKRUIProperty slideShow;
    slideShow.SetInt(7, 5);
    slideShow.SetString(9, u"details");
    // Saved under kind 3 and loaded below under kind 4: the two share one stored bag, whereas
    // their last paths are kept apart.
    ASSERT_TRUE(utils.SaveUIProperty(3, slideShow));
    PKRUIProperty menu;
    ASSERT_TRUE(utils.LoadUIProperty(4, menu));
    EXPECT_EQ(menu.GetInt(7), 5);
    EXPECT_EQ(std::u16string(menu.GetString(9)), u"details");

    // Movies keep theirs apart; kind 5 has none.
    PKRUIProperty movie;
    EXPECT_FALSE(utils.LoadUIProperty(1, movie));
    // A kind whose path is empty is refused for saving as well as for loading, and the last check
    // shows that the music bag is still there afterwards.
    EXPECT_FALSE(utils.SaveUIProperty(5, slideShow));
    EXPECT_FALSE(utils.LoadUIProperty(5, movie));
    EXPECT_TRUE(StoredValue(Reelcraft::kGeneralKey, u"LastUIPropForMusic").has_value());
}

} // namespace
} // namespace Velmora
