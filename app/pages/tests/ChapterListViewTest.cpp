// The chapter list in a stage of its own: the capsule wire formats (a multiple drop that claims more
// records than its block holds yields those that fit), the answers to drags by what they carry (a drag
// of unplayable programs only is refused, files only when one is a movie), the drops kept for the page
// and told by command, the reorder of its own chapters, the combine buttons under each gap and the
// titler icon; its picture.
#include "ReelcraftPages/RlqUxMovieEditChapterListView.h"

#include "EditDialogsTesting.h"
#include "PagesTesting.h"

#include "ReelcraftShell/UxStageCustom.h"

#include "Items/ItemControls.h"
#include "Mfc/AfxOle.h"
#include "Shell/Shell.h"
#include "UiRuntime/Clipboard.h"
#include "os/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Velmora {
namespace {

using namespace EditDialogsTesting;

// The dialogs' stage with the program's items, writing down the commands it hears.
class RecordingStage : public CUxStageForDialogItems {
public:
    // One command as heard: `target` is what the command gives as its sender, `index` its number.
    struct Heard {
        CString target;
        CString name;
        int index;
    };
    std::vector<Heard> heard;
    void OnCommand(const CUxCommand& command) override {
        // Written down before the base class acts, so commands raised while it does so come after
        // this one and heard.back() is the latest to begin.
        heard.push_back({command.GetSender(), command.GetName(), command.GetNumber()});
        // Passed on, so the stage still behaves as the dialogs' stage does while being watched.
        CUxStageForDialogItems::OnCommand(command);
    }
};

// The tests depend on these numbers. The scene is as large as the host window, 600 by 200,
// elements measure 92 by 88, and the list starts at (10, 10).
constexpr char kScene[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Stage width="600" height="200" scene="Chapters">
  <Window kind="0" rect="0,0,600,200" fill="#1E2A36">
    <Scene name="Chapters">
      <Item name="MovieEdit_MovieChapterListView" class="RlqUxMovieEditChapterListView" rect="10,10,590,190" viewmode="1" fill="#26384A">
        <ListColumn name="Chapter" mode="1" rect="6,6,86,66"/>
        <ListColumn name="Name" mode="1" rect="2,72,90,84"/>
        <ListElementSize mode="1" size="92,88" margin="40,10"/>
        <CombineButtonVisible>1</CombineButtonVisible>
        <CombineButtonState text="+" font="Tahoma,9,bold" fill="#3C7FC0" color="#FFFFFF"/>
        <TitlerIcon text="T" font="Tahoma,8,bold" fill="#E0A030" color="#1E2830"/>
      </Item>
    </Scene>
  </Window>
</Stage>
)";

// A block of little-endian words.
HGLOBAL Words(std::initializer_list<uint32_t> words) {
    // Movable, as data passed by clipboard formats is expected to be; it has to be locked to get a
    // pointer. The caller owns the block until it hands it to a data source.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, words.size() * 4);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    size_t at = 0;
    for (uint32_t word : words) {
        for (int b = 0; b < 4; ++b) {
            // Lowest byte first, whatever the machine's own order: the word 3 becomes the bytes 03
            // 00 00 00.
            bytes[at++] = static_cast<uint8_t>(word >> (8 * b));
        }
    }
    GlobalUnlock(block);
    return block;
}

// Hosts the list in a real stage read from a scene file, since its commands, elements and combine
// buttons need a stage around them.
class ChapterListViewTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_resources.Loaded());
        // The drag tests use OLE data sources and data objects, which need OLE started on this
        // thread.
        ASSERT_TRUE(AfxOleInit());
        // The scene names the list's class as text, so the class has to be registered before the
        // stage reads the file and makes its items.
        RegisterChapterListClasses();
        const std::string path = TestSupport::MakeScratchFolder("chapter-list") + "/Chapters.xml";
        TestSupport::WriteFileBytes(path, kScene);
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"Chapters", WS_POPUP | WS_VISIBLE, 0, 0, 600, 200, HWND(),
                                    HMENU()));
        ASSERT_TRUE(m_stage.Create(&m_host, Os::Utf8ToUtf16(path).c_str(), u"", FALSE));
        // The cast gives null when the item is missing or was made as another class, and the check
        // after it stops the test there.
        m_list = dynamic_cast<RlqUxMovieEditChapterListView*>(
            m_stage.SearchItem(u"MovieEdit_MovieChapterListView", u"RlqUxMovieEditChapterListView"));
        ASSERT_NE(m_list, nullptr);
    }
    void TearDown() override {
        // The stage goes before its host window. From here on `m_list` is no longer valid, as the
        // item belonged to the stage.
        m_stage.Destroy();
        // An empty maker replaces the one registered for this name, so later tests in the same
        // process do not inherit it.
        CUxClassFactoryCustom::RegisterItemClass(u"RlqUxMovieEditChapterListView", {});
        m_host.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    // Replaces all elements and names them "00:00:00", "00:00:01" and so on; the text keeps its
    // form for up to ten elements. The refresh comes last, so rectangles and buttons read
    // afterwards match the new count.
    void Fill(int count) {
        m_list->DeleteElementAll();
        m_list->CreateElements(count, nullptr);
        for (int i = 0; i < count; ++i) {
            m_list->GetElement(i)->SetText(u"Name", CString(Os::Utf8ToUtf16("00:00:0" + std::to_string(i)).c_str()));
        }
        m_list->RefreshItems();
    }
    // Counts what is shown rather than the size of the vector, since after a longer list has
    // shrunk there may be more buttons than gaps.
    int VisibleButtons() const {
        int shown = 0;
        for (RlqUxItemButtonEx* button : m_list->GetCombineButtons()) {
            shown += button->IsVisible() ? 1 : 0;
        }
        return shown;
    }
    // A data object over a source holding `blocks` by format.
    struct Drag {
        // Declared before `data`, so it is destroyed after the data object that points to it. For
        // the same reason a Drag must not be copied.
        COleDataSource source;
        COleDataObject data;
        explicit Drag(std::initializer_list<std::pair<CLIPFORMAT, HGLOBAL>> blocks) {
            for (const auto& [format, block] : blocks) {
                // The source takes the block over, so neither the test nor Drag frees it, and a
                // block can serve one Drag only.
                source.CacheGlobalData(format, block);
            }
            // FALSE because the interface belongs to `source`, a plain member: the data object
            // must not release it when it goes.
            data.Attach(static_cast<IDataObject*>(source.GetInterface(&IID_IDataObject)), FALSE);
        }
    };
    CLIPFORMAT Capsule(CapsuleDropKind kind) const { return m_list->GetCapsuleFormat(kind); }

    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    CWnd m_host;
    RecordingStage m_stage;
    // Owned by the stage, not by the fixture.
    RlqUxMovieEditChapterListView* m_list = nullptr;
};

