// The source trees over the process's contents manager with a catalogue source of the test's for every
// scheme (properties per URL): selection by URL and by click, the hand-over (4031), the camera folders'
// rows, the media servers' rows, styles, disabled rows, the lost-server box and the notice, the video
// groups with their separators and items, and pictures of each tree filled.
#include "Resources/ResourceModule.h"
#include "controls/PKRColorScheme.h"
#include "controls/PKRResourceScope.h"
#include "controls/UISourceTreeCtrl.h"
#include "sources/PKRContentsManager.h"

#include "MessageLogWindow.h"
#include "RecordingSource.h"
#include "PkrSourcePage.h"
#include "ScrollTestSupport.h"

#include "CommonControls/Dialogs.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace Velmora;

namespace {

using Heard = PkrControlsTest::LoggedMessage;

// Every URL's properties, as the test writes them; shared by the sources of every scheme.
std::map<std::u16string, PKRPropertySet>& Catalogue() {
    // A local static is built once per process, so entries outlive the test that wrote them; SetUp
    // clears the map for that reason. Keys compare exactly, so a URL differing only in case is not
    // found here.
    static std::map<std::u16string, PKRPropertySet> catalogue;
    return catalogue;
}

// Holds no state of its own and reads the catalogue at call time. A Put made after the tree is
// filled therefore shows up the next time a property is asked for, whichever scheme's source is
// asked.
class CatalogueSource : public EmptySource {
public:
    HRESULT GetProperties(PKRPropertySet* set, const char16_t* url) override {
        // A null URL is looked up as an empty one, because building the string key from a null
        // pointer is undefined behaviour.
        const auto found = Catalogue().find(url ? url : u"");
        if (!set || found == Catalogue().end()) {
            return E_FAIL;
        }
        *set = found->second;
        return S_OK;
    }
    HRESULT GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) override {
        const auto found = Catalogue().find(url ? url : u"");
        // A missing URL and a missing property both end as a null value here, so the caller gets
        // E_FAIL for either and `text` keeps what it held.
        const char16_t* value = found == Catalogue().end() ? nullptr : found->second.GetValueAsText(id);
        if (!text || !value) {
            return E_FAIL;
        }
        *text = value;
        return S_OK;
    }
};

// A folder (class "103"), a file ("400") or a container of the other kind ("204") of `name`.
void Put(const std::u16string& url, const std::u16string& name, const char16_t* classCode = u"103") {
    // Starts from an empty set and replaces the whole entry, so a second Put on a URL drops
    // whatever was added to it since. Extra properties such as a server's type or disabled flag
    // have to be set after the Put.
    PKRPropertySet set;
    set.SetString(-3, name);
    set.SetString(-2, classCode);
    Catalogue()[url] = set;
}

