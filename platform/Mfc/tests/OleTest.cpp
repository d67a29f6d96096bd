// The framework's drag and drop and clipboard classes on the scripted driver: a data source dragged
// onto a window's drop target (the notifications in client coordinates, the block read back, the
// answer narrowed to what the source allows), Escape's cancel, a press released before the pointer
// moved, and a source on the clipboard read back and let go when the clipboard is emptied.
#include "Mfc/AfxOle.h"

#include "UiDriver/TestDriver.h"
#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// The caller owns the returned block. The size counts the terminating null that TakeText later
// relies on: "two clips" has 9 characters, so (9 + 1) * 2 = 20 bytes.
HGLOBAL TextBlock(const std::u16string& text) {
    size_t bytes = (text.size() + 1) * sizeof(char16_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(block), text.c_str(), bytes);
    GlobalUnlock(block);
    return block;
}

// Takes ownership of the block: the text is copied up to its first null before the block is freed,
// so the handle must not be used afterwards. A null handle gives "(none)", so a missing format
// shows up as a failed comparison.
std::u16string TakeText(HGLOBAL block) {
    if (block == nullptr) {
        return u"(none)";
    }
    std::u16string text(static_cast<const char16_t*>(GlobalLock(block)));
    GlobalUnlock(block);
    GlobalFree(block);
    return text;
}

// A drop target that answers a move (so a copy-only source turns it into a copy) and writes down
// what it is told.
class RecordingDropTarget : public COleDropTarget {
public:
    DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override {
        events.push_back("enter");
        enterPoint = point;
        enterWindow = window != nullptr ? window->m_hWnd : HWND();
        hasText = data->IsDataAvailable(CF_UNICODETEXT);
        hasFiles = data->IsDataAvailable(CF_HDROP);
        lastKeys = keyState;
        return DROPEFFECT_MOVE;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD keyState, CPoint) override {
        events.push_back("over");
        lastKeys = keyState;
        return DROPEFFECT_MOVE;
    }
    void OnDragLeave(CWnd*) override { events.push_back("leave"); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) override {
        events.push_back("drop");
        dropEffect = effect;
        dropPoint = point;
        dropped = TakeText(data->GetGlobalData(CF_UNICODETEXT));
        return TRUE;
    }

    std::vector<std::string> events;
    CPoint enterPoint;
    CPoint dropPoint;
    HWND enterWindow;
    BOOL hasText = FALSE;
    // Starts as TRUE, the opposite of the expected answer, so the check for FALSE passes only if
    // OnDragEnter really ran and asked.
    BOOL hasFiles = TRUE;
    DWORD lastKeys = 0;
    DROPEFFECT dropEffect = 0xFF;
    std::u16string dropped;
};

class MfcOleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(AfxOleInit());
        // The two windows do not overlap: the source spans x 0 to 199, the target 300 to 499. With
        // the target away from the screen's origin, a point left in screen coordinates could not
        // pass for the client point 20, 30.
        m_source.Attach(CreateTopLevelWindow(u"source", 0, 0, 200, 200));
        m_target.Attach(CreateTopLevelWindow(u"target", 300, 100, 200, 200));
        ASSERT_TRUE(m_dropTarget.Register(&m_target));
        UiTestSession::Pump();
    }
    void TearDown() override {
        // The target is revoked while its window still exists, and OLE is closed last because the
        // registration depends on it.
        m_dropTarget.Revoke();
        m_target.DestroyWindow();
        m_source.DestroyWindow();
        OleUninitialize();
    }
    // Presses on the source, drags a text offered for copying only, then runs `steps` in the loop.
    void Drag(const std::function<void(UiScript&)>& steps) {
        UiScript script(m_session);
        // The steps added after this call are played while DoDragDrop is running its own loop, so
        // the local source lives until the drag has ended.
        script.Press(m_source.m_hWnd, 10, 10).Call([&] {
            COleDataSource source;
            // The data source takes over the block, so it is not freed here.
            source.CacheGlobalData(CF_UNICODETEXT, TextBlock(u"two clips"));
            m_effect = source.DoDragDrop(DROPEFFECT_COPY);
        });
        steps(script);
        script.Run();
    }

    UiTestSession m_session;
    CWnd m_source;
    CWnd m_target;
    RecordingDropTarget m_dropTarget;
    // DROPEFFECT_NONE is 0, so starting at 0xFF tells a cancelled drag from a DoDragDrop that
    // never returned a result.
    DROPEFFECT m_effect = 0xFF;
};

