// The rows: the factory by item kind, selection, hit tests, layout and repaint; the title row's check
// box states and its audio entries in pkrRes's texts; the group record.
#include "RowFixture.h"

#include "sources/PKRContentsManager.h"

#include "UiRuntime/Metrics.h"

namespace Velmora::PkrRowsTest {
namespace {

// Each kind is checked with dynamic_cast on the returned base pointer, so the test sees the row's
// real class and not merely that some row came back.
TEST_F(RowsTest, TheFactoryMakesARowOfEachKnownKind) {
    PKRViewItem* file = MakeItem(kPKRFileItemKind, [](PKRPropertySet& p) {
        p.SetString(PKRPropertyId::Location, u"D:\\pics\\a.jpg");
        p.SetString(PKRPropertyId::Title, u"a.jpg");
    });
    PKRViewItem* folder = MakeItem(kPKRFolderItemKind, [](PKRPropertySet&) {});
    PKRViewItem* title = MakeItem(kPKRTitleItemKind, [](PKRPropertySet&) {});
    std::unique_ptr<PKRViewRow> fileRow(factory.CreateRow(file));
    std::unique_ptr<PKRViewRow> folderRow(factory.CreateRow(folder));
    std::unique_ptr<PKRViewRow> titleRow(factory.CreateRow(title));
    ASSERT_NE(dynamic_cast<PKRItemRow*>(fileRow.get()), nullptr);
    EXPECT_EQ(dynamic_cast<PKRTitleRow*>(fileRow.get()), nullptr);
    ASSERT_NE(dynamic_cast<PKRFolderRow*>(folderRow.get()), nullptr);
    ASSERT_NE(dynamic_cast<PKRTitleRow*>(titleRow.get()), nullptr);
    EXPECT_EQ(fileRow->GetName(), u"D:\\pics\\a.jpg");
    EXPECT_EQ(fileRow->GetItem(), file);
    // One reference is the test's and one the row's. The count falls from 2 to 1 at the reset
    // below, so a row takes exactly one reference and gives it back when destroyed.
    EXPECT_EQ(file->GetRefCount(), 2) << "the row holds a reference";
    EXPECT_FALSE(fileRow->HasPicture());
    // A null item gives a null row, so a caller has to check the result before using it.
    EXPECT_EQ(factory.CreateRow(nullptr), nullptr);
    EXPECT_EQ(fileRow->GetDefaultSize().cx, 114);
    // ASSERT, because the two lines below index the children. Their order is fixed: audio box at
    // 0, check box at 1.
    ASSERT_EQ(titleRow->Children().size(), 2u);
    EXPECT_EQ(titleRow->Children()[0]->GetName(), u"ComboBoxAudio");
    EXPECT_EQ(titleRow->Children()[1]->GetName(), u"CheckBoxSelection");
    fileRow.reset();
    EXPECT_EQ(file->GetRefCount(), 1) << "the row's end releases it";

    // Content margins after a layout, by kind.
    struct Fixed : PKRRowPlacement {
        // The only thing that varies between the three Layout calls below. The rectangle stays the
        // same, so a change reported by the third call can come from the level alone.
        int level = 0;
        // Hands the row its rectangle through the reference and its level through the return
        // value. The second parameter is ignored, so the placement doesn't depend on it.
        int PlaceRow(RECT& row, const RECT&) override {
            row = RECT{0, 0, 114, 114};
            return level;
        }
    } placement;
    std::vector<RECT> dirty;
    EXPECT_TRUE(folderRow->Layout(placement, dirty)) << "a new row is drawn";
    ASSERT_EQ(dirty.size(), 2u);
    EXPECT_EQ(dirty[1], (RECT{0, 0, 114, 114}));
    // Emptied by hand so that the check after the next Layout speaks of that call alone.
    dirty.clear();
    EXPECT_FALSE(folderRow->Layout(placement, dirty)) << "nothing changed";
    EXPECT_TRUE(dirty.empty());
    // Going from level 0 to 11 in an unchanged rectangle still counts as a layout change, and it
    // switches the row to its large picture.
    placement.level = 11;
    EXPECT_TRUE(folderRow->Layout(placement, dirty));
    EXPECT_TRUE(folderRow->LargePicture());
}

TEST_F(RowsTest, SelectionHitTestsAndRepaint) {
    PKRViewItem* file = MakeItem(kPKRFileItemKind, [](PKRPropertySet&) {});
    // Declared before the row, so it is destroyed after it.
    PKRIconRenderer icon;
    auto row = MakeRow(file, icon);
    row->SetRect(RECT{100, 100, 214, 214});
    // Clears whatever SetRect left behind, so the flag read below is the work of SetSelected.
    row->ClearRepaint();
    // SetSelected returns 1 when the state changes and 0 when the row already has it, as the
    // second call shows.
    EXPECT_EQ(row->SetSelected(true), 1);
    EXPECT_TRUE(row->RepaintFlag());
    EXPECT_EQ(row->SetSelected(true), 0);
    row->ToggleSelected();
    EXPECT_FALSE(row->IsSelected());

    // Quadrants: bit 0 right, bit 1 left, bit 2 upper, bit 3 lower.
    EXPECT_EQ(row->HitTest(POINT{200, 110}, -1), 5);
    // The row spans 100 to 214 both ways, so its middle is 157. (110, 110) is left and upper, 2 +
    // 4 = 6; (200, 200) is right and lower, 1 + 8 = 9; (110, 200) is left and lower, 2 + 8 = 10.
    EXPECT_EQ(row->HitTest(POINT{110, 110}, -1), 6);
    EXPECT_EQ(row->HitTest(POINT{200, 200}, -1), 9);
    EXPECT_EQ(row->HitTest(POINT{110, 200}, -1), 10);
    // One pixel left of the row's edge at 100: outside, so no bit is set at all.
    EXPECT_EQ(row->HitTest(POINT{99, 110}, -1), 0);
    // Other codes test the content: the renderer's picture.
    EXPECT_EQ(row->HitTest(POINT{120, 110}, 0), 1);
    // Inside the row, but left of the content, which starts at 115.
    EXPECT_EQ(row->HitTest(POINT{105, 110}, 0), 0);
    // The content is 84 x 84 in a 114 x 114 row: 15 pixels free on the left and right, 8 above and
    // 22 below.
    EXPECT_EQ(row->GetContentRect(), (RECT{115, 108, 199, 192}));
    // The same point hits the content under code 0, so the 0 here comes from the code and not from
    // the position.
    EXPECT_EQ(row->HitTest(POINT{120, 110}, 16), 0) << "no children";

    row->ClearRepaint();
    // The row was not hot before, so getting hot code 6 is a change that asks for a repaint.
    row->UpdateHot(6, POINT{110, 110}, 0);
    EXPECT_TRUE(row->RepaintFlag());
    // Recording the present rectangle as drawn and clearing the flag removes two reasons to
    // repaint. The missing picture is then what keeps NeedsRepaint true.
    row->SetDrawnRect(row->GetRect(), RECT{});
    row->ClearRepaint();
    EXPECT_TRUE(row->NeedsRepaint()) << "its item has no picture";
}

TEST_F(RowsTest, TheCheckBoxFollowsThePointerTheButtonAndTheSelection) {
    PKRViewItem* title = MakeItem(kPKRTitleItemKind, [](PKRPropertySet&) {});
    PKRTitleRowRenderer renderer;
    auto row = MakeRow(title, renderer);
    // An unchecked cast: it relies on a title item giving a PKRTitleRow.
    auto* titleRow = static_cast<PKRTitleRow*>(row.get());
    row->SetRect(RECT{0, 0, 500, 80});
    // Both this and the rectangle below are ASSERTs, because every pointer position in the rest of
    // the test is chosen for a drawn box at exactly 13..33 by 32..48.
    ASSERT_EQ(renderer.Draw(*row, &target, RECT{0, 0, 500, 80}, RECT{0, 0, 600, 200}, 0, 0), 1);
    PKRRowCheckBox* box = titleRow->SelectionBox();
    ASSERT_EQ(box->GetRect(), (RECT{13, 32, 33, 48}));
    // The states met here are 0 away, 1 held and 3 pointed at; a checked box adds 4, which gives
    // 4, 5 and 7.
    EXPECT_EQ(box->GetState(), 0);
    // Pointing at the box (or at the picture) lights it.
    row->UpdateHot(0, POINT{20, 40}, 0);
    EXPECT_EQ(box->GetState(), 3);
    EXPECT_NE(row->GetHotCode(), 0);
    // The press reaches the box through its row: the A variant sets the pressed mark and the B
    // variant, at the same point, clears it.
    row->ForwardToChildrenA(POINT{20, 40}, 1);
    EXPECT_TRUE(box->IsPressed());
    EXPECT_EQ(box->GetState(), 1) << "held";
    row->ForwardToChildrenB(POINT{20, 40}, 0);
    EXPECT_FALSE(box->IsPressed());
    EXPECT_EQ(row->SetSelected(true), 1);
    // The pointer is still over the box, so selecting the row turns state 3 into 3 + 4 = 7. The
    // box's check follows the row's selection.
    EXPECT_EQ(box->GetState(), 7) << "selected";
    EXPECT_TRUE(box->IsChecked());
    box->UpdateHot(POINT{500, 500}, 0);
    EXPECT_EQ(box->GetState(), 4) << "checked, away";
    // Held needs both parts here: the pressed mark set on the box and an update over it with the
    // second argument 1.
    box->SetPressed(true);
    box->UpdateHot(POINT{20, 40}, 1);
    EXPECT_EQ(box->GetState(), 5) << "checked, held";
    // The box's rectangle ends at 33, but only x below 29 counts, so 30 is already away.
    box->UpdateHot(POINT{30, 40}, 0);
    EXPECT_EQ(box->GetState(), 4) << "the right 4 pixels are not the box";
    row->SetSelected(false);
    EXPECT_EQ(box->GetState(), 0);
}

TEST_F(RowsTest, AudioEntriesInTheTextsOfPkrRes) {
    // One row of the table. The string vectors run in parallel, one element per audio stream, and
    // entries holds the exact texts expected, spacing included.
    struct Case {
        const char* what;
        std::vector<std::u16string> codec, quantisation, rate, channels, mode, extension, language;
        int count;
        std::vector<std::u16string> entries;
    };
    // In the second case stream 2 turns 256 into LPCM, 16 into "16 bit", 48000 into "48.0 kHz" and
    // mode 1 into Mono, while "pt" stays as it is. With six channels, mode 0 and an empty language
    // add no text, but the separator before them remains. Extension 4 adds (main), 8 adds (sub)
    // and 12, being 4 + 8, adds both.
    const Case cases[] = {
        {"one stream, no number", {u"261"}, {u""}, {u"48000"}, {u"2"}, {u"2"}, {}, {u"en"}, 1,
         {u"Dolby Digital  48.0 kHz  2 ch Stereo  English"}},
        {"two numbered streams", {u"261", u"256"}, {u"", u"16"}, {u"48000", u"48000"}, {u"2", u"2"}, {u"2", u"1"},
         {}, {u"EN", u"pt"}, 2,
         {u"1: Dolby Digital  48.0 kHz  2 ch Stereo  English", u"2: LPCM  16 bit  48.0 kHz  2 ch Mono  pt"}},
        {"AC-3 (261) with 6 channels", {u"261"}, {u""}, {u"48000"}, {u"6"}, {u"0"}, {}, {u""}, 1,
         {u"Dolby Digital  48.0 kHz  5.1 ch  "}},
        {"the suite's three streams", {u"262", u"262", u"262"}, {}, {u"48000", u"48000", u"48000"},
         {u"2", u"2", u"2"}, {u"2", u"2", u"2"}, {u"4", u"8", u"12"}, {u"ja", u"ja", u"ja"}, 3,
         {u"1: MPEG-1 Audio  48.0 kHz  2 ch Stereo (main)  Japanese",
          u"2: MPEG-1 Audio  48.0 kHz  2 ch Stereo (sub)  Japanese",
          u"3: MPEG-1 Audio  48.0 kHz  2 ch Stereo (main + sub)  Japanese"}},
    };
    for (const Case& c : cases) {
        PKRViewItem* title = MakeItem(kPKRTitleItemKind, [&](PKRPropertySet& p) {
            // Makes a one-character string of the count, 3 becoming "3". This holds for counts up
            // to 9 only.
            p.SetString(11224, std::u16string(1, static_cast<char16_t>(u'0' + c.count)).c_str());
            p.SetStringList(108, &c.codec);
            p.SetStringList(113, &c.quantisation);
            p.SetStringList(114, &c.rate);
            p.SetStringList(130, &c.channels);
            p.SetStringList(115, &c.mode);
            // The extension list is left unset when the case has none, whereas an empty
            // quantisation list is still set. Both must yield plain entries.
            if (!c.extension.empty()) {
                p.SetStringList(144, &c.extension);
            }
            p.SetStringList(11225, &c.language);
        });
        std::unique_ptr<PKRViewRow> row(factory.CreateRow(title));
        const PKRRowComboBox* combo = static_cast<PKRTitleRow*>(row.get())->AudioBox();
        EXPECT_EQ(combo->Entries(), c.entries) << c.what;
    }
}

TEST_F(RowsTest, TheAudioChoiceDrawsAFrameOnlyForSeveralEntriesAndKeepsTheChosenIndex) {
    PKRViewItem* title = MakeItem(kPKRTitleItemKind, [](PKRPropertySet& p) {
        // The URL is the key under which the chosen index is kept, and the checks on the manager
        // below look it up by the same text.
        p.SetString(PKRPropertyId::ContentsUrl, u"vob:///D:/01_0000");
    });
    std::unique_ptr<PKRViewRow> row(factory.CreateRow(title));
    PKRRowComboBox* combo = static_cast<PKRTitleRow*>(row.get())->AudioBox();
    EXPECT_TRUE(combo->Entries().empty());
    // The arguments are x, y, width and height, not edges: 100 + 200 puts the right edge at 300.
    combo->SetRect(100, 26, 200, 20);
    // The expected sizes come from the system metrics, not from fixed numbers, so the test holds
    // whatever the metrics are.
    const int edge = GetSystemMetrics(SM_CXEDGE);
    EXPECT_EQ(combo->TextRect().left, 100 + edge);
    EXPECT_EQ(combo->ButtonRect().right, 300);
    EXPECT_EQ(combo->ButtonRect().right - combo->ButtonRect().left, GetSystemMetrics(SM_CXHTHUMB));
    // Recording has to start before the first Draw; otherwise the empty call list would prove
    // nothing.
    Record();
    combo->Draw(target.GetDC());
    EXPECT_TRUE(recorder.calls.empty()) << "no entry: nothing";
    EXPECT_EQ(combo->AddString(u"one"), 0);
    combo->Draw(target.GetDC());
    EXPECT_TRUE(recorder.Rects(u"Rectangle").empty()) << "one entry: its text alone";
    // ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(recorder.Texts().empty());
    EXPECT_EQ(recorder.Texts().back(), u"one");
    EXPECT_EQ(combo->AddString(u"two"), 1);
    // Drops the calls of the one-entry draw, so a Rectangle found below belongs to the draw with
    // two entries.
    recorder.calls.clear();
    combo->Draw(target.GetDC());
    EXPECT_FALSE(recorder.Rects(u"Rectangle").empty()) << "the white text area of a frame";
    EXPECT_GT(combo->WidestEntry(), 0);

    // The point lies left of 100 and above 26, outside the box, so it neither hits nor opens the
    // list.
    EXPECT_EQ(combo->HitTest(POINT{10, 10}, 1), 0);
    EXPECT_FALSE(combo->IsOpen());
    // Choose counts from 1 while GetSelected and the kept value count from 0: Choose(2) selects
    // index 1.
    combo->Choose(2);
    EXPECT_EQ(combo->GetSelected(), 1);
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    // Starts at a value that is no index, so a lookup that wrote nothing would not pass for a
    // choice.
    int32_t kept = -1;
    ASSERT_TRUE(manager->GetDatabaseForUrl(&kept, u"vob:///D:/01_0000"));
    EXPECT_EQ(kept, 1) << "index 1 is kept for the URL";
    combo->Choose(1);
    ASSERT_TRUE(manager->GetDatabaseForUrl(&kept, u"vob:///D:/01_0000"));
    EXPECT_EQ(kept, 0) << "the last choice holds";
    // With two entries 3 is out of range, and the selection stays at 0 from the choice before.
    combo->Choose(3);
    EXPECT_EQ(combo->GetSelected(), 0) << "no such entry: nothing changes";
    // Pairs with the GetInstance call above.
    PKRContentsManager::ReleaseInstance();
}

// The constructor takes first row, row count and title, and the rectangle starts out zero. The
// copy is taken after SetRect, so it has to carry the later rectangle as well as the constructor's
// values.
TEST(PKRColumnItemTest, TheGroupRecordCopiesEveryField) {
    PKRColumnItem group(3, 4, u"Today");
    EXPECT_EQ(group.GetRect().right, 0);
    group.SetRect(RECT{1, 2, 3, 4});
    const PKRColumnItem copy = group;
    EXPECT_EQ(copy.firstRow, 3);
    EXPECT_EQ(copy.rowCount, 4);
    EXPECT_EQ(copy.title, u"Today");
    EXPECT_EQ(copy.GetRect(), (RECT{1, 2, 3, 4}));
}

} // namespace
} // namespace Velmora::PkrRowsTest