// Keeps one tree, its logging parent and the makers for the process's contents manager. A test
// calls Manager first and then Make, which creates and populates the tree; afterwards it changes
// the catalogue and passes notifications to the tree by hand.
class PkrSourceTreesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body but not TearDown, which is one reason TearDown
        // checks the tree and the parent before touching them.
        ASSERT_NE(PKRGetResourceModule(), nullptr);
        Catalogue().clear();
        m_makers.camera = MakeCatalogue;
        m_makers.recordings = MakeCatalogue;
        m_makers.recorder = MakeCatalogue;
        m_makers.networkRecorder = MakeCatalogue;
        m_makers.mediaServer = MakeCatalogue;
        // The address of a fixture member is handed over, so TearDown replaces it with null before
        // the fixture is destroyed.
        PKRContentsManager::UseSourceMakers(&m_makers);
    }
    void TearDown() override {
        // The order runs from the inside out: the tree goes while its parent window still exists,
        // then the parent, and the manager only when no tree is left.
        if (m_tree) {
            m_tree->DestroyWindow();
            m_tree.reset();
        }
        if (m_parent) {
            // Detaching first means the CWnd no longer holds the handle when the window is
            // destroyed.
            m_parentWnd.Detach();
            DestroyWindow(m_parent);
        }
        PKRContentsManager::ReleaseInstance();
        PKRContentsManager::UseSourceMakers(nullptr);
    }
    static std::unique_ptr<PKRContentsSource> MakeCatalogue(uint32_t) {
        return std::make_unique<CatalogueSource>();
    }

    // The process's manager with the sources of `groups` (the high mask bits) and `singles`.
    PKRContentsManager* Manager(uint32_t groups, uint32_t singles) {
        PKRContentsManager* manager = PKRContentsManager::GetInstance();
        manager->SetContentsType(0x7);
        // Both masks together decide which groups a tree lists. For the video tree, 0x60000000
        // with 0x0070 gives three groups, while 0x40000000 with 0x0040 gives the media center
        // group alone.
        manager->EnableDataBases(groups);
        manager->EnableDataBases(singles);
        manager->Start();
        manager->BuildTree();
        return manager;
    }
    // Creates the window before populating it, and leaves the tree in `m_tree`, so the returned
    // reference is good until TearDown. Tests that only need TopKinds can ignore the result.
    template <class Tree> Tree& Make(DWORD style) {
        m_parent = PkrControlsTest::MakeMessageLogWindow(
            {UITreeCtrl::kSelectionMessage, UISourceTreeCtrl::kUrlChangedMessage}, RECT{0, 0, 240, 260});
        m_parentWnd.Attach(m_parent);
        auto tree = std::make_unique<Tree>();
        // Taken before the move, since `m_tree` keeps the tree as its base class and the caller
        // needs the concrete type.
        Tree& made = *tree;
        EXPECT_TRUE(tree->Create(RECT{0, 0, 220, 240}, &m_parentWnd, 9, style));
        m_tree = std::move(tree);
        made.Populate(0);
        return made;
    }
    // Pumps first so that posted messages have arrived, then swaps the shared log with an empty
    // one. Each call thus returns only what came since the last, and a bare `Log();` discards what
    // earlier steps caused.
    std::vector<Heard> Log() {
        UiTestSession::Pump();
        std::vector<Heard> heard;
        heard.swap(PkrControlsTest::MessageLog());
        return heard;
    }
    std::vector<int> TopKinds() {
        std::vector<int> kinds;
        // Follows siblings only, so the result has the groups and separators in display order and
        // none of their children.
        for (UITreeNode* node = m_tree->GetFirstTopNode(); node; node = m_tree->GetNextSibling(node)) {
            kinds.push_back(node->GetKind());
        }
        return kinds;
    }

    // Members are destroyed in reverse order, so the session, declared first, outlasts the
    // resource scope, the windows and the tree.
    UiTestSession m_session;
    PKRResourceScope m_scope;
    PKRSourceMakers m_makers;
    HWND m_parent{};
    CWnd m_parentWnd;
    std::unique_ptr<UISourceTreeCtrl> m_tree;
};

