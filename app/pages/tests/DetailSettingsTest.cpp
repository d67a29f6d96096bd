// The detail settings on the scripted driver, on a registry of the test's own, over a core whose
// writer sub-facade lists the drives the test gives and whose structure is the real model: the page
// shown first, what each page loads and stores, the drive list with a letter no drive has, the video
// system locked by movies, the shake opening with the contents first, and Cancel storing nothing.
#include "ReelcraftPages/DlgDetailSettings.h"
#include "ReelcraftPages/DlgDetailSettingsBase.h"

#include "PagesTesting.h"
#include "PageStubs.h"

#include "ReelcraftShell/ShellNames.h"

#include "DiscLayout/ILStructDvd.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "ActionRunner/ILActionRunnerManager.h"
#include "AssetItem/ILAssetItemList.h"
#include "CoreKit/LRegistry.h"
#include "Mfc/AfxWin.h"
#include "Utility/LDriveInformationList.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LGuid.h"
#include "Utility/LMediaInfo.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LWritingSetting.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace Velmora {
namespace {

// A full path from the root of the user hive, Software included, because RegistryStore takes it as
// it stands. The keys given to LRegistry in these tests leave that first part out. SetUp empties
// this tree and ProductValues walks the same one, so a change here moves both together.
constexpr const char16_t* kProductKey = u"Software\\Kovo Corporation\\Reelcraft 2\\2.4";

// Plays the disc writer for the dialog: it offers one drive per entry of letters and notes the
// index of each SelectDrive call in order. An empty record therefore means that no drive was
// chosen, which a single remembered index could not tell from a choice of drive 0.
class FakeScribe : public Stubs::StubILDiscScribe {
public:
    // The drives differ by letter alone, so the letter is what tells two entries apart. A drive's
    // place in letters is its index: with E:, F: and G: given, G: is drive 2. Entries are added to
    // what the list already holds; nothing is cleared.
    void GetDriveList(LDriveInformationList& list, bool) override {
        for (const char16_t* letter : letters) {
            list.AddInformation(LDriveInformation(0, letter, u"Kovo", u"Writer", u"1.0", LMediaInfo(), true));
        }
    }
    void SelectDrive(uint32_t index) override { selected.push_back(index); }
    // Bare pointers, so what they point to has to outlive the fixture; the tests give string
    // literals.
    std::vector<const char16_t*> letters;
    std::vector<uint32_t> selected;
};

// The changeable flag decides whether the dialog may switch the video system; a test clears it to
// act as a project whose movies hold the system fast.
class FakeClipKeeper : public Stubs::StubILClipKeeper {
public:
    FakeClipKeeper(ILActionRunnerManager& runner, ILDvdStructManager& structure)
        : StubILClipKeeper(runner, structure) {}
    ~FakeClipKeeper() override = default;
    bool CanChangeVideoSystem() override { return changeable; }
    bool changeable = true;
};

// A core with two halves: the structure and the action runner are real objects, so first play
// settings act on the real model, while the writer and the clips are fakes that a test steers
// through their public members.
class SettingsCore : public Stubs::StubILDiscFlowKeeper {
public:
    // Members are built in the order of their declaration, whatever this list says. The clips
    // member dereferences both pointers, so structure and runner have to stay declared above it;
    // moved below, it would be given references made from uninitialised pointers.
    SettingsCore()
        : structure(CreateDvdStructManager()), runner(CreateActionRunnerManager()),
          clips(*runner, *structure) {}
    // This body runs before the members are destroyed, so clips still exists after the two objects
    // it refers to have been released. A destructor added to FakeClipKeeper must not use them.
    ~SettingsCore() override {
        runner->Release();
        structure->Release();
    }
    ILDiscScribe* GetDiscScribe() override { return &scribe; }
    ILClipKeeper& GetClipKeeper() override { return clips; }
    ILDvdStructManager& GetDvdStructManager() override { return *structure; }