TEST_F(MfcOleTest, ADragOntoATargetCallsItsNotificationsAndDropsTheData) {
    Drag([&](UiScript& script) {
        script.MoveTo(m_target.m_hWnd, 20, 30)
            .MoveTo(m_target.m_hWnd, 40, 50)
            .Release(m_target.m_hWnd, 40, 50);
    });
    EXPECT_EQ(m_effect, DROPEFFECT_COPY) << "the target's move becomes the copy the source allows";
    // Guards front() and back() against an empty list; the number of "over" entries between them
    // is left open.
    ASSERT_GE(m_dropTarget.events.size(), 2u);
    EXPECT_EQ(m_dropTarget.events.front(), "enter");
    EXPECT_EQ(m_dropTarget.events.back(), "drop");
    EXPECT_EQ(std::count(m_dropTarget.events.begin(), m_dropTarget.events.end(), "leave"), 0);
    EXPECT_EQ(m_dropTarget.enterWindow, m_target.m_hWnd);
    EXPECT_EQ(m_dropTarget.enterPoint.x, 20) << "client coordinates";
    EXPECT_EQ(m_dropTarget.enterPoint.y, 30);
    EXPECT_EQ(m_dropTarget.dropPoint.x, 40);
    EXPECT_EQ(m_dropTarget.dropPoint.y, 50);
    EXPECT_TRUE(m_dropTarget.hasText);
    EXPECT_FALSE(m_dropTarget.hasFiles);
    // OnDrop already gets the narrowed effect. A plain mask would not do: move (2) & copy (1) is
    // 0, which would refuse the drop.
    EXPECT_EQ(m_dropTarget.dropEffect, DROPEFFECT_COPY);
    EXPECT_EQ(m_dropTarget.dropped, u"two clips");
}

TEST_F(MfcOleTest, EscapeCancelsTheDragAndTheTargetHearsItLeave) {
    Drag([&](UiScript& script) {
        // Control goes down before the pointer reaches the target and up only after Escape, so the
        // notifications in between see it held.
        script.KeyDown(VK_CONTROL)
            .MoveTo(m_target.m_hWnd, 20, 30)
            .Key(VK_ESCAPE)
            .KeyUp(VK_CONTROL)
            .Release(m_source.m_hWnd, 10, 10);
    });
    EXPECT_EQ(m_effect, DROPEFFECT_NONE);
    ASSERT_FALSE(m_dropTarget.events.empty());
    EXPECT_EQ(m_dropTarget.events.front(), "enter");
    EXPECT_EQ(m_dropTarget.events.back(), "leave");
    EXPECT_EQ(std::count(m_dropTarget.events.begin(), m_dropTarget.events.end(), "drop"), 0);
    // OnDragLeave does not touch lastKeys, so it still holds the state of the last enter or over;
    // the mask ignores other flags.
    EXPECT_EQ(m_dropTarget.lastKeys & (MK_CONTROL | MK_LBUTTON), DWORD(MK_CONTROL | MK_LBUTTON));
}

TEST_F(MfcOleTest, AButtonReleasedBeforeThePointerMovesStartsNoDrag) {
    // The release is one pixel from the press at 10, 10.
    Drag([&](UiScript& script) { script.Release(m_source.m_hWnd, 11, 10); });
    EXPECT_EQ(m_effect, DROPEFFECT_NONE);
    EXPECT_TRUE(m_dropTarget.events.empty());
}

// Reports its own destruction through a flag, which must outlive the object.
class CountedDataSource : public COleDataSource {
public:
    explicit CountedDataSource(bool& gone) : m_gone(gone) {}
    ~CountedDataSource() override { m_gone = true; }

private:
    bool& m_gone;
};

TEST_F(MfcOleTest, ASourceOnTheClipboardIsReadBackAndLetGoWhenTheClipboardIsEmptied) {
    bool gone = false;
    // Allocated with new and never deleted here: the clipboard holds it after SetClipboard, and
    // emptying the clipboard destroys it.
    auto* source = new CountedDataSource(gone);
    source->CacheGlobalData(CF_UNICODETEXT, TextBlock(u"copied clip"));
    source->SetClipboard();
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), source);

    COleDataObject board;
    ASSERT_TRUE(board.AttachClipboard());
    EXPECT_TRUE(board.IsDataAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(board.IsDataAvailable(CF_HDROP));
    EXPECT_EQ(TakeText(board.GetGlobalData(CF_UNICODETEXT)), u"copied clip");
    EXPECT_EQ(board.GetGlobalData(CF_HDROP), nullptr);
    board.BeginEnumFormats();
    FORMATETC format;
    ASSERT_TRUE(board.GetNextFormat(&format));
    EXPECT_EQ(format.cfFormat, CF_UNICODETEXT);
    // Shows that reading and listing formats did not release the source, so its later end comes
    // from emptying the clipboard.
    EXPECT_FALSE(gone);

    // Emptied by someone else (as a paste of cut files does): the source goes, nothing is left.
    ASSERT_TRUE(OpenClipboard(HWND()));
    // Needs the clipboard opened first. From here on `source` dangles and must not be used.
    EmptyClipboard();
    CloseClipboard();
    EXPECT_TRUE(gone);
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), nullptr);
    EXPECT_FALSE(board.IsDataAvailable(CF_UNICODETEXT));
}

} // namespace
