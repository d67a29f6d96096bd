// The list view with the picker's own rows: the row factory makes the cells, the renderers of the view's
// modes draw them with their pictures from the disk cache (thumbnails, tiles, the report under its
// header, DVD title rows), compared exactly with the committed pictures; the report fits a column to the
// rows' measured texts; a title row is selected by a click and lights its box under the pointer; a row's
// text is its tip.
#include "thumbnails/ThumbnailFixture.h"
#include "thumbnails/ThumbnailSink.h"

#include "browser/PKRItemRenderer.h"
#include "browser/PKRViewRow.h"
#include "controls/UIListViewCtrl.h"

#include "ListViewTestSupport.h"
#include "MessageLogWindow.h"
#include "ScrollTestSupport.h"

#include "UiDriver/TestDriver.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Velmora {
namespace {

// A test calls MakeItems and then MakeView: the first fills m_items and has the pictures made, and
// the second turns these items into rows. In the other order the view would be empty.
class PkrListViewRowsTest : public ThumbnailTest {
protected:
    void SetUp() override {
        ThumbnailTest::SetUp();
        ASSERT_NE(PKRGetResourceModule(), nullptr);
        // One picture is wider than high and the other higher than wide, so both ways of fitting a
        // picture into its frame are drawn.
        WriteThumbnailTestJpeg(dRoot + "/pics/wide.jpg", 160, 120);
        WriteThumbnailTestJpeg(dRoot + "/pics/tall.jpg", 90, 160);
        m_cache = std::make_unique<PKRDiskCache>(CacheRoot().c_str());
    }
    void TearDown() override {
        // The order matters: the view and its rows go first, then the items, then the cache. The
        // items were built with a raw pointer to the cache, so it has to outlive them.
        if (m_view) {
            m_view->DestroyWindow();
            m_view.reset();
        }
        if (m_parent) {
            m_parentWnd.Detach();
            DestroyWindow(m_parent);
        }
        for (PKRViewItem* item : m_items) {
            item->Release();
        }
        m_cache.reset();
        ThumbnailTest::TearDown();
    }