// Feeds the reader raw bytes with their length, without a drag, so that lengths no well-formed
// sender would produce can be tried too.
TEST_F(ChapterListViewTest, CapsuleDropsAreReadByTheirWireFormatsAndAMultipleDropOnlyAsFarAsItsBlock) {
    struct Case {
        const char* what;
        CapsuleDropKind kind;
        std::vector<uint32_t> words;
        std::vector<uint32_t> ids;
    };
    // A multiple drop is a header of two words, the count first, then records of two words, the id
    // first. In the case of the huge count six words make 24 bytes; 8 are header, and the
    // remaining 16 hold two records, hence 21 and 22. In the half record's case 12 bytes follow
    // the header, room for one whole record, so 32 is left out. A lone count is shorter than the
    // header and gives nothing.
    const Case cases[] = {
        {"a tape", CapsuleDropKind::Tape, {41}, {41}},
        {"a list entry", CapsuleDropKind::List, {42, 7}, {42}},
        {"one not to play", CapsuleDropKind::NotPlay, {43}, {43}},
        {"three in records", CapsuleDropKind::Multi, {3, 0, 11, 99, 12, 99, 13, 99}, {11, 12, 13}},
        {"a count beyond the block", CapsuleDropKind::Multi, {500000000, 0, 21, 0, 22, 0}, {21, 22}},
        {"a half record", CapsuleDropKind::Multi, {2, 0, 31, 0, 32}, {31}},
        {"no room for records", CapsuleDropKind::Multi, {4}, {}},
        {"too short for an id", CapsuleDropKind::Tape, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes;
        for (uint32_t word : c.words) {
            // The same little-endian layout as Words, but in a vector whose exact size can be
            // passed; a global block may be larger than was asked for.
            for (int b = 0; b < 4; ++b) {
                bytes.push_back(static_cast<uint8_t>(word >> (8 * b)));
            }
        }
        // With no words at all the size is 0 and data() may be null, so the reader has to judge by
        // the length before touching a byte.
        EXPECT_EQ(RlqUxMovieEditChapterListView::ReadCapsuleDrop(c.kind, bytes.data(), bytes.size()), c.ids);
    }
}

TEST_F(ChapterListViewTest, DragsAreAnsweredByWhatTheyCarry) {
    const std::string folder = TestSupport::MakeScratchFolder("chapter-drags");
    const std::string text = folder + "/notes.txt";
    // The file is really there, so it is refused for not being a movie, while the missing one
    // further down has a movie's extension but no file.
    TestSupport::WriteFileBytes(text, "not a movie");
    const std::string movie = MediaFixtures::FixturePath("dv_ntsc.dv");
    const auto files = [](std::vector<std::string> paths) {
        std::vector<std::u16string> wide;
        for (const std::string& path : paths) {
            wide.push_back(Os::FromNativePath(path));
        }
        return CreateDropFiles(wide);
    };
    // The block is made by a function when its case runs, because each Drag takes its block over;
    // blocks made in the table would be lost if a check ended the test early.
    struct Case {
        const char* what;
        std::function<std::pair<CLIPFORMAT, HGLOBAL>()> block;
        DROPEFFECT effect;
    };
    // Together the file cases show that one movie is enough: the text file alone is refused, the
    // same file beside a movie is accepted.
    const Case cases[] = {
        {"unplayable programs", [&] { return std::make_pair(Capsule(CapsuleDropKind::NotPlay), Words({1})); },
         DROPEFFECT_NONE},
        {"a list entry", [&] { return std::make_pair(Capsule(CapsuleDropKind::List), Words({1})); }, DROPEFFECT_COPY},
        {"a tape", [&] { return std::make_pair(Capsule(CapsuleDropKind::Tape), Words({1})); }, DROPEFFECT_COPY},
        {"several", [&] { return std::make_pair(Capsule(CapsuleDropKind::Multi), Words({1, 0, 5, 0})); },
         DROPEFFECT_COPY},
        {"a text file", [&] { return std::make_pair(CLIPFORMAT(CF_HDROP), files({text})); }, DROPEFFECT_NONE},
        {"a text file and a movie", [&] { return std::make_pair(CLIPFORMAT(CF_HDROP), files({text, movie})); },
         DROPEFFECT_COPY},
        {"a file that is gone", [&] { return std::make_pair(CLIPFORMAT(CF_HDROP), files({folder + "/gone.dv"})); },
         DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drag drag({c.block()});
        // The same point and no keys held for each case, so the answer can differ by the data
        // alone.
        EXPECT_EQ(m_list->OnDragOver(&drag.data, 0, CPoint(40, 40)), c.effect);
    }
}

TEST_F(ChapterListViewTest, DropsAreKeptForThePageAndToldByCommand) {
    Fill(3);
    const std::string folder = TestSupport::MakeScratchFolder("chapter-drops");
    const std::string text = folder + "/notes.txt";
    TestSupport::WriteFileBytes(text, "not a movie");
    const std::string movie = MediaFixtures::FixturePath("dv_ntsc.dv");
    {
        // A count of 3, the header's second word, then the ids 7, 8 and 9, each followed by a word
        // the reader skips. The inner scope ends the drag before the kept ids are read, so they
        // must not rely on its data.
        Drag drag({{Capsule(CapsuleDropKind::Multi), Words({3, 0, 7, 0, 8, 0, 9, 0})}});
        EXPECT_EQ(m_list->OnDrop(&drag.data, DROPEFFECT_COPY, CPoint(5, 40)), 1);
    }
    EXPECT_EQ(m_list->GetDroppedCapsules(), (std::vector<uint32_t>{7, 8, 9}));
    ASSERT_FALSE(m_stage.heard.empty());
    // The command carries no ids; the page learns that something was dropped and fetches it from
    // the list, as the check above does.
    EXPECT_EQ(m_stage.heard.back().target, CString(RlqUxMovieEditChapterListView::kCommandTarget));
    EXPECT_EQ(m_stage.heard.back().name, CString(u"OnVideoCapsuleDroped"));
    {
        // The movie comes first and the text file second, so the order kept can be checked as well
        // as the number.
        Drag drag({{CLIPFORMAT(CF_HDROP), CreateDropFiles({Os::FromNativePath(movie), Os::FromNativePath(text)})}});
        EXPECT_EQ(m_list->OnDrop(&drag.data, DROPEFFECT_COPY, CPoint(5, 40)), 1);
    }
    // Every path waits for the page, which takes the movies among them.
    ASSERT_EQ(m_list->GetDroppedFiles().size(), 2u);
    EXPECT_EQ(m_list->GetDroppedFiles()[0].Str(), Os::FromNativePath(movie));
    EXPECT_EQ(m_stage.heard.back().name, CString(u"OnFileDroped"));

    // The list's own chapters: the selected one moves behind the last, the index clamped.
    m_list->GetElement(0)->SetText(u"Chapter", u"first");
    // Cleared first, so that exactly one chapter is selected and the expected order is certain.
    m_list->SetSelectAll(FALSE);
    m_list->SetElementSelect(0, TRUE);
    {
        // The block is a single zero byte: the format says that the list's own chapters are being
        // dragged, and the test names the chapter through the selection.
        HGLOBAL mark = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1);
        Drag drag({{m_list->GetChapterFormat(), mark}});
        // A move, not a copy as for capsules and files, because the chapters are already in this
        // list.
        EXPECT_EQ(m_list->OnDragOver(&drag.data, 0, CPoint(500, 40)), DROPEFFECT_MOVE);
        // The drag-and-drop list's marker shows where they would go, until the drop.
        ASSERT_NE(m_list->GetInsertionMarker(), nullptr);
        EXPECT_TRUE(m_list->GetInsertionMarker()->IsVisible());
        EXPECT_EQ(m_list->OnDrop(&drag.data, DROPEFFECT_MOVE, CPoint(560, 40)), 1);
        EXPECT_FALSE(m_list->GetInsertionMarker()->IsVisible());
    }
    EXPECT_EQ(m_stage.heard.back().name, CString(u"OrderChanged"));
    // The number is the place of insertion in the old order: 3 is behind the last of three. Taking
    // element 0 out moves the others down by one, so the chapter ends at 3 - 1 = 2.
    EXPECT_EQ(m_stage.heard.back().index, 3);
    EXPECT_EQ(m_list->GetElement(2)->GetText(u"Chapter"), CString(u"first"));
}

TEST_F(ChapterListViewTest, CombineButtonsStandUnderEachGapAndTellTheirIndex) {
    // The counts go down, up and down again on one list, so buttons left over from a longer list
    // would show. One chapter has no gap and must show none.
    for (const int count : {3, 1, 4, 2}) {
        SCOPED_TRACE(count);
        Fill(count);
        EXPECT_EQ(VisibleButtons(), count - 1);
    }
    Fill(3);
    ASSERT_GE(m_list->GetCombineButtons().size(), 2u);
    for (int j = 0; j < 2; ++j) {
        const CRect element = m_list->GetElement(j)->GetRect();
        // Each button is 38 by 18 pixels, centred on the right edge of the element before the gap
        // and 4 pixels under its bottom: right - 19 to right + 19, bottom + 4 to bottom + 22.
        EXPECT_EQ(m_list->GetCombineButtons()[static_cast<size_t>(j)]->GetRect(),
                  CRect(element.right - 19, element.bottom + 4, element.right + 19, element.bottom + 22));
    }
    RlqUxItemButtonEx* second = m_list->GetCombineButtons()[1];
    // Looks up the hook that turns the button's events into commands. A static cast of null stays
    // null, so the check below still catches a button without one.
    auto* sender = static_cast<CUxHookCommandSender*>(second->GetHookModule(CUxHookCommandSender::GetModuleName()));
    ASSERT_NE(sender, nullptr);
    // Raises the click through the hook instead of the mouse, so the check is about the command
    // and its index, not about hitting the button.
    sender->SendCommands(second, u"Click");
    ASSERT_FALSE(m_stage.heard.empty());
    EXPECT_EQ(m_stage.heard.back().target, CString(RlqUxMovieEditChapterListView::kCommandTarget));
    EXPECT_EQ(m_stage.heard.back().name, CString(u"Combine"));
    EXPECT_EQ(m_stage.heard.back().index, 1);

    auto* element = dynamic_cast<RlqUxMovieEditChapterListViewElement*>(m_list->GetElement(1));
    ASSERT_NE(element, nullptr);
    // Both the element and the list answer to class names: the element to its own, the list to
    // that of the drag-and-drop list it builds on.
    EXPECT_TRUE(element->ExistClassName(u"RlqUxMovieEditChapterListViewElement"));
    EXPECT_TRUE(m_list->ExistClassName(u"RlqUxDnDListView"));
    element->SetTitlerIcon(m_list->GetTitlerIconNode());
    ASSERT_NE(element->GetTitlerIcon(), nullptr);
    // 16 by 16 pixels in the lower right corner of the scene's "Chapter" column, whose rectangle
    // is 6,6,86,66.
    EXPECT_EQ(element->GetTitlerIcon()->GetRect(), CRect(70, 50, 86, 66));
    // Taken last, so the picture has the elements, their combine buttons and the titler icon in
    // it.
    PagesTesting::WriteSnapshot(m_session, m_stage.GetItemsWnd(0)->m_hWnd, "RlqUxMovieEditChapterListView");
}

} // namespace
} // namespace Velmora
