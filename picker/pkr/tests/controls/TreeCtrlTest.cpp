// The drawn tree on the scripted driver: sorted insertion, the depth limit, deletion and where the
// selection goes, hit zones, the scroll steps, a deferred EnsureVisible, keys with auto-repeat inside a
// modal dialog (PreTranslateMessage), clicks on disabled rows, drags through the Ole layer's drag loop
// and their rules, and its painting (the selected state's image, the expand marks) with pictures
// compared exactly.
#include "controls/PKRColorScheme.h"
#include "controls/PKRResourceScope.h"
#include "controls/UITreeCtrl.h"

#include "MessageLogWindow.h"
#include "PkrTreePage.h"
#include "ScrollTestSupport.h"

#include "Mfc/AfxOle.h"
#include "TBaseU/TImage.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Velmora;

namespace {

using Heard = PkrControlsTest::LoggedMessage;

constexpr COLORREF kTransparentRed = RGB(255, 0, 0);
constexpr COLORREF kSelectedFace = RGB(0x5C, 0x8F, 0xD6);
constexpr COLORREF kNormalFace = RGB(0xE3, 0xB4, 0x48);
const RECT kRow{0, 0, 100, 20};

Heard Notified(UITreeNode* node) {
    return Heard{UITreeCtrl::kSelectionMessage, reinterpret_cast<WPARAM>(node ? node->GetName() : nullptr),
                 reinterpret_cast<LPARAM>(node)};
}

class PkrTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(PKRGetResourceModule(), nullptr);
        ASSERT_TRUE(AfxOleInit());
    }
    void TearDown() override {
        Destroy();
        OleUninitialize();
    }

    // A tree of `width` x `height` at (0, 0) of a logging parent, with the folder style 0.
    UITreeCtrl& Make(int width = 200, int height = 200, DWORD style = UITreeCtrl::kDefaultStyle,
                     bool drag = false) {
        Destroy();
        m_parent =
            PkrControlsTest::MakeMessageLogWindow({UITreeCtrl::kSelectionMessage}, RECT{0, 0, 400, 300});
        m_parentWnd.Attach(m_parent);
        m_tree = std::make_unique<UITreeCtrl>(drag, false);
        EXPECT_TRUE(m_tree->Create(RECT{0, 0, width, height}, &m_parentWnd, 9, style));
        EXPECT_EQ(m_tree->AddStyleFromResources(160, 0, RECT{2, 2, 18, 18}, RECT{22, 0, 180, 20}, DT_LEFT,
                                                kTransparentRed),
                  0);
        return *m_tree;
    }
    void Destroy() {
        if (m_tree) {
            m_tree->DestroyWindow();
            m_tree.reset();
        }
        if (m_parent) {
            m_parentWnd.Detach();
            DestroyWindow(m_parent);
            m_parent = HWND();
        }
    }
    UITreeNode* Add(const char16_t* name, UITreeNode* parent = PKR_TVI_ROOT,
                    UITreeNode* position = PKR_TVI_LAST) {
        return m_tree->InsertNode(name, name, 0, nullptr, 0, kRow, parent, position, true);
    }
    std::vector<std::u16string> TopNames() {
        std::vector<std::u16string> names;
        for (UITreeNode* node = m_tree->GetFirstTopNode(); node; node = m_tree->GetNextSibling(node)) {
            names.push_back(m_tree->GetNodeName(node));
        }
        return names;
    }
    std::vector<Heard> Log() {
        UiTestSession::Pump();
        std::vector<Heard> heard;
        heard.swap(PkrControlsTest::MessageLog());
        return heard;
    }
    COLORREF Pixel(int x, int y) {
        UpdateWindow(m_tree->GetSafeHwnd());
        return PkrScrollTest::PixelOf(m_tree->GetSafeHwnd(), x, y, false);
    }

    UiTestSession m_session;
    PKRResourceScope m_scope;
    HWND m_parent{};
    CWnd m_parentWnd;
    std::unique_ptr<UITreeCtrl> m_tree;
};

