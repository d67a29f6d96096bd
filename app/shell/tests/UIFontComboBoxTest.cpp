// The font list: entries in the control's font until their previews come, previews in each face on
// white or the selected-row blue, the worker started once and only for a filled box, and destroying
// the box while previews are being made ends the worker and leaves no thread.
#include "ReelcraftShell/UIFontComboBox.h"

#include "ShellControlsTesting.h"

#include "TBaseU/TImage.h"
#include "UiRuntime/Messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using ShellTesting::ControlsPanel;
using FontComboTest = ShellTesting::ControlsTest;

// One entry drawn into a picture of its own, as the list draws it.
TImage Drawn(UIFontComboBox& box, int index, bool selected, int width = 180) {
    // Calls DrawItem directly on a 24-bit picture as high as a list row. The selected look comes
    // from the state passed in here, so a row can be drawn selected without being the box's
    // current one.
    TImage picture;
    const int height = static_cast<int>(box.SendMessage(CB_GETITEMHEIGHT, 0));
    picture.Create(width, height, 24);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.itemID = static_cast<UINT>(index);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = selected ? ODS_SELECTED : 0;
    item.hwndItem = box.m_hWnd;
    item.hDC = picture.GetDC();
    item.rcItem = CRect(0, 0, width, height);
    box.DrawItem(&item);
    return picture;
}

// Right for 24-bit pictures only, whose pixels lie as blue, green, red. For x = 170 the blue byte
// is 510 and the red one 512.
COLORREF PixelAt(const TImage& picture, int x, int y) {
    const uint8_t* row = picture.GetLine(y);
    return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
}

bool SamePixels(const TImage& a, const TImage& b) {
    // The sizes are compared first, so std::equal does not read past the end of b.
    return a.GetSize() == b.GetSize() && std::equal(a.GetBits(), a.GetBits() + a.GetSize(), b.GetBits());
}

class FontBoxTest : public FontComboTest {
protected:
    // An ASSERT that fails in here leaves Open only; the test that called it runs on.
    void Open(const std::vector<std::u16string>& faces) {
        ASSERT_TRUE(m_panel.Open(300, 260));
        // CBS_HASSTRINGS makes the list keep the names itself. CBS_SORT is left out, so entries
        // stay in the order they were added and the tests can name them by index.
        ASSERT_TRUE(m_box.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
                                     CBS_HASSTRINGS,
                                 CRect(20, 20, 240, 220), &m_panel, 1030));
        Font(m_box);
        for (const std::u16string& face : faces) {
            m_box.AddString(face.c_str());
        }
    }
    void TearDown() override {
        // The window may already be gone or may never have been made. The panel takes the box's
        // window with it before the base fixture is torn down.
        if (m_panel.m_hWnd) {
            m_panel.DestroyWindow();
        }
        FontComboTest::TearDown();
    }
    ControlsPanel m_panel;
    UIFontComboBox m_box;
};

TEST_F(FontBoxTest, AnEmptyBoxStartsNoWorker) {
    Open({});
    // The count is taken before the start, and later counts are compared with it, so the test does
    // not depend on there being no such thread beforehand.
    const size_t threads = ShellTesting::NamedThreadCount({UIFontComboBox::kThreadName});
    m_box.StartFontPreview();
    EXPECT_FALSE(m_box.IsPreviewing());
    EXPECT_EQ(m_box.GetPreviewHeight(), -12);
    EXPECT_TRUE(ShellTesting::ThreadsSettleAt({UIFontComboBox::kThreadName}, threads));
}

