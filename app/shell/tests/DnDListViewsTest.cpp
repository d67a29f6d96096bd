// The drag-and-drop items on the scripted driver: the insertion marker of a drag over a list, the drop
// target, an element's own format on a real drag in the process, the folder list's drops, its right
// click and a rename in place, each as the command the pages hear; the marker's picture.
#include "ReelcraftShell/DnDListViews.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "Mfc/AfxOle.h"
#include "Mfc/AfxWin.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/GlobalMemory.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// Runs lists, a drop target and a folder list on one stage and checks what they answer to a drag
// and which commands they send. HearingStage keeps a copy of each command as a Heard, and the
// tests pick them out by name. Drags come in two forms: DragData passed straight to OnDragOver and
// OnDrop with points in the item's own coordinates, or a scripted press, move and release in
// window coordinates. In the scripted form InspectingTarget notes what arrived in static fields.
// The heard list grows for the whole of a test, so counts include earlier steps.
struct Heard {
    std::u16string sender, name, text1, text2;
    int number = 0;
};

// The program's stage, and the commands it heard.
class HearingStage : public CUxStageCustom {
public:
    void OnCommand(const CUxCommand& command) override {
        // The command is noted before the base class handles it, so a command sent during that
        // handling comes later in the list. The strings are copied because the command is only
        // borrowed for the call.
        heard.push_back(Heard{command.GetSender().Str(), command.GetName().Str(), command.GetText1().Str(),
                              command.GetText2().Str(), command.GetNumber()});
        CUxStageCustom::OnCommand(command);
    }
    // Returns copies in the order heard, so an index into the result is an order of arrival.
    std::vector<Heard> Named(const std::u16string& name) const {
        std::vector<Heard> found;
        for (const Heard& each : heard) {
            if (each.name == name) {
                found.push_back(each);
            }
        }
        return found;
    }
    std::vector<Heard> heard;
};

// A target that looks at what a drop brings before doing as the button does.
class InspectingTarget : public RlqUxDndTargetButton {
public:
    // GetGlobalData hands over a block that the caller must free, hence the GlobalFree. When the
    // data lacks the target's format, both static fields keep their former values. The base class
    // then handles the drop as usual, so the OnDrop command is still sent.
    int OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override {
        if (HGLOBAL block = data->GetGlobalData(GetDragFormat())) {
            blockSize = GlobalSize(block);
            firstByte = *static_cast<const uint8_t*>(GlobalLock(block));
            GlobalUnlock(block);
            GlobalFree(block);
        }
        return RlqUxDndTargetButton::OnDrop(data, effect, point);
    }
    // Static, so the values are shared by all targets and last from one test to the next; a test
    // sets blockSize to 0 before its drag so that an old 1 cannot pass. The -1 in firstByte is no
    // possible byte, so a 0 there proves that a block was read.
    static inline size_t blockSize = 0;
    static inline int firstByte = -1;
};

// Data of one format, as a drag brings it.
class DragData {
public:
    // Format 0 stands for a drag that brings nothing: the source then holds no data, but the
    // object is still attached. Otherwise the source takes over the one zeroed byte and frees it.
    // GetInterface adds no reference, so Attach is told not to release one.
    explicit DragData(CLIPFORMAT format) {
        if (format != 0) {
            m_source.CacheGlobalData(format, GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1));
        }
        m_object.Attach(static_cast<IDataObject*>(m_source.GetInterface(&IID_IDataObject)), FALSE);
    }
    // Detaches while m_source still exists; as the member declared first, it is destroyed after
    // m_object.
    ~DragData() { m_object.Detach(); }
    // Lets a test write &credit where a COleDataObject pointer is wanted. The address of the
    // DragData itself cannot be had with a plain & any more.
    COleDataObject* operator&() { return &m_object; }

private:
    COleDataSource m_source;
    COleDataObject m_object;
};