TEST_F(PkrTreeTest, SortedInsertionTheDepthLimitAndWhereTheSelectionGoes) {
    UITreeCtrl& tree = Make();
    EXPECT_EQ(tree.GetRootNode()->GetKind(), 0);
    for (const char16_t* name : {u"b", u"a", u"B"}) {
        tree.InsertNode(name, nullptr, 0, nullptr, 0, kRow, PKR_TVI_ROOT, PKR_TVI_SORT, false);
    }
    EXPECT_EQ(TopNames(), (std::vector<std::u16string>{u"B", u"a", u"b"})) << "ordinal order";
    tree.DeleteAllNodes();
    EXPECT_EQ(tree.CountNodes(), 0);

    tree.SetMaxDepth(2);
    UITreeNode* top = Add(u"top");
    UITreeNode* second = Add(u"second", top);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Add(u"third", second), nullptr) << "below a node of depth 2";
    tree.SetMaxDepth(0);
    tree.DeleteAllNodes();

    UITreeNode* a = Add(u"A");
    UITreeNode* b = Add(u"B");
    UITreeNode* c = Add(u"C");
    UITreeNode* a1 = Add(u"a1", a);
    UITreeNode* a2 = Add(u"a2", a);
    tree.Expand(a, 2);
    Log();
    struct Case {
        UITreeNode* selected;
        UITreeNode* deleted;
        UITreeNode* then;
    };
    for (const Case& each : {Case{a1, a1, a2}, Case{a2, a2, a}, Case{c, c, b}}) {
        tree.Select(each.selected, false);
        EXPECT_TRUE(tree.DeleteNode(each.deleted, true));
        EXPECT_EQ(tree.GetSelectedNode(), each.then);
        EXPECT_EQ(Log(), (std::vector<Heard>{Notified(each.then)}));
    }
    EXPECT_FALSE(tree.DeleteNode(nullptr, true));
    EXPECT_FALSE(tree.DeleteNode(PKR_TVI_ROOT, true));
    EXPECT_FALSE(a->IsExpanded()) << "a node without children is never expanded";
    tree.DeleteNode(b, true);
    Log();
    tree.Select(a, false);
    EXPECT_TRUE(tree.DeleteNode(a, true));
    EXPECT_EQ(tree.GetSelectedNode(), nullptr);
    EXPECT_TRUE(Log().empty()) << "the sole top-level node goes without a message";
}

TEST_F(PkrTreeTest, ZonesScrollStepsAndAPutOffEnsureVisible) {
    UITreeCtrl& tree = Make();
    UITreeNode* first = Add(u"first");
    for (int y : {0, 3}) {
        int zone = -1;
        EXPECT_EQ(tree.HitTest(50, y, &zone, nullptr), first);
        EXPECT_EQ(zone, 0) << y;
    }
    for (int y : {4, 16}) {
        int zone = -1;
        tree.HitTest(50, y, &zone, nullptr);
        EXPECT_EQ(zone, 2) << y;
    }
    for (int y : {17, 19}) {
        int zone = -1;
        tree.HitTest(50, y, &zone, nullptr);
        EXPECT_EQ(zone, 1) << y;
    }
    EXPECT_EQ(tree.HitTest(50, 25, nullptr, nullptr), nullptr);
    EXPECT_EQ(tree.HitTest(-1, 5, nullptr, nullptr), nullptr) << "left of the view";

    // 30 rows: one line step of the bar goes to the end.
    for (int i = 1; i < 30; ++i) {
        Add(u"row");
    }
    int mode = 0;
    SIZE total{};
    SIZE page{};
    SIZE line{};
    tree.GetDeviceScrollSizes(mode, total, page, line);
    EXPECT_EQ(total.cy, 600);
    tree.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(tree.GetScrollPosition().y, tree.GetScrollBarObject(1)->GetScrollLimit()) << "at the end";
    tree.SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(tree.GetScrollPosition().y, 0) << "a page step is the content too";

    // Without a size the request waits for the first resize.
    UITreeCtrl& later = Make(0, 0);
    std::vector<UITreeNode*> rows;
    for (int i = 0; i < 30; ++i) {
        rows.push_back(Add(u"row"));
    }
    EXPECT_EQ(later.EnsureVisible(rows[25], 2), 0);
    EXPECT_EQ(later.GetScrollPosition().y, 0);
    later.MoveWindow(RECT{0, 0, 200, 200});
    EXPECT_EQ(later.GetScrollPosition().y, 325) << "its bottom 5 px above the view's";
}