    // Two clips, or one DVD title of two audio streams, with their pictures made.
    void MakeItems(bool titles) {
        if (titles) {
            for (const char16_t* name : {u"Title 1", u"Title 2"}) {
                PKRPropertySet* title = ItemProperties(u"D:\\pics\\wide.jpg", u"300", name);
                title->SetString(PKRPropertyId::DetailText, u"0:01:00  720 x 480  MPEG-2");
                title->SetString(11224, u"2");
                // The four lists run in parallel, one entry for each audio stream: the first
                // stream is 261, 48000, 6 and en, the second 256, 48000, 2 and ja. They must stay
                // the same length.
                const std::vector<std::u16string> codec = {u"261", u"256"}, rate = {u"48000", u"48000"},
                                                  channels = {u"6", u"2"}, language = {u"en", u"ja"};
                title->SetStringList(108, &codec);
                title->SetStringList(114, &rate);
                title->SetStringList(130, &channels);
                title->SetStringList(11225, &language);
                m_items.push_back(
                    new PKRTitleViewItem(u"D:\\pics\\wide.jpg", title, m_sink.Window(), m_cache.get(), true));
            }
        } else {
            PKRPropertySet* movie =
                ItemProperties(u"D:\\pics\\wide.jpg", u"300", u"Summer holiday by the lake.mpg");
            // 734003200 bytes are exactly 700 x 1024 x 1024. The second item has no bit rate or
            // detail text, so rows with missing properties are drawn too.
            movie->SetInt64(PKRPropertyId::SizeBytes, 734003200);
            movie->SetInt64(PKRPropertyId::BitRate, 8000000);
            movie->SetString(PKRPropertyId::DetailText, u"0:12:34");
            movie->SetString(PKRPropertyId::TypeText, u"MPEG movie");
            PKRPropertySet* still = ItemProperties(u"D:\\pics\\tall.jpg", u"400", u"tall.jpg");
            still->SetInt64(PKRPropertyId::SizeBytes, 48213);
            still->SetString(PKRPropertyId::TypeText, u"JPEG picture");
            m_items.push_back(
                new PKRFileViewItem(u"D:\\pics\\wide.jpg", movie, m_sink.Window(), m_cache.get(), true));
            m_items.push_back(
                new PKRFileViewItem(u"D:\\pics\\tall.jpg", still, m_sink.Window(), m_cache.get(), true));
        }
        std::vector<int> indexes;
        for (PKRViewItem* item : m_items) {
            // TearDown releases each item once, for the reference it was created with; the one
            // added here is meant for the registration in the cache.
            item->AddRef();
            indexes.push_back(m_cache->RegisterItem(item));
            RECT drawn{};
            // With no image to draw into, the call serves only to ask for the picture. The wait
            // below then holds until every registered index has its outcome, so the later
            // snapshots do not race the making of the pictures.
            item->DrawToImage(nullptr, RECT{0, 0, 72, 72}, &drawn, 0, 0);
        }
        ASSERT_TRUE(m_sink.WaitForOutcomes(indexes));
    }
    // The view of `mode`, 420 x 260 in a parent, filled with the items through the row factory, its
    // fades and glides run out.
    void MakeView(int mode) {
        m_parent =
            PkrControlsTest::MakeMessageLogWindow({UIListViewWnd::kSelectionMessage}, RECT{0, 0, 460, 300});
        ASSERT_TRUE(m_parent);
        m_parentWnd.Attach(m_parent);
        m_view = std::make_unique<UIListViewCtrl>(PkrScrollTest::SchemeColour(u"CR_BASIC_WHITE"), 0, 0, 0);
        // The replaced provider comes back to the caller, who deletes it. The row factory has to
        // be in place before the items are added, since they become cells on arrival.
        delete m_view->SetItemProvider(new PKRRowFactory);
        UIColumnModel* columns = m_view->GetViewState();
        // The columns take 190 + 80 + 110 = 380 of the 420 pixels. Their order fixes the indexes
        // used by the tests: 0 is the name, 1 the size and 2 the type.
        columns->AddColumn(UIHeaderColumn(static_cast<uint32_t>(PKRPropertyId::Title), 190, u"Name", 0));
        columns->AddColumn(UIHeaderColumn(static_cast<uint32_t>(PKRPropertyId::SizeBytes), 80, u"Size", 2));
        columns->AddColumn(UIHeaderColumn(static_cast<uint32_t>(PKRPropertyId::TypeText), 110, u"Type", 0));
        ASSERT_TRUE(m_view->Create(RECT{0, 0, 420, 260}, &m_parentWnd, 7));
        // The view gets the same cache in which the items were registered, so the rows find their
        // finished pictures there.
        Inner().SetDiskCache(m_cache.get());
        auto* source = new HeldSource;
        m_view->SetSource(source);
        for (PKRViewItem* item : m_items) {
            SendMessageW(Inner().GetSafeHwnd(), kPKRItemAdded, reinterpret_cast<WPARAM>(item),
                         reinterpret_cast<LPARAM>(source));
        }
        m_view->SetViewMode(mode);
        Settle();
    }
    void Settle() {
        // Always sends 120 ticks and does not look for an end, because fades and glides both run
        // on the tick. The pump after each tick lets posted work arrive in between.
        for (int tick = 0; tick < 120; ++tick) {
            SendMessageW(Inner().GetSafeHwnd(), UIListViewWnd::kTickMessage, 0, 0);
            UiTestSession::Pump();
        }
    }
    UIListViewWnd& Inner() { return *m_view->GetInnerWindow(); }
    // Gives null when the cell is not one of the picker's rows, so callers assert the result
    // before using it.
    PKRViewRow* Row(size_t index) { return dynamic_cast<PKRViewRow*>(Inner().GetCell(index)); }
    // A point of `row`'s picture in the view's client area.
    POINT PictureOf(PKRViewRow* row) {
        // A row's rectangle is in content coordinates. Subtracting the scroll position gives
        // client coordinates, as mouse messages need: a picture centred at y 300 in a view
        // scrolled by 100 is clicked at y 200.
        const RECT picture = row->GetContentRect();
        const CPoint scroll = Inner().GetScrollPosition();
        return POINT{(picture.left + picture.right) / 2 - scroll.x,
                     (picture.top + picture.bottom) / 2 - scroll.y};
    }
    void Click(POINT point) {
        // Button messages are sent straight to the window, so the system does not count clicks,
        // and two quick ones on the same spot do not become a double click.
        const LPARAM at = MAKELPARAM(point.x, point.y);
        SendMessageW(Inner().GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(Inner().GetSafeHwnd(), WM_LBUTTONUP, 0, at);
    }

    UiTestSession m_session;
    PKRResourceScope m_scope;
    PKRThumbnailSink m_sink;
    std::unique_ptr<PKRDiskCache> m_cache;
    std::vector<PKRViewItem*> m_items;
    // The view's source (the view owns it).
    class HeldSource : public PKRViewSource {
    public:
        bool QueryCapability() override { return false; }
    };
    HWND m_parent{};
    CWnd m_parentWnd;
    std::unique_ptr<UIListViewCtrl> m_view;
};

TEST_F(PkrListViewRowsTest, EveryModeDrawsTheRowsThroughItsRendererAsCommitted) {
    MakeItems(false);
    const struct {
        int mode;
        int kind;
        const char16_t* snapshot;
    } modes[] = {{UIListViewWnd::kThumbnails, PKRItemRenderer::kThumbnail, u"pkr_list_rows_thumbnails.png"},
                 {UIListViewWnd::kRows, PKRItemRenderer::kRow, u"pkr_list_rows_tiles.png"},
                 {UIListViewWnd::kReport, PKRItemRenderer::kReport, u"pkr_list_rows_report.png"}};
    MakeView(UIListViewWnd::kThumbnails);
    ASSERT_EQ(m_view->GetCount(), 2);
    ASSERT_NE(Row(0), nullptr) << "the factory's cells are the picker's rows";
    // Row 1 is selected before the modes are walked through, so each picture shows one selected
    // and one plain row, and the selection has to survive the change of mode.
    Click(PictureOf(Row(1)));
    EXPECT_TRUE(Row(1)->IsSelected());
    EXPECT_FALSE(Row(0)->IsSelected());
    for (const auto& each : modes) {
        SCOPED_TRACE(each.mode);
        m_view->SetViewMode(each.mode);
        Settle();
        for (size_t i = 0; i < 2; ++i) {
            ASSERT_NE(Row(i)->GetRenderer(), nullptr);
            EXPECT_EQ(Row(i)->GetRenderer()->GetKind(), each.kind);
            // Both rows must point to the very renderer the view holds for the mode, so a switch
            // that left a row with its old renderer would fail here.
            EXPECT_EQ(Row(i)->GetRenderer(), Inner().GetRenderer(each.mode));
            EXPECT_TRUE(Row(i)->PictureDrawn()) << "the picture came from the disk cache";
        }
        PkrScrollTest::CompareSnapshot(m_session, m_view->GetSafeHwnd(), each.snapshot);
    }
}

TEST_F(PkrListViewRowsTest, TheReportFitsAColumnToTheRowsMeasuredTexts) {
    MakeItems(false);
    MakeView(UIListViewWnd::kReport);
    PKRItemRenderer* report = Inner().GetRenderer(UIListViewWnd::kReport);
    // The measuring comes before the look into the text cache, because the check below expects the
    // width to be stored there.
    const int name = report->GetColumnTextWidth(Row(0), 0);
    EXPECT_GT(name, PKRItemRenderer::kNoTextWidth) << "the long name is measured";
    PKRTextCell* cell = Row(0)->TextCache().FindCell(PKRPropertyId::Title);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(name, cell->width) << "kept in the row's text cache";
    const int longest = std::max(name, report->GetColumnTextWidth(Row(1), 0));
    // The column fits the widest text plus a row height plus 10. With rows 18 high and a longest
    // text of 150 pixels that makes 178.
    EXPECT_EQ(Inner().MeasureColumn(0), longest + UIListViewWnd::kReportRowHeight + 10);
    EXPECT_EQ(report->GetColumnTextWidth(Row(0), 7), PKRItemRenderer::kNoTextWidth) << "no such column";
    // A cell that is not a picker's row has no texts to measure and must give the same answer as
    // an unknown column, not fail.
    PkrListTest::CountedCell plain;
    EXPECT_EQ(report->GetColumnTextWidth(&plain, 0), PKRItemRenderer::kNoTextWidth) << "not a row";

    // A double click on the divider of column 0, sent to the outer control, has to store the same
    // width that MeasureColumn returned.
    SendMessageW(m_view->GetSafeHwnd(), UIColumnHeader::kDividerDoubleClickMessage, 0, 0);
    EXPECT_EQ(m_view->GetViewState()->GetColumnWidth(0), longest + UIListViewWnd::kReportRowHeight + 10);

    // The tip over a row's name is its whole text, over its box in the view.
    const CPoint scroll = Inner().GetScrollPosition();
    // The cached text position is in client coordinates while GetTextAt takes content coordinates,
    // so the scroll position is added here, the reverse of PictureOf. The 2 pixels move the point
    // off the text's edge.
    const POINT over{cell->x + 2 + scroll.x, cell->y + 2 + scroll.y};
    std::u16string text;
    RECT box{};
    ASSERT_TRUE(Row(0)->GetTextAt(over, &text, &box));
    EXPECT_EQ(text, u"Summer holiday by the lake.mpg");
    EXPECT_EQ(box.left, cell->x + scroll.x);
    // A point outside the row's texts gives false, which leaves nothing to show as a tip.
    EXPECT_FALSE(Row(0)->GetTextAt(POINT{-50, -50}, &text, &box));
}

TEST_F(PkrListViewRowsTest, TitleRowsAreChosenByAClickAndLightTheirBoxUnderThePointer) {
    MakeItems(true);
    MakeView(UIListViewWnd::kTitleRows);
    ASSERT_EQ(m_view->GetCount(), 2);
    auto* first = dynamic_cast<PKRTitleRow*>(Row(0));
    auto* second = dynamic_cast<PKRTitleRow*>(Row(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->AudioBox()->Entries().size(), 2u);

    // Pointing at the picture lights the selection box.
    const POINT picture = PictureOf(second);
    // Only a move is sent, with no button held, so the change of state from 0 to 3 comes from
    // pointing alone.
    SendMessageW(Inner().GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(picture.x, picture.y));
    EXPECT_EQ(second->SelectionBox()->GetState(), 3);
    EXPECT_EQ(first->SelectionBox()->GetState(), 0);

    // Every click is a Ctrl click: the second title toggles on, then the first joins it.
    Click(picture);
    EXPECT_TRUE(second->IsSelected()) << "a row with an audio choice still takes a click";
    // The pointer has not left the row, so the state goes from 3 to 7 with the selection added to
    // the pointing.
    EXPECT_EQ(second->SelectionBox()->GetState(), 7);
    Click(PictureOf(first));
    EXPECT_TRUE(first->IsSelected());
    EXPECT_TRUE(second->IsSelected());
    // A further click on the second title toggles it off and leaves the first alone, which is the
    // selection the picture shows.
    Click(picture);
    EXPECT_FALSE(second->IsSelected());
    const std::vector<PkrControlsTest::LoggedMessage> heard = PkrControlsTest::MessageLog();
    ASSERT_FALSE(heard.empty());
    // The log was not emptied between the clicks, so only its last entry is compared: one of two
    // rows selected.
    EXPECT_EQ(heard.back(), (PkrControlsTest::LoggedMessage{UIListViewWnd::kSelectionMessage, 1, 2}));
    Settle();
    PkrScrollTest::CompareSnapshot(m_session, m_view->GetSafeHwnd(), u"pkr_list_rows_titles.png");
}

} // namespace
} // namespace Velmora