    // Owned by this class: created in the constructor and given up with Release in the destructor,
    // not with delete.
    ILDvdStructManager* structure;
    ILActionRunnerManager* runner;
    FakeScribe scribe;
    FakeClipKeeper clips;
};

// Every value below the product key but the control states, as "key\name" to kind and bytes.
std::map<std::u16string, Os::RegistryValue> ProductValues() {
    std::map<std::u16string, Os::RegistryValue> values;
    auto& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
    // A worklist instead of recursion: a key is taken from the back, its values are recorded and
    // its subkeys are put on the list. The order of the walk has no effect on the result, since
    // the map sorts by name.
    std::vector<std::u16string> keys{kProductKey};
    while (!keys.empty()) {
        const std::u16string key = keys.back();
        keys.pop_back();
        std::vector<Os::RegistryValue> found;
        user.ListValues(key, found);
        for (const Os::RegistryValue& value : found) {
            // The key's path is part of the map's name, so values of the same name under two keys
            // do not overwrite one another.
            values[key + u"\\" + value.name] = value;
        }
        std::vector<std::u16string> children;
        user.ListSubKeys(key, children);
        for (const std::u16string& child : children) {
            // Skipped at whatever depth it is found, together with all that lies below it. Control
            // states may change even when a dialog is cancelled, as the page list's selection does
            // in the first test, and would make the comparison before and after Cancel fail.
            if (child != u"ControlState") {
                keys.push_back(key + u"\\" + child);
            }
        }
    }
    return values;
}

// One pass over a is enough: when the sizes are equal and each name of a is found in b, b has no
// room for a name of its own. Keys without values are not seen, because the maps hold values only.
bool SameValues(const std::map<std::u16string, Os::RegistryValue>& a,
                const std::map<std::u16string, Os::RegistryValue>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (const auto& [name, value] : a) {
        const auto other = b.find(name);
        // The kind counts as well as the bytes, so a value stored again with the same bytes but
        // another type is a difference.
        if (other == b.end() || other->second.kind != value.kind || other->second.data != value.data) {
            return false;
        }
    }
    return true;
}

// GoogleTest builds a new fixture for each test, so the drives, the recorded selections and the
// disc structure start fresh. The registry store is reached through static calls and outlives the
// fixture, which is why SetUp has to empty it.
class DetailSettingsTest : public testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test's body but still call TearDown, so
    // TearDown has to cope with a parent window that was not created.
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        // Done before a dialog can load anything: a value left by another test would pass for the
        // user's own setting, and the test of the missing video mode needs it to be absent.
        Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser).DeleteTree(kProductKey);
        ASSERT_TRUE(m_resources.Loaded());
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 40, 40, 800, 600,
                                      HWND(), HMENU()));
        m_core.scribe.letters = {u"E:", u"F:", u"G:"};
        // The second number is the letter counted from A as 0, so 4 is E, the first drive of the
        // list: the stored index and the stored letter agree. Tests of a mismatch store their own
        // pair over this one.
        LWritingSetting::SetDriveIndex(0, 4);
    }
    void TearDown() override {
        m_parent.DestroyWindow();
        // Frees the temporary wrappers that MFC makes for window handles it has no object for; a
        // CWnd pointer fetched during a test must not be used past this point.
        CWnd::DeleteTempMap();
    }
    // Has to be called before the dialog runs, so that the pages find the value when they load.
    static void General(const char16_t* name, unsigned long value) {
        LRegistry(LString(Reelcraft::kGeneralKey)).Save(LString(name), value);
    }
    static bool GeneralNumber(const char16_t* name, unsigned long& value) {
        return LRegistry(LString(Reelcraft::kGeneralKey)).Load(LString(name), value);
    }
    // Runs the dialog: `steps` while it is open (the dialog, then the script to add to), ended by
    // `end`. The dialog's answer.
    INT_PTR Run(DlgDetailSettings& dialog, const std::function<void(UiScript&)>& steps, int end) {
        INT_PTR result = 0;
        UiScript script(m_session);
        // This call only queues. The lambdas it hands over run later, from within script.Run while
        // DoModal is active, so what they capture by reference must live until Run returns.
        steps(script);
        // With an end of 0 no closing step is added, and the steps have to end the dialog
        // themselves; otherwise DoModal would not return.
        if (end != 0) {
            // The id in the low word, with a notification code and a handle of 0, is the command
            // that a press of OK or Cancel sends.
            script.Call([&dialog, end] { dialog.SendMessage(WM_COMMAND, static_cast<WPARAM>(end), 0); });
        }
        script.Run([&] { result = dialog.DoModal(); });
        return result;
    }
    static CString Title(UINT id) {
        CString title;
        title.LoadString(id);
        return title;
    }
    // Pages are found by their title text, not by their place in the list, and a page that is not
    // the current one can be asked too. The answer is null when the page or the control is not
    // there.
    static CWnd* Control(DlgDetailSettings& dialog, UINT page, int id) {
        DlgDetailSettingsBase* found = dialog.FindPage(Title(page));
        return found ? found->GetDlgItem(id) : nullptr;
    }
    // A control that cannot be found counts as unchecked, so a false answer alone does not prove
    // that the box exists.
    static bool Checked(DlgDetailSettings& dialog, UINT page, int id) {
        CWnd* control = Control(dialog, page, id);
        return control && control->SendMessage(BM_GETCHECK) == BST_CHECKED;
    }
    static void ShowPage(DlgDetailSettings& dialog, int entry) {
        // Setting the selection from code sends no LBN_SELCHANGE, so the next line sends it as the
        // list itself would: list id and code in wParam, the list's handle in lParam. Without it
        // the selection would move and the page would stay.
        dialog.GetPageList().SetCurSel(entry);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(1082, LBN_SELCHANGE),
                           static_cast<LPARAM>(dialog.GetPageList().m_hWnd.Value()));
    }
    // A click on a radio button or check box of a page, as the user makes it.
    static void Click(UiScript& script, DlgDetailSettings& dialog, UINT page, int id) {
        // The target is a function because the control does not exist yet when the click is
        // queued; it is looked up when the click is due. The tests show the page in an earlier
        // step.
        script.Click(UiTarget([&dialog, page, id] {
                         CWnd* control = Control(dialog, page, id);
                         return control ? control->m_hWnd : HWND();
                     }),
                     4, 4);
    }

    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    CWnd m_parent;
    SettingsCore m_core;
};