// Points in the tests follow from these rects. The Chapters list starts at 10,10, so window point
// 30,30 is 20,20 in the list, inside its first element. The Folders list starts at 140 with rows
// of 24, so window y 150 is row 0, 170 is row 1 and 220 is below both rows but still in the list.
// Empty has no DragInserter node.
constexpr const char* kDragScene = R"(<Stage width="400" height="300">
  <Window kind="0" rect="0,0,400,300" fill="#1E2A36">
    <Item name="Chapters" class="RlqUxDnDListView" rect="10,10,210,70" viewmode="1" font="DejaVu Sans,9" fill="#26384A">
      <ListColumn name="Name" mode="1" rect="2,2,46,18"/>
      <ListElementSize mode="1" size="48,40" margin="4,4"/>
      <DragInserter fill="#FFCC00"/>
    </Item>
    <Item name="Empty" class="RlqUxDnDListView" rect="10,80,210,120" viewmode="1">
      <ListElementSize mode="1" size="48,40" margin="4,4"/>
    </Item>
    <Item name="Trash" class="RlqUxDndTargetButton" rect="250,10,330,90" text="Trash"/>
    <Item name="Folders" class="RlqUxFolderListView" rect="10,140,210,240" font="DejaVu Sans,9" fill="#26384A">
      <ListColumn name="Name" mode="0" rect="4,0,190,24"/>
      <ListElementSize mode="0" size="0,24" margin="0,0"/>
      <OverItem fill="#3C7FC0"/>
    </Item>
  </Window>
</Stage>
)";

class DnDListTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        RegisterDnDListClasses();
        // Has to follow RegisterDnDListClasses: this registration replaces the maker for the
        // target's name, and the cast of m_trash to InspectingTarget below relies on it.
        CUxClassFactoryCustom::RegisterItemClass(
            u"RlqUxDndTargetButton", [] { return static_cast<CUxItem*>(new InspectingTarget()); });
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"Drag host", WS_POPUP | WS_VISIBLE, 40, 40, 400, 300, HWND(),
                                    HMENU()));
        const std::string path = TestSupport::MakeScratchFolder("dnd") + "/App.xml";
        TestSupport::WriteFileBytes(path, kDragScene);
        ASSERT_TRUE(m_stage.Create(&m_host, Os::Utf8ToUtf16(path).c_str(), u"", FALSE));
        m_list = dynamic_cast<RlqUxDnDListView*>(m_stage.SearchItem(u"Chapters", u"RlqUxDnDListView"));
        m_empty = dynamic_cast<RlqUxDnDListView*>(m_stage.SearchItem(u"Empty", u"RlqUxDnDListView"));
        m_trash = dynamic_cast<InspectingTarget*>(m_stage.SearchItem(u"Trash", u"RlqUxDndTargetButton"));
        m_folders =
            dynamic_cast<RlqUxFolderListView*>(m_stage.SearchItem(u"Folders", u"RlqUxFolderListView"));
        ASSERT_TRUE(m_list && m_empty && m_trash && m_folders);
        CItemListViewElement* elements[3] = {};
        ASSERT_TRUE(m_list->CreateElements(3, elements));
        const char16_t* names[] = {u"Opening", u"Cake", u"Garden"};
        for (int i = 0; i < 3; ++i) {
            elements[i]->SetText(u"Name", names[i]);
        }
        CItemListViewElement* folders[2] = {};
        ASSERT_TRUE(m_folders->CreateElements(2, folders));
        folders[0]->SetText(u"Name", u"Summer");
        folders[1]->SetText(u"Name", u"Winter");
        // Registering the same name again yields the same number, so data made with m_credit
        // matches the format the items registered for themselves.
        m_credit = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(kDragCreditFormat));
    }
    void TearDown() override {
        // The list covers the class names the scene uses, the replaced target among them. A class
        // added to the scene needs its name here too, or its maker stays for later tests.
        for (const char16_t* name : {u"RlqUxDnDListView", u"RlqUxDndTargetButton", u"RlqUxFolderListView"}) {
            CUxClassFactoryCustom::RegisterItemClass(name, {});
        }
        m_host.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    HWND Items() { return m_stage.GetItemsWnd(0)->m_hWnd; }

    UiTestSession m_session;
    CWnd m_host;
    HearingStage m_stage;
    RlqUxDnDListView* m_list = nullptr;
    RlqUxDnDListView* m_empty = nullptr;
    InspectingTarget* m_trash = nullptr;
    RlqUxFolderListView* m_folders = nullptr;
    CLIPFORMAT m_credit = 0;
};