// Keys come through the framework's pump: the tree in a modal dialog.
TEST_F(PkrTreeTest, KeysWithAutoRepeatAndClicksOnDisabledRows) {
    struct alignas(4) Template {
        DLGTEMPLATE header{WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 10, 10, 200, 150};
        WORD menu = 0;
        WORD windowClass = 0;
        WORD title = 0;
    };
    class TreeDialog : public CDialog {
    public:
        TreeDialog() {
            static Template dialogTemplate;
            InitModalIndirect(&dialogTemplate);
        }
        BOOL OnInitDialog() override {
            CDialog::OnInitDialog();
            tree.Create(RECT{0, 0, 250, 220}, this, 9, UITreeCtrl::kDefaultStyle);
            for (const char16_t* name : {u"A", u"B", u"C", u"D"}) {
                nodes.push_back(
                    tree.InsertNode(name, nullptr, 0, nullptr, -1, kRow, PKR_TVI_ROOT, PKR_TVI_LAST, true));
            }
            child = tree.InsertNode(u"child", nullptr, 0, nullptr, -1, kRow, nodes[0], PKR_TVI_LAST, true);
            tree.Select(nodes[0], false);
            tree.SetFocus();
            return FALSE;
        }
        UITreeCtrl tree{false, false};
        std::vector<UITreeNode*> nodes;
        UITreeNode* child = nullptr;
        std::vector<LPARAM> heard;

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == UITreeCtrl::kSelectionMessage) {
                heard.push_back(lParam);
                return 0;
            }
            return CDialog::WindowProc(message, wParam, lParam);
        }
    };
    TreeDialog dialog;
    const auto node = [&](int i) { return reinterpret_cast<LPARAM>(dialog.nodes[static_cast<size_t>(i)]); };
    UiScript script(m_session);
    script.KeyDown(VK_DOWN)
        .Call([&] { EXPECT_EQ(dialog.heard, (std::vector<LPARAM>{node(1)})) << "B at the press"; })
        .KeyDown(VK_DOWN)
        .KeyDown(VK_DOWN)
        .Call([&] {
            EXPECT_EQ(dialog.heard.size(), 1u) << "nothing while repeating";
            EXPECT_EQ(dialog.tree.GetSelectedNode(), dialog.nodes[3]);
            EXPECT_TRUE(dialog.tree.IsKeyRepeating());
        })
        .KeyUp(VK_DOWN)
        .Call([&] {
            EXPECT_EQ(dialog.heard, (std::vector<LPARAM>{node(1), node(3)})) << "D at the release";
            dialog.tree.Expand(dialog.nodes[0], 2);
            dialog.tree.Select(dialog.nodes[0], false);
            dialog.heard.clear();
        })
        .Key(VK_LEFT)
        .Call([&] {
            EXPECT_FALSE(dialog.nodes[0]->IsExpanded()) << "Left collapses an expanded node";
            EXPECT_TRUE(dialog.heard.empty());
            dialog.nodes[2]->SetDisabled(true);
        })
        .Click(std::function<HWND()>([&] { return dialog.tree.GetSafeHwnd(); }), 60, 20 * 2 + 10)
        .Call([&] {
            EXPECT_EQ(dialog.tree.GetSelectedNode(), nullptr) << "a disabled row clears the selection";
            EXPECT_TRUE(dialog.heard.empty()) << "and tells nothing";
            dialog.EndDialog(IDCANCEL);
        });
    script.Run([&] { dialog.DoModal(); });
}