TEST_F(PkrSourceTreesTest, CameraFoldersFollowTheirRecords) {
    Manager(0x40000000, 0x0002);
    auto& tree = Make<UITreeCtrlPeripheral>(UITreeCtrl::kDefaultStyle);
    Put(u"dcf:///D:/DCIM/", u"Card (D:)");
    Put(u"dcf:///E:/DCIM/", u"Camera (E:)");
    Put(u"dcf:///E:/DCIM/a.jpg", u"a.jpg", u"400");
    // Three URLs but two rows expected: the picture has class "400", while both cards have the
    // folder class "103".
    const std::list<std::u16string> cards{u"dcf:///D:/DCIM/", u"dcf:///E:/DCIM/", u"dcf:///E:/DCIM/a.jpg"};
    EXPECT_TRUE(tree.OnContentsChanged(cards, u"dcf:///", PKRNotification(1)));
    EXPECT_EQ(tree.CountNodes(), 2) << "a class that is no folder's is ignored";
    EXPECT_FALSE(tree.OnContentsChanged(cards, u"dcf:///", PKRNotification(1)))
        << "the same list adds nothing";
    EXPECT_EQ(tree.CountNodes(), 2);
    EXPECT_EQ(tree.GetFirstTopNode()->GetKind(), UISourceTreeCtrl::kCameraFolder);

    // Changing the catalogue does not touch the row; it takes the new name only when a
    // notification makes the tree read the properties again.
    Put(u"dcf:///D:/DCIM/", u"Holiday card (D:)");
    PKRNotification renamed(3, u"dcf:///D:/DCIM/", 0);
    tree.OnContentsChanged({}, u"dcf:///D:/DCIM/", renamed);
    EXPECT_EQ(tree.GetNodeName(tree.GetFirstTopNode()), u"Holiday card (D:)");
    Put(u"dcf:///D:/DCIM/", u"Another name");
    // Same code and URL as the rename above, but this record carries a list of URLs, so the row
    // must keep its earlier name although the catalogue already has another.
    tree.OnContentsChanged({}, u"dcf:///D:/DCIM/",
                           PKRNotification(3, u"dcf:///D:/DCIM/", {u"dcf:///D:/DCIM/x"}, 0));
    EXPECT_EQ(tree.GetNodeName(tree.GetFirstTopNode()), u"Holiday card (D:)") << "a record with its own URLs";

    // Selection by URL, ignoring case, tells nobody; a folder of a card is no server: no current URL.
    Log();
    // The catalogue's own lookup is case-sensitive, so this match has to be made by the tree
    // against the URLs of its rows.
    EXPECT_TRUE(tree.SelectByUrl(u"DCF:///E:/dcim/"));
    EXPECT_EQ(tree.GetNodeName(tree.GetSelectedNode()), u"Camera (E:)");
    EXPECT_TRUE(tree.GetCurrentUrl().empty());
    EXPECT_FALSE(tree.SelectByUrl(u"dcf:///F:/DCIM/"));
    EXPECT_EQ(tree.GetNodeName(tree.GetSelectedNode()), u"Camera (E:)") << "nothing changes";
    EXPECT_TRUE(Log().empty());

    // A click: one 4031 with the tree's handle beside its 1221; a right click shows nothing.
    UiScript script(m_session);
    // The second card is selected at this point, so the left click on the first row is a real
    // change. The right click lands on the same row and must add nothing to the log.
    script.Click(tree.GetSafeHwnd(), 80, 11).Click(tree.GetSafeHwnd(), 80, 11, UiButton::Right);
    script.Run();
    const std::vector<Heard> heard = Log();
    UITreeNode* first = tree.GetFirstTopNode();
    // The order counts: selection first, then the URL message. The name is compared as a pointer,
    // not as text, so the message must carry the node's own string.
    EXPECT_EQ(heard,
              (std::vector<Heard>{{UITreeCtrl::kSelectionMessage, reinterpret_cast<WPARAM>(first->GetName()),
                                   reinterpret_cast<LPARAM>(first)},
                                  {UISourceTreeCtrl::kUrlChangedMessage,
                                   static_cast<WPARAM>(tree.GetSafeHwnd().Value()), 0}}));
    EXPECT_EQ(tree.GetCurrentUrl(), u"dcf:///D:/DCIM/");
    // Paints what the click invalidated before the pixels are read. Height 11 is where the click
    // landed, so it shows the selection colour, and height 100 the plain background.
    UpdateWindow(tree.GetSafeHwnd());
    EXPECT_EQ(PkrScrollTest::PixelOf(tree.GetSafeHwnd(), 150, 11, false),
              PkrScrollTest::SchemeColour(u"CR_TREE_SELECT_BK"));
    EXPECT_EQ(PkrScrollTest::PixelOf(tree.GetSafeHwnd(), 150, 100, false),
              PkrScrollTest::SchemeColour(u"CR_TREE_BACK"));
    PkrScrollTest::CompareSnapshot(m_session, m_parent, u"pkr_tree_peripheral.png");

    EXPECT_TRUE(tree.OnContentsChanged({}, u"dcf:///", PKRNotification(1)));
    EXPECT_EQ(tree.CountNodes(), 0) << "an empty list for dcf:/// removes every row";
}