// The chapter format is 0 until AcceptChapterElements turns it on, whereas the folder list has its
// format from the start. The last button is built without a stage and shows that a format given to
// the constructor is kept.
TEST_F(DnDListTest, ClassNamesAndFormats) {
    EXPECT_TRUE(m_list->ExistClassName(u"RlqUxDnDListView"));
    EXPECT_TRUE(m_list->ExistClassName(u"CUxItemListView"));
    EXPECT_TRUE(m_folders->ExistClassName(u"RlqUxFolderListView"));
    EXPECT_TRUE(m_folders->ExistClassName(u"RlqUxDnDListView"));
    EXPECT_FALSE(m_folders->ExistClassName(u"rlquxfolderlistview"));
    EXPECT_EQ(m_list->GetDragFormat(), m_credit);
    EXPECT_EQ(m_trash->GetDragFormat(), m_credit);
    EXPECT_EQ(m_list->GetChapterFormat(), 0);
    m_list->AcceptChapterElements(true);
    EXPECT_EQ(m_list->GetChapterFormat(), RegisterClipboardFormatW(kChapterElementFormat));
    EXPECT_EQ(m_folders->GetFolderFormat(), RegisterClipboardFormatW(kFolderElementFormat));
    RlqUxDndTargetButton own(0x7777);
    EXPECT_EQ(own.GetDragFormat(), 0x7777);
}

TEST_F(DnDListTest, ADragOfTheProgramsDataMovesAndShowsTheMarker) {
    DragData credit(m_credit);
    DragData other(0);
    ASSERT_NE(m_list->GetInsertionMarker(), nullptr); // made by the scene's DragInserter node
    EXPECT_FALSE(m_list->GetInsertionMarker()->IsVisible());
    // Elements of 48 x 40 with 4 of margin: columns at 0, 52, 104.
    const CRect second = m_list->GetElement(1)->GetRect();
    const CRect last = m_list->GetElement(2)->GetRect();
    EXPECT_EQ(m_list->OnDragOver(&credit, 0, CPoint(60, 10)), DROPEFFECT_MOVE);
    // Copied now, because later drags move the marker and this rect is the one they are compared
    // with.
    const CRect atSecond = m_list->GetInsertionMarker()->GetRect();
    EXPECT_TRUE(m_list->GetInsertionMarker()->IsVisible());
    UiScript script(m_session);
    script.Call(
        [&] { m_session.CompareSnapshot(m_host.m_hWnd, VELMORA_SHELL_SNAPSHOTS, "dnd_list_marker"); });
    script.Run();
    // The marker is 2 wide and stands just before the element, in its margin: with the element's
    // left edge at 52 it covers 50 to 52.
    EXPECT_EQ(atSecond, CRect(second.left - 2, second.top, second.left, second.bottom));
    // A drag with nothing to move leaves the marker where it was.
    EXPECT_EQ(m_list->OnDragOver(&other, 0, CPoint(170, 10)), DROPEFFECT_NONE);
    // Had the refused drag been followed, 170 would have put the marker at the end of the list, so
    // an unchanged rect shows that it was ignored.
    EXPECT_EQ(m_list->GetInsertionMarker()->GetRect(), atSecond);
    // Past the last element the marker stands at its right edge.
    EXPECT_EQ(m_list->OnDragOver(&credit, 0, CPoint(170, 10)), DROPEFFECT_MOVE);
    // Here the marker lies inside the last element, not after it: 104 + 48 = 152, so it covers 150
    // to 152.
    EXPECT_EQ(m_list->GetInsertionMarker()->GetRect(),
              CRect(last.right - 2, last.top, last.right, last.bottom));
    // A point left of the list counts as the first place and does not fail.
    EXPECT_EQ(m_list->HitTestInsertIndex(CPoint(-30, 10)), 0);
    EXPECT_EQ(m_list->HitTestInsertIndex(CPoint(60, 10)), 1);
    m_list->OnDragLeave();
    EXPECT_FALSE(m_list->GetInsertionMarker()->IsVisible());
    EXPECT_EQ(m_list->OnDrop(&credit, DROPEFFECT_MOVE, CPoint(60, 10)), 1);
    // An empty list shows no marker.
    EXPECT_EQ(m_empty->OnDragOver(&credit, 0, CPoint(10, 10)), DROPEFFECT_MOVE);
    // Both outcomes are accepted: no marker made at all, or one that stays hidden. The drag itself
    // is still answered with a move.
    EXPECT_TRUE(m_empty->GetInsertionMarker() == nullptr || !m_empty->GetInsertionMarker()->IsVisible());
    // The target button takes the program's data and says so.
    EXPECT_EQ(m_trash->OnDragOver(&credit, 0, CPoint(5, 5)), DROPEFFECT_MOVE);
    EXPECT_EQ(m_trash->OnDragOver(&other, 0, CPoint(5, 5)), DROPEFFECT_NONE);
    EXPECT_EQ(m_trash->OnDrop(&credit, DROPEFFECT_MOVE, CPoint(5, 5)), 1);
    const std::vector<Heard> drops = m_stage.Named(u"OnDrop");
    // The drop on the list above was accepted as well, yet one OnDrop is heard, and it comes from
    // the button.
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].sender, u"RlqUxDndTargetButton");
    EXPECT_EQ(drops[0].text1, u"");
    EXPECT_EQ(drops[0].number, 0);
}