TEST_F(PkrTreeTest, NodesAreDraggedWithinTheirOwnWindow) {
    UITreeCtrl& tree = Make(200, 200, UITreeCtrl::kDefaultStyle, true);
    UITreeNode* a = Add(u"A");
    UITreeNode* b = Add(u"B");
    UITreeNode* c = Add(u"C");
    UITreeNode* a1 = Add(u"a1", a);
    tree.Expand(a, 2);
    const HWND window = tree.GetSafeHwnd();
    ASSERT_NE(tree.GetDragFormat(), 0u);
    // Rows: A 0, a1 20, B 40, C 60.
    bool draggingAt5 = true;
    UiScript five(m_session);
    five.Press(window, 60, 70)
        .MoveTo(window, 65, 70)
        .Call([&] { draggingAt5 = GetCapture() != window; })
        .Release(window, 65, 70)
        .Advance(1000);
    five.Run();
    EXPECT_FALSE(draggingAt5) << "5 px starts no drag";
    EXPECT_EQ(tree.GetSelectedNode(), c) << "a click";
    tree.Select(b, false);
    Log();

    // C into the middle of A: A's last child, selected with 1221.
    UiScript drop(m_session);
    drop.Press(window, 60, 70)
        .MoveTo(window, 66, 70)
        .MoveTo(window, 60, 30)
        .MoveTo(window, 60, 10)
        .Release(window, 60, 10)
        .Advance(1000);
    drop.Run();
    ASSERT_EQ(a->m_children.size(), 2u);
    EXPECT_EQ(a->m_children.back().get(), c);
    EXPECT_EQ(tree.GetSelectedNode(), c);
    EXPECT_EQ(Log(), (std::vector<Heard>{Notified(c)}));
    EXPECT_FALSE(tree.IsInsertMarkShown());

    // Refused: A onto its own child, a1 into the middle of its own parent A.
    struct Refused {
        POINT from;
        POINT to;
    };
    for (const Refused& each : {Refused{{60, 10}, {60, 30}}, Refused{{60, 30}, {60, 10}}}) {
        UiScript refused(m_session);
        refused.Press(window, each.from.x, each.from.y)
            .MoveTo(window, each.from.x + 8, each.from.y)
            .MoveTo(window, each.to.x, each.to.y)
            .MoveTo(window, each.to.x + 1, each.to.y)
            .Release(window, each.to.x + 1, each.to.y)
            .Advance(1000);
        refused.Run();
        EXPECT_EQ(a->m_children.size(), 2u);
        EXPECT_EQ(a1->m_parent, a);
        EXPECT_EQ(a->m_parent, tree.GetRootNode());
    }
    Log();

    // A drop from another tree window is ignored.
    UITreeCtrl other(true, false);
    ASSERT_TRUE(other.Create(RECT{210, 0, 390, 100}, &m_parentWnd, 10, UITreeCtrl::kDefaultStyle));
    other.InsertNode(u"stranger", nullptr, 0, nullptr, -1, kRow, PKR_TVI_ROOT, PKR_TVI_LAST, true);
    EXPECT_NE(other.GetDragFormat(), tree.GetDragFormat()) << "each window its own format";
    UiScript across(m_session);
    across.Press(other.GetSafeHwnd(), 40, 10)
        .MoveTo(other.GetSafeHwnd(), 50, 10)
        .MoveTo(window, 60, 50)
        .MoveTo(window, 61, 50)
        .Release(window, 61, 50);
    across.Run();
    EXPECT_EQ(tree.CountNodes(), 4);
    EXPECT_EQ(other.CountNodes(), 1);
    EXPECT_EQ(b->m_children.size(), 0u);
    other.DestroyWindow();
}