TEST_F(FontBoxTest, EntriesShowTheirNamesUntilTheirPreviewsComeInTheirOwnFaces) {
    Open({u"DejaVu Serif", u"Liberation Mono", u"No Such Face", u"DejaVu Sans"});
    m_box.SetCurSel(0);
    // Both reference pictures must be taken before StartFontPreview, while entries are still drawn
    // in the control's font; the previews are compared with them later.
    const TImage plain = Drawn(m_box, 0, false);
    const TImage plainSelected = Drawn(m_box, 0, true);
    EXPECT_EQ(PixelAt(plain, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(plainSelected, 1, 1), RGB(142, 223, 255));
    // x = 170 lies near the right edge of the 180 pixel row: the blue fills the whole width and
    // not just the part behind the name.
    EXPECT_EQ(PixelAt(plainSelected, 170, 2), RGB(142, 223, 255));

    const size_t threads = ShellTesting::NamedThreadCount({UIFontComboBox::kThreadName});
    m_box.StartFontPreview();
    // Derived from the row height: a row of 20 pixels would give 1 - 20 = -19. A negative font
    // height asks for the height of the characters without the internal leading.
    EXPECT_EQ(m_box.GetPreviewHeight(), 1 - static_cast<int>(m_box.SendMessage(CB_GETITEMHEIGHT, 0)));
    ASSERT_TRUE(ShellTesting::PumpWhile([&] { return m_box.IsPreviewing(); }));
    EXPECT_TRUE(ShellTesting::ThreadsSettleAt({UIFontComboBox::kThreadName}, threads))
        << "the worker ended when the list ran dry";
    for (const std::u16string face : {u"DejaVu Serif", u"Liberation Mono", u"DejaVu Sans"}) {
        EXPECT_TRUE(m_box.HasPreview(face));
        // Each face has two previews, kept under two names: "DejaVu Sans" for the white row and
        // "DejaVu Sans_selected" for the blue one.
        EXPECT_TRUE(m_box.HasPreview(face + u"_selected"));
    }
    EXPECT_FALSE(m_box.HasPreview(u"No Such Face")) << "a face the machine lacks keeps its name";
    // The previews differ from the name in the control's font; a face without one draws as before.
    const TImage preview = Drawn(m_box, 0, false);
    const TImage previewSelected = Drawn(m_box, 0, true);
    EXPECT_FALSE(SamePixels(preview, plain));
    EXPECT_FALSE(SamePixels(previewSelected, plainSelected));
    EXPECT_EQ(PixelAt(previewSelected, 1, 1), RGB(142, 223, 255));
    EXPECT_EQ(PixelAt(previewSelected, 170, 2), RGB(142, 223, 255));
    EXPECT_EQ(PixelAt(preview, 170, 2), RGB(255, 255, 255));
    // Entry 2 is "No Such Face". It is drawn while entry 0 is still the current one, so the blue
    // comes from ODS_SELECTED and not from the box's own selection.
    const TImage missing = Drawn(m_box, 2, true);
    m_box.SetCurSel(2);
    EXPECT_EQ(PixelAt(missing, 1, 1), RGB(142, 223, 255));

    // A second start does nothing.
    m_box.StartFontPreview();
    EXPECT_FALSE(m_box.IsPreviewing());
    EXPECT_TRUE(ShellTesting::ThreadsSettleAt({UIFontComboBox::kThreadName}, threads));
    // Entries sort by name, case ignored.
    COMPAREITEMSTRUCT compare{};
    // The ids are list indexes, from which CompareItem has to find the names: 0 is "DejaVu Serif"
    // and 3 is "DejaVu Sans".
    compare.itemID1 = 0;
    compare.itemID2 = 3;
    EXPECT_GT(m_box.CompareItem(&compare), 0); // "DejaVu Serif" after "DejaVu Sans"
    compare.itemID2 = 0;
    EXPECT_EQ(m_box.CompareItem(&compare), 0);

    // The open list, for a person to look at.
    m_box.SetCurSel(0);
    m_box.ShowDropDown(TRUE);
    // Lets the opened list paint before the picture is taken. The list is a window of its own, so
    // no single window is named for the snapshot.
    UiTestSession::Pump();
    m_session.CompareSnapshot(HWND{}, VELMORA_SHELL_SNAPSHOTS, "font_combo_open");
    m_box.ShowDropDown(FALSE);
}

TEST_F(FontBoxTest, DestroyingTheBoxDuringPreviewsEndsTheWorkerAndLeavesNoThread) {
    std::vector<std::u16string> faces;
    // 100 rounds of 4 names make 400 entries, enough work for the worker to be still busy when the
    // box goes. The letter repeats after 26 rounds: round 27 gives "B" again, as round 1 did.
    for (int round = 0; round < 100; ++round) {
        for (const char16_t* face :
             {u"DejaVu Sans", u"DejaVu Serif", u"Liberation Sans", u"Liberation Serif"}) {
            faces.emplace_back(std::u16string(face) + u" " +
                               std::u16string(1, static_cast<char16_t>(u'A' + round % 26)));
        }
    }
    // Added last, at index 400, so the worker reaches it only after all the others; the final
    // check relies on that.
    faces.emplace_back(u"DejaVu Sans Mono");
    Open(faces);
    const size_t threads = ShellTesting::NamedThreadCount({UIFontComboBox::kThreadName});
    m_box.StartFontPreview();
    // No messages are pumped between the start and the destruction, so the previews are caught
    // under way.
    EXPECT_TRUE(m_box.IsPreviewing());
    EXPECT_GE(ShellTesting::NamedThreadCount({UIFontComboBox::kThreadName}), threads + 1);
    // Destroys the box alone. The C++ object lives on and can still be asked about its worker and
    // its previews; the panel is left to TearDown.
    m_box.DestroyWindow();
    EXPECT_FALSE(m_box.IsPreviewing());
    EXPECT_TRUE(ShellTesting::ThreadsSettleAt({UIFontComboBox::kThreadName}, threads));
    EXPECT_FALSE(m_box.HasPreview(u"DejaVu Sans Mono")) << "the worker stopped before the last face";
}

} // namespace
} // namespace Velmora