TEST_F(DnDListTest, AnElementDraggedCarriesAZeroByteUnderItsOwnFormat) {
    char name[24];
    // The element's format is named after the process id in hexadecimal, for example 0x1234 for
    // process 4660. The name has to be built here exactly as the element builds it, or the two
    // numbers differ and the target refuses the drag.
    std::snprintf(name, sizeof name, "%#x", static_cast<unsigned>(GetCurrentProcessId()));
    const CLIPFORMAT own = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(Os::Utf8ToUtf16(name).c_str()));
    m_trash->SetDragFormat(own);
    InspectingTarget::blockSize = 0;
    UiScript script(m_session);
    // The button goes down at 20,20 in the list and first moves 4 pixels within the same element,
    // then on to 280,50, which lies in the target's rect of 250..330 by 10..90.
    script
        .Press(Items(), 30, 30) // "Opening"
        .MoveTo(Items(), 34, 34)
        .MoveTo(Items(), 280, 50)
        .Release(Items(), 280, 50);
    script.Run();
    auto* element = dynamic_cast<RlqUxDnDListViewElement*>(m_list->GetElement(0));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetDragFormat(), own);
    EXPECT_EQ(InspectingTarget::blockSize, 1u);
    EXPECT_EQ(InspectingTarget::firstByte, 0);
    EXPECT_EQ(m_stage.Named(u"OnDrop").size(), 1u);

    // A folder's element carries the folder format.
    m_trash->SetDragFormat(m_folders->GetFolderFormat());
    // Without this reset the 1 left by the first drag would satisfy the check below even if
    // nothing arrived.
    InspectingTarget::blockSize = 0;
    UiScript folder(m_session);
    folder.Press(Items(), 40, 150)
        .MoveTo(Items(), 44, 154)
        .MoveTo(Items(), 280, 50)
        .Release(Items(), 280, 50);
    folder.Run();
    EXPECT_EQ(InspectingTarget::blockSize, 1u);
    // Two, because the drop of the first drag is still in the list.
    EXPECT_EQ(m_stage.Named(u"OnDrop").size(), 2u);
}