TEST_F(PkrTreeTest, RowsPaintTheirStateAndTheMarksTheirSign) {
    UITreeCtrl& tree =
        Make(220, 160, UITreeCtrl::kLines | UITreeCtrl::kTopLevelLines | UITreeCtrl::kExpandMarks);
    // An empty tree paints only its background.
    tree.SetBackColor(PkrScrollTest::SchemeColour(u"CR_TREE_BACK"));
    RedrawWindow(tree.GetSafeHwnd(), nullptr, HRGN(), RDW_INVALIDATE | RDW_UPDATENOW);
    for (POINT at : {POINT{1, 1}, POINT{100, 50}, POINT{210, 150}}) {
        EXPECT_EQ(Pixel(at.x, at.y), PkrScrollTest::SchemeColour(u"CR_TREE_BACK"));
    }
    PkrScrollTest::CompareSnapshot(m_session, tree.GetSafeHwnd(), u"pkr_tree_empty.png");

    const COLORREF selectedBack = PkrScrollTest::SchemeColour(u"CR_TREE_SELECT_BK");
    tree.SetSelectedBackColor(selectedBack);
    UITreeNode* videos = Add(u"Videos");
    UITreeNode* holidays = Add(u"Holidays", videos);
    Add(u"Birthday party with a name too long for the row", videos);
    UITreeNode* music = Add(u"Music");
    Add(u"Albums", music);
    UITreeNode* off = Add(u"Disconnected");
    off->SetDisabled(true);
    tree.Expand(videos, 2);
    tree.Select(holidays, false);
    const int indent = tree.GetIndentX(holidays);
    // Holidays, row 1: its background and the strip's fourth (selected) image.
    EXPECT_EQ(Pixel(150, 20 + 10), selectedBack);
    EXPECT_EQ(Pixel(indent + 8, 20 + 9), kSelectedFace);
    EXPECT_EQ(Pixel(tree.GetIndentX(music) + 8, 60 + 9), kNormalFace) << "Music, normal";

    // The marks: Videos expanded (minus), Music collapsed (plus), centred half an indent left.
    const COLORREF line = PkrScrollTest::SchemeColour(u"CR_TREE_EXPANDMARK_LINE");
    const COLORREF frame = PkrScrollTest::SchemeColour(u"CR_TREE_EXPANDMARK_RECT");
    const int videosX = tree.GetIndentX(videos) - UITreeCtrl::kIndent / 2;
    const int musicX = tree.GetIndentX(music) - UITreeCtrl::kIndent / 2;
    EXPECT_EQ(Pixel(videosX, 10), line);
    EXPECT_EQ(Pixel(videosX - 2, 10), line);
    EXPECT_NE(Pixel(videosX, 8), line) << "minus";
    EXPECT_EQ(Pixel(musicX, 60 + 8), line) << "plus";
    EXPECT_EQ(Pixel(musicX, 60 + 10), line);
    EXPECT_EQ(Pixel(musicX - 5, 60 + 10), frame);
    EXPECT_TRUE(tree.GetExpandMarkImage() != nullptr);
    PkrScrollTest::CompareSnapshot(m_session, tree.GetSafeHwnd(), u"pkr_tree.png");
}

TEST_F(PkrTreeTest, ADragShowsItsInsertMark) {
    UITreeCtrl& tree = Make(200, 120, UITreeCtrl::kDefaultStyle, true);
    tree.SetInsertMarkColor(PkrScrollTest::SchemeColour(u"CR_FRAME_BK"));
    Add(u"Camera");
    Add(u"Card");
    Add(u"Recorder");
    const HWND window = tree.GetSafeHwnd();
    UiScript script(m_session);
    script.Press(window, 60, 50)
        .MoveTo(window, 70, 50)
        .MoveTo(window, 60, 19)
        .MoveTo(window, 61, 18)
        .Call([&] {
            EXPECT_TRUE(tree.IsInsertMarkShown());
            EXPECT_EQ(tree.GetInsertMarkY(), 20) << "the lower edge of the first row";
            UpdateWindow(window);
            PkrScrollTest::CompareSnapshot(m_session, HWND(), u"pkr_tree_drag.png");
        })
        .Release(window, 61, 18);
    script.Run();
    EXPECT_EQ(TopNames(), (std::vector<std::u16string>{u"Camera", u"Recorder", u"Card"}));
}

TEST_F(PkrTreeTest, TheTourPageShowsBothStyles) {
    PkrScrollTest::CompareTourPage<PkrTreePage>(m_session, u"Tree page", u"pkr_tree_page.png");
}

} // namespace