// Without discovery and without a server the root lists one disabled row that says so (string 10060).
TEST_F(PkrSourceTreesTest, TheDiscoveryNoteIsOneDisabledRow) {
    Manager(0x80000000, 0x0004);
    auto& tree = Make<UITreeCtrlServer>(0x81);
    char16_t text[128] = {};
    ASSERT_GT(LoadStringW(PKRGetResourceModule(), 10060, text, 128), 0);
    Put(u"qs://:discovery-off/", text, u"403");
    // The id does not fit a positive int32_t, hence the cast. The flag is added to the stored set
    // after Put, which would otherwise have wiped it.
    Catalogue()[u"qs://:discovery-off/"].SetBool(static_cast<int32_t>(0x8F000FA6u), true);
    EXPECT_TRUE(tree.OnContentsChanged({u"qs://:discovery-off/"}, u"qs://", PKRNotification(5)));
    UITreeNode* group = tree.GetFirstTopNode();
    // Fatal, because the next line indexes the first child.
    ASSERT_EQ(group->m_children.size(), 1u);
    EXPECT_TRUE(group->m_children[0]->IsDisabled());
    EXPECT_EQ(std::u16string(text), u"Discovery off: \"Servers\"");
    PkrScrollTest::CompareSnapshot(m_session, m_parent, u"pkr_tree_server_discovery_off.png");
}

TEST_F(PkrSourceTreesTest, MediaServersTheirStylesAndALostServer) {
    PKRContentsManager* manager = Manager(0x80000000, 0x0004);
    auto& tree = Make<UITreeCtrlServer>(0x81);
    ASSERT_EQ(TopKinds(), (std::vector<int>{UISourceTreeCtrl::kServerGroup}));
    struct Server {
        const char16_t* url;
        const char16_t* name;
        int type;
        bool disabled;
    };
    // Type 7 lies outside the styled range on purpose, and Attic is the one disabled row, so the
    // loop below checks both special cases beside two ordinary ones.
    const std::vector<Server> servers = {{u"qs://one/", u"Living room", 1, false},
                                         {u"qs://two/", u"Study", 2, false},
                                         {u"qs://three/", u"Attic", 3, true},
                                         {u"qs://four/", u"Garage", 7, false}};
    std::list<std::u16string> urls;
    for (const Server& server : servers) {
        Put(server.url, server.name);
        Catalogue()[server.url].SetInt(static_cast<int32_t>(0x8F000FA5u), server.type);
        Catalogue()[server.url].SetBool(static_cast<int32_t>(0x8F000FA6u), server.disabled);
        urls.push_back(server.url);
    }
    Put(u"qs://one/Movies/", u"Movies");
    EXPECT_TRUE(tree.OnContentsChanged(urls, u"qs://", PKRNotification(5)));
    UITreeNode* group = tree.GetFirstTopNode();
    ASSERT_EQ(group->m_children.size(), 4u);
    EXPECT_EQ(tree.ServerStyle(7), tree.ServerStyle(0)) << "a type above 4 takes the type-0 style";
    // Rows are expected in the order of the list, so index i stands for the same server in both.
    for (size_t i = 0; i < servers.size(); ++i) {
        UITreeNode* row = group->m_children[i].get();
        EXPECT_EQ(row->GetKind(), UISourceTreeCtrl::kServer);
        EXPECT_EQ(row->GetStyleIndex(), tree.ServerStyle(servers[i].type));
        EXPECT_EQ(row->IsDisabled(), servers[i].disabled);
    }
    EXPECT_NE(tree.ServerStyle(1), tree.ServerStyle(2));
    // The second argument names the parent whose children the list describes, so the folder goes
    // under Living room and not under the group.
    tree.OnContentsChanged({u"qs://one/Movies/"}, u"qs://one/", PKRNotification(5));
    ASSERT_EQ(group->m_children[0]->m_children.size(), 1u);
    EXPECT_EQ(group->m_children[0]->m_children[0]->GetKind(), UISourceTreeCtrl::kServerFolder);
    EXPECT_TRUE(tree.SelectByUrl(u"QS://ONE/MOVIES/"));
    EXPECT_EQ(tree.GetCurrentUrl(), u"qs://one/Movies/") << "a folder's URL";
    PkrScrollTest::CompareSnapshot(m_session, m_parent, u"pkr_tree_server.png");

    // A lost folder never shows the box; a lost server that is not selected goes silently.
    manager->SetMessageTitle(u"Picker");
    // Study is selected so that neither the emptied folder list of Living room nor the loss of
    // Garage concerns the selected row.
    tree.Select(group->m_children[1].get(), false);
    tree.OnContentsChanged({}, u"qs://one/", PKRNotification(5));
    EXPECT_TRUE(group->m_children[0]->m_children.empty());
    // The list is the full set of servers still present, and a row missing from it is a lost
    // server. Dropping Garage leaves three rows; dropping Study later leaves Living room and
    // Attic.
    urls.remove(u"qs://four/");
    tree.OnContentsChanged(urls, u"qs://", PKRNotification(5));
    EXPECT_EQ(group->m_children.size(), 3u);
    Log();
    // Losing the selected one: one box with its name, the row gone, the group selected with 1221.
    CString format;
    format.LoadString(10016);
    std::u16string expected = format.GetString();
    // Replaces the two characters of the placeholder. If the resource string had no `%s`, find
    // would return npos and replace would throw.
    expected.replace(expected.find(u"%s"), 2, u"Study");
    int boxes = 0;
    UiScript script(m_session);
    script.AnswerBox(IDOK, [&](const UiBoxInfo& box) {
        ++boxes;
        EXPECT_EQ(box.text, expected);
        EXPECT_EQ(box.style, 0x30u);
        EXPECT_EQ(box.caption, u"Picker");
    });
    urls.remove(u"qs://two/");
    // The notification is passed to Run because the box opens inside that call, and the script has
    // to answer it before the call can return.
    script.Run([&] { tree.OnContentsChanged(urls, u"qs://", PKRNotification(5)); });
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(group->m_children.size(), 2u);
    EXPECT_EQ(tree.GetSelectedNode(), group);
    const std::vector<Heard> heard = Log();
    ASSERT_FALSE(heard.empty());
    // Looks at the first message, not the last: had a neighbouring server been selected before the
    // group, its node would be here instead.
    EXPECT_EQ(heard.front().message, UITreeCtrl::kSelectionMessage) << "no other server is chosen on the way";
    EXPECT_EQ(heard.front().lParam, reinterpret_cast<LPARAM>(group));
}