TEST_F(DnDListTest, TheFolderListsDropsRightClickAndRename) {
    DragData credit(m_credit);
    DragData folder(m_folders->GetFolderFormat());
    // The program's data dropped on folder 1 (rows of 24 from 0).
    EXPECT_EQ(m_folders->OnDrop(&credit, DROPEFFECT_MOVE, CPoint(40, 30)), 1);
    // Outside every folder: accepted, nothing said.
    EXPECT_EQ(m_folders->OnDrop(&credit, DROPEFFECT_MOVE, CPoint(40, 90)), 1);
    const std::vector<Heard> dropped = m_stage.Named(u"ElementDroped");
    // One command for two accepted drops: y = 30 falls in row 1 (24 to 48), while y = 90 is past
    // the last row and sends nothing. The command's number is the row.
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].sender, u"RlqUxFolderListView");
    EXPECT_EQ(dropped[0].number, 1);
    // A folder dragged to another place.
    EXPECT_EQ(m_folders->OnDragOver(&folder, 0, CPoint(40, 30)), DROPEFFECT_MOVE);
    EXPECT_EQ(m_folders->OnDrop(&folder, DROPEFFECT_MOVE, CPoint(40, 40)), 1);
    const std::vector<Heard> order = m_stage.Named(u"OrderChanged");
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0].sender, u"RlqUxFolderListView");
    // The expected number comes from the list's own GetReplaceInsertIndex, so this ties the
    // command to the drop point without fixing a value.
    EXPECT_EQ(order[0].number, m_folders->GetReplaceInsertIndex(CPoint(40, 40)));
    // Over a folder with the program's data, its over item shows.
    UiScript over(m_session);
    bool shown = false;
    // The pointer and the drag point agree: window 40,170 is 30,30 in the list, which is row 1.
    // Visibility is read before OnDragLeave, which then ends the drag so that it does not reach
    // into the clicks below.
    over.MoveTo(Items(), 40, 170).Call([&] {
        m_folders->OnDragOver(&credit, 0, CPoint(30, 30));
        auto* element = dynamic_cast<RlqUxDnDListViewElement*>(m_folders->GetElement(1));
        shown = element && element->GetOverItem() && element->GetOverItem()->IsVisible();
        m_folders->OnDragLeave();
    });
    over.Run();
    EXPECT_TRUE(shown);

    UiScript clicks(m_session);
    // The second click is at 80 in the list, below the two rows that end at 48 but above its
    // bottom at 100. Editing has to be opened before the text is typed, and Return is what ends it
    // with the new name.
    clicks
        .Click(Items(), 40, 150, UiButton::Right) // on the first folder
        .Advance(1000)
        .Click(Items(), 40, 220, UiButton::Right) // below the folders, on the list's element area
        .Call([&] { m_folders->DoTextEditMode(0, u"Name"); })
        .Text(u"Autumn")
        .Key(VK_RETURN);
    clicks.Run();
    const std::vector<Heard> menus = m_stage.Named(u"ShowContextMenu");
    ASSERT_EQ(menus.size(), 2u) << "a folder's, the area's";
    for (const Heard& menu : menus) {
        // The sender of this command is spelled without the class prefix, unlike the folder list's
        // other commands above.
        EXPECT_EQ(menu.sender, u"FolderListView");
    }
    const std::vector<Heard> renamed = m_stage.Named(u"TextChanged");
    ASSERT_EQ(renamed.size(), 1u);
    // The rename is sent under the base list's name although it happened in the folder list; the
    // number is the row and text2 the new name.
    EXPECT_EQ(renamed[0].sender, u"RlqUxDnDListView");
    EXPECT_EQ(renamed[0].number, 0);
    EXPECT_EQ(renamed[0].text2, u"Autumn");
}

} // namespace
} // namespace Velmora