TEST_F(DetailSettingsTest, EachPageShowsAndTheMenuPageCanBeShownFirst) {
    // The list's kept selection names the General page (entry 0); the Menu page shows all the same.
    DlgDetailSettings dialog(&m_core, &m_parent);
    // Asked for before DoModal, so the choice has to be remembered until the pages exist.
    dialog.SelectMenuPage();
    Run(
        dialog,
        [&](UiScript& script) {
            script.Call([&] {
                EXPECT_EQ(dialog.GetCurrentPage(), dialog.FindPage(Title(50405)));
                EXPECT_EQ(dialog.GetPageList().GetCurSel(), 0);
                EXPECT_EQ(dialog.GetPageList().GetCount(), 5);
                // Pairs a place in the list with the title of the page it must open. The places do
                // not follow the title ids: entry 0 is 50408 and entry 4 is 50402.
                const struct {
                    int entry;
                    UINT title;
                    const char* name;
                } pages[] = {{0, 50408, "General"},
                             {1, 50403, "Importing"},
                             {2, 50405, "Menu"},
                             {3, 50404, "Writing"},
                             {4, 50402, "Messages"}};
                for (const auto& page : pages) {
                    ShowPage(dialog, page.entry);
                    EXPECT_EQ(dialog.GetCurrentPage(), dialog.FindPage(Title(page.title))) << page.name;
                    PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd,
                                                std::string("DlgDetailSettings-") + page.name);
                }
                // Leaves the list on an entry other than 0, so that the second dialog has
                // something to bring back that a fresh profile would not show.
                ShowPage(dialog, 3);
            });
        },
        IDCANCEL);
    // The list's selection (entry 3) is kept as 006c-043a and comes back next time.
    DlgDetailSettings again(&m_core, &m_parent);
    // SelectMenuPage is not called this time, so the page has to follow the list's kept selection.
    // The first dialog ended with Cancel, which shows that the selection is kept without OK.
    Run(
        again,
        [&](UiScript& script) {
            script.Call([&] {
                EXPECT_EQ(again.GetPageList().GetCurSel(), 3);
                EXPECT_EQ(again.GetCurrentPage(), again.FindPage(Title(50404)));
            });
        },
        IDCANCEL);
}

TEST_F(DetailSettingsTest, AnIntervalNotOfferedOpensOnTenMinutesAndAMissingVideoModeOnPal) {
    // VideoMode is left out on purpose of this preparation: SetUp has emptied the tree, so the
    // dialog finds an interval that it does not offer and no mode at all.
    General(u"ChapterInterval", 45);
    DlgDetailSettings dialog(&m_core, &m_parent);
    const INT_PTR result = Run(
        dialog,
        [&](UiScript& script) {
            script.Call([&] {
                EXPECT_TRUE(Checked(dialog, 50405, 1092));
                // The rest of the interval group: a stored 45 must not leave a second button
                // checked beside the fallback.
                for (int id = 1093; id <= 1097; ++id) {
                    EXPECT_FALSE(Checked(dialog, 50405, id)) << id;
                }
                EXPECT_FALSE(Checked(dialog, 50408, 1083));
                EXPECT_TRUE(Checked(dialog, 50408, 1084));
            });
        },
        IDOK);
    EXPECT_EQ(result, IDOK);
    unsigned long interval = 0;
    ASSERT_TRUE(GeneralNumber(u"ChapterInterval", interval));
    // OK stores what the page shows, not what it loaded: 45 went in and 10 comes out. In the same
    // way the mode that was missing before is now written as 1.
    EXPECT_EQ(interval, 10u);
    unsigned long mode = 0;
    ASSERT_TRUE(GeneralNumber(u"VideoMode", mode));
    EXPECT_EQ(mode, 1u);
}