TEST_F(PkrSourceTreesTest, TheNoticeComesBeforeTheFirstChoiceOfTheGroup) {
    PKRContentsManager* manager = Manager(0x80000000, 0x0004);
    manager->SetShowWyraMediaPIMWindow(1);
    auto& tree = Make<UITreeCtrlServer>(0x81);
    const std::function<HWND()> notice = [] { return GetActiveWindow(); };
    // Filled inside the steps and compared after the run, so a step that never ran shows up as a
    // missing entry instead of passing unnoticed.
    std::vector<bool> noticeShown;
    UiScript script(m_session);
    script.Click(tree.GetSafeHwnd(), 100, 13)
        .Call([&] {
            noticeShown.push_back(tree.IsNoticeShown());
            // Posted, not sent, so this step returns before the notice handles the command and
            // closes.
            PostMessageW(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
        })
        .Call([&] {
            // With nothing selected, the next click on the group is a first choice again, which is
            // what brings the notice back.
            EXPECT_EQ(tree.GetSelectedNode(), nullptr) << "a cancelled notice leaves nothing selected";
            EXPECT_FALSE(tree.IsNoticeShown());
        })
        .Advance(1000)
        .Click(tree.GetSafeHwnd(), 100, 13)
        .Call([&] {
            noticeShown.push_back(tree.IsNoticeShown());
            const HWND window = GetActiveWindow();
            // Sent, so the box is already checked when the posted IDOK is handled.
            SendDlgItemMessageW(window, 2001, BM_SETCHECK, BST_CHECKED, 0);
            PostMessageW(window, WM_COMMAND, IDOK, 0);
        });
    script.Run();
    EXPECT_EQ(noticeShown, (std::vector<bool>{true, true})) << "it comes again";
    EXPECT_EQ(tree.GetSelectedNode(), tree.GetFirstTopNode());
    EXPECT_EQ(manager->GetShowWyraMediaPIMDialogNext(), 0) << "checked: not next time";
    EXPECT_EQ(tree.GetCurrentUrl(), u"qs://") << "a click hands over the group's URL";
}

TEST_F(PkrSourceTreesTest, RecordedTvGroupsSeparatorsAndItems) {
    Manager(0x60000000, 0x0070);
    auto& tree = Make<UITreeCtrlVideo>(UITreeCtrl::kDefaultStyle);
    using Kind = UISourceTreeCtrl::Kind;
    // Separators stand between groups only: three groups give two, with none before the first or
    // after the last.
    ASSERT_EQ(TopKinds(), (std::vector<int>{Kind::kRecorderGroup, Kind::kSeparator, Kind::kMediaCenterGroup,
                                            Kind::kSeparator, Kind::kNetworkRecorderGroup}));
    EXPECT_EQ(tree.CountNodesUnderFirstMatch(), 0);
    Put(u"hb:///1/", u"Films");
    // Class "204" counts as a container here as "103" does, so both items get a row and the count
    // below is 2.
    Put(u"hb:///2/", u"Series", u"204");
    Put(u"mcertv:///C:/TV/", u"Recorded TV");
    Put(u"mcertv:///C:/TV/news.dvr-ms", u"News", u"400");
    tree.OnContentsChanged({u"hb:///1/", u"hb:///2/"}, u"hb:///", PKRNotification(5));
    EXPECT_EQ(tree.CountNodesUnderFirstMatch(), 2);
    tree.OnContentsChanged({u"mcertv:///C:/TV/"}, u"mcertv:///", PKRNotification(5));
    UITreeNode* recorder = tree.GetFirstTopNode();
    UITreeNode* center = tree.FirstTopNodeOfKind(Kind::kMediaCenterGroup);
    ASSERT_EQ(recorder->m_children.size(), 2u);
    ASSERT_EQ(center->m_children.size(), 1u);
    const int recorderStyle = recorder->m_children[0]->GetStyleIndex();
    const int otherStyle = center->m_children[0]->GetStyleIndex();
    EXPECT_NE(recorderStyle, otherStyle) << "196 for the recorder's items, 166 and 165 for the others";
    EXPECT_EQ(recorder->m_children[1]->GetStyleIndex(), recorderStyle);

    // A removal list holding one item that is no container removes nothing.
    tree.OnContentsChanged({u"mcertv:///C:/TV/news.dvr-ms"}, u"mcertv:///", PKRNotification(2));
    EXPECT_EQ(center->m_children.size(), 1u);
    // Unlike the list above with its single non-container, an empty list for the root clears the
    // group.
    tree.OnContentsChanged({}, u"mcertv:///", PKRNotification(2));
    EXPECT_TRUE(center->m_children.empty());
    PkrScrollTest::CompareSnapshot(m_session, m_parent, u"pkr_tree_video.png");

    // A separator can be chosen: the hand-over is an empty URL.
    Log();
    UiScript script(m_session);
    // 26 for the group row plus 22 for each of two items gives 70, where the first separator
    // begins. The emptied media center group lies below it and does not shift it.
    const int separatorY = 26 + 2 * 22; // below the recorder group and its two items
    script.Click(tree.GetSafeHwnd(), 60, separatorY);
    script.Run();
    ASSERT_NE(tree.GetSelectedNode(), nullptr);
    EXPECT_EQ(tree.GetSelectedNode()->GetKind(), Kind::kSeparator);
    EXPECT_TRUE(tree.GetCurrentUrl().empty());
    // The URL message is the last of the click's messages, in the same order as for the camera
    // folders.
    EXPECT_EQ(Log().back().message, UISourceTreeCtrl::kUrlChangedMessage);
}

// With a single group there is nothing to separate, so the top level holds that group alone.
TEST_F(PkrSourceTreesTest, OneRecordedTvSourceHasNoSeparator) {
    Manager(0x40000000, 0x0040);
    Make<UITreeCtrlVideo>(UITreeCtrl::kDefaultStyle);
    EXPECT_EQ(TopKinds(), (std::vector<int>{UISourceTreeCtrl::kMediaCenterGroup}));
}

// Calls neither Manager nor Make: CompareTourPage makes its own parent and page, so the fixture's
// tree and parent stay empty and TearDown passes over them.
TEST_F(PkrSourceTreesTest, TheTourPageShowsTheThreeTreesFilled) {
    PkrScrollTest::CompareTourPage<PkrSourcePage>(m_session, u"Source page", u"pkr_tree_sources_page.png");
    // The page made and let go of the process's manager: the fixture's own comes next.
    PKRContentsManager::UseSourceMakers(&m_makers);
}

} // namespace