TEST_F(DetailSettingsTest, CancelAfterChangingEveryPageLeavesTheSettingsAsTheyWere) {
    // The process's work folders exist long before the settings open (their first use records them).
    LUnique::GetInstance();
    // Taken before the dialog is even constructed, so a value stored while the settings open would
    // count as a change too.
    const auto before = ProductValues();
    DlgDetailSettings dialog(&m_core, &m_parent);
    Run(
        dialog,
        [&](UiScript& script) {
            script.Call([&] { ShowPage(dialog, 0); });
            Click(script, dialog, 50408, 1083);
            script.Call([&] {
                // The result of Control is used without a check here, so page 50408 must exist by
                // now; the first step has shown it.
                Control(dialog, 50408, 1078)->SetWindowText(u"/tmp");
                static_cast<CComboBox*>(Control(dialog, 50408, 1086))->SetCurSel(2);
                ShowPage(dialog, 1);
            });
            Click(script, dialog, 50403, 1087);
            script.Call([&] { ShowPage(dialog, 2); });
            Click(script, dialog, 50405, 1096);
            Click(script, dialog, 50405, 1157);
            Click(script, dialog, 50405, 1154);
            script.Call([&] { ShowPage(dialog, 3); });
            Click(script, dialog, 50404, 1257);
            Click(script, dialog, 50404, 1090);
            Click(script, dialog, 50404, 1238);
            script.Call([&] {
                ShowPage(dialog, 4);
                // Asked while page 4 is shown: the changes made on the other pages must survive
                // the switch, or Cancel would have nothing left to discard.
                EXPECT_TRUE(Checked(dialog, 50405, 1096));
                EXPECT_TRUE(Checked(dialog, 50404, 1090));
            });
            Click(script, dialog, 50402, 1253);
        },
        IDCANCEL);
    EXPECT_TRUE(SameValues(before, ProductValues()));
    // The combo box was moved to entry 2 above, yet the writer must not have been told of it.
    EXPECT_TRUE(m_core.scribe.selected.empty());
}

TEST_F(DetailSettingsTest, TheStoredLetterFindsItsDriveOrGetsAnEntryOfItsOwn) {
    // Usable only while the dialog is open, since it looks the combo box up among the controls of
    // the page.
    const auto comboOf = [&](DlgDetailSettings& dialog) {
        return static_cast<CComboBox*>(Control(dialog, 50408, 1086));
    };
    {
        // No stored index; the stored letter (G, 6) is the third drive: index 2 is stored at once.
        LWritingSetting::SetDriveIndex(LWritingSetting::INVALID_INDEX, 6);
        DlgDetailSettings dialog(&m_core, &m_parent);
        Run(
            dialog,
            [&](UiScript& script) {
                script.Call([&] {
                    // Read while the dialog is still open, so the index found through the letter
                    // has been stored on opening and does not wait for OK.
                    EXPECT_EQ(LWritingSetting::GetDriveIndex(), 2u);
                    EXPECT_EQ(comboOf(dialog)->GetCount(), 3);
                    EXPECT_EQ(comboOf(dialog)->GetCurSel(), 2);
                    CString entry;
                    comboOf(dialog)->GetLBText(0, entry);
                    EXPECT_EQ(entry, CString(u"(E:) Kovo Writer 1.0"));
                });
            },
            IDCANCEL);
    }
    // Each row gives the index stored beforehand, the combo entry chosen and the index the writer
    // must be told. Without a stored index the entry's place is passed on as it is, 1 as 1 and 3
    // as 3. With 1 stored, entry 3 gives 2 while entry 1 still gives 1.
    const struct {
        unsigned long storedIndex;
        int position;
        uint32_t selected;
    } cases[] = {
        {LWritingSetting::INVALID_INDEX, 1, 1},
        {LWritingSetting::INVALID_INDEX, 3, 3}, // the letter's own entry: beyond the drives, ignored
        {1, 3, 2},
        {1, 1, 1},
    };
    for (const auto& entry : cases) {
        // The letter Z is no drive's.
        LWritingSetting::SetDriveIndex(entry.storedIndex, 25);
        // The core is shared by all the rows, so the last row's selection has to go before the
        // next dialog runs.
        m_core.scribe.selected.clear();
        DlgDetailSettings dialog(&m_core, &m_parent);
        Run(
            dialog,
            [&](UiScript& script) {
                script.Call([&] {
                    // An ASSERT inside a lambda leaves that lambda only: the entry is then not
                    // chosen, but the queued OK still closes the dialog.
                    ASSERT_EQ(comboOf(dialog)->GetCount(), 4);
                    CString added;
                    comboOf(dialog)->GetLBText(3, added);
                    EXPECT_EQ(added, CString(u"(Z:)"));
                    // The three drives take entries 0 to 2, so the added letter stands at 3, and
                    // the dialog opens on it although index 1 is stored in two of the rows.
                    EXPECT_EQ(comboOf(dialog)->GetCurSel(), 3);
                    comboOf(dialog)->SetCurSel(entry.position);
                });
            },
            IDOK);
        // Comparing whole vectors also demands that SelectDrive was called once and no more.
        EXPECT_EQ(m_core.scribe.selected, std::vector<uint32_t>{entry.selected})
            << entry.storedIndex << " " << entry.position;
    }
}

TEST_F(DetailSettingsTest, MoviesKeepTheVideoSystemAndAShakeOpeningAsksAboutTheContentsFirst) {
    LVideoSystemSetting::SetVideoSystemToNtsc();
    // Set before the dialog opens; with it the click on 1084 below must be answered by a box
    // instead of a change.
    m_core.clips.changeable = false;
    // The disc opens with a shake, then its top menu.
    LFirstPlaySetting::SetFirstPlayToTopMenu();
    ILStructDvd* dvd = m_core.structure->GetStructDvd();
    // Asserted because the question at OK depends on it: without a shake at the start of the disc
    // the script would wait for a box that has no reason to come.
    ASSERT_TRUE(dvd->MakeShakeFirstPlay(LGuid(), LGuid(), nullptr, ILAssetItemList()));
    DlgDetailSettings dialog(&m_core, &m_parent);
    // A count and not a flag, because the question has to come twice: a No must not be remembered
    // as an answer for the next OK.
    int questions = 0;
    const INT_PTR result = Run(
        dialog,
        [&](UiScript& script) {
            script.Call([&] { ShowPage(dialog, 0); });
            Click(script, dialog, 50408, 1084);
            script.AnswerBox(IDOK, [](const UiBoxInfo& box) {
                EXPECT_NE(box.text.find(u"video system"), std::u16string::npos);
            });
            script.Call([&] {
                // After the box the buttons have to stand as they did before the click, with the
                // stored system checked.
                EXPECT_TRUE(Checked(dialog, 50408, 1083));
                EXPECT_FALSE(Checked(dialog, 50408, 1084));
                ShowPage(dialog, 2);
            });
            Click(script, dialog, 50405, 1158);
            // Posted, not sent: OK opens a question, and a sent message would not return until
            // that box was closed, while the script can answer the box only after this step has
            // ended.
            script.Call([&] { dialog.PostMessage(WM_COMMAND, IDOK, 0); });
            script.AnswerBox(IDNO, [&](const UiBoxInfo& box) {
                ++questions;
                EXPECT_NE(box.text.find(u"shake"), std::u16string::npos);
            });
            script.Call([&] {
                // Still open, nothing stored.
                EXPECT_TRUE(IsWindow(dialog.m_hWnd));
                unsigned long mode = 7;
                // Fails just when a mode of 1 has been stored. An absent value passes, and so does
                // the one that SetVideoSystemToNtsc may have written; the 7 is a start value that
                // cannot be taken for either result.
                EXPECT_FALSE(GeneralNumber(u"VideoMode", mode) && mode == 1);
                dialog.PostMessage(WM_COMMAND, IDOK, 0);
            });
            script.AnswerBox(IDYES, [&](const UiBoxInfo&) { ++questions; });
        },
        0);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(questions, 2);
    unsigned long topMenuStart = 0;
    ASSERT_TRUE(LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4\\DvdAttributes"))
                    .Load(LString(u"TopMenuStart"), topMenuStart));
    EXPECT_EQ(topMenuStart, 1u); // the contents first
    // Asked after an OK that did store the other pages' values, so the refused click has left no
    // trace in the setting either.
    EXPECT_TRUE(LVideoSystemSetting::IsVideoSystemNtsc());
}

} // namespace
} // namespace Velmora
