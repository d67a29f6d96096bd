// Drag and drop inside the process, driven by scripted pointer and key input: the key state the
// targets get (Ctrl copies, Shift moves), a drop's answer, Escape's cancel, a drop where no target
// takes it, the registration rules, and files dropped on the native window reaching the target under
// the pointer as CF_HDROP.
#include "Ole/Ole.h"

#include "OleTestSupport.h"

#include "Shell/Shell.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/SystemEvents.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

// A drop target that writes down what it is told and answers by the keys: Ctrl copies, else it moves
// (or copies, where only that is offered).
class RecordingTarget final : public IDropTarget {
public:
    // Only the two interfaces this object has are answered, and the caller then holds a counted
    // reference. For any other id the out pointer is nulled before the failure is returned.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDropTarget)) {
            *object = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The count starts at 0 and Release never deletes, because the fixture or the test owns the
    // object. It shows just the references that the drag layer holds, so 0 means the layer has let
    // go.
    uint32_t AddRef() override { return ++references; }
    uint32_t Release() override { return --references; }
    // The fixture's text data has no CF_HDROP, so GetData fails there and `files` is left alone.
    // Where it succeeds, the block is read under its lock, then unlocked and released, since the
    // caller of GetData owns the medium.
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override {
        events.push_back("enter");
        FORMATETC drop = OleTest::Format(CF_HDROP);
        STGMEDIUM medium;
        if (SUCCEEDED(data->GetData(&drop, &medium))) {
            ReadDropFiles(GlobalLock(medium.hGlobal), GlobalSize(medium.hGlobal), files);
            GlobalUnlock(medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        return Answer(keyState, point, effect);
    }
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override {
        events.push_back("over");
        return Answer(keyState, point, effect);
    }
    HRESULT DragLeave() override {
        events.push_back("leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject*, DWORD keyState, POINTL point, DWORD* effect) override {
        events.push_back("drop");
        // Taken before Answer overwrites `*effect`: on entry it holds what the source allows, on
        // return what the target chose.
        allowed = *effect;
        return Answer(keyState, point, effect);
    }

    std::vector<std::string> events;
    std::vector<std::u16string> files;
    DWORD lastKeys = 0;
    DWORD allowed = 0;
    POINTL lastPoint{0, 0};
    uint32_t references = 0;

private:
    // Shift is not looked at: any state without Ctrl wants a move.
    HRESULT Answer(DWORD keyState, POINTL point, DWORD* effect) {
        lastKeys = keyState;
        lastPoint = point;
        DWORD wanted = (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
        // With copy and move offered (1 | 2 = 3), Ctrl gives 1 and anything else gives 2. With
        // only copy offered, a wanted move gives 2 & 1 = 0 and falls back to copy. With only link
        // offered (4), the mask leaves 0, so the answer is no effect.
        DWORD offered = *effect & (DROPEFFECT_COPY | DROPEFFECT_MOVE);
        *effect = (wanted & offered) ? wanted : (offered & DROPEFFECT_COPY) ? DROPEFFECT_COPY : offered;
        return S_OK;
    }
};

// The usual source: the left button's release drops, Escape cancels.
class LeftButtonSource final : public IDropSource {
public:
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts will do, as the source is a member of the fixture and outlives each drag;
    // nothing is freed by count.
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    // Escape is tested before the button, so a cancel wins even when the button is already up.
    HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override {
        ++asked;
        if (escapePressed) {
            return DRAGDROP_S_CANCEL;
        }
        return (keyState & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(DWORD effect) override {
        // Kept in call order, so that the last entry is the effect the source was shown just
        // before the drag ended.
        feedback.push_back(effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
    int asked = 0;
    std::vector<DWORD> feedback;
};

LRESULT PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

class DragDropTest : public ::testing::Test {
protected:
    // OLE has to be initialised on this thread before RegisterDragDrop. The windows are placed so
    // that the expected points can be worked out: the target starts at (300, 0) and its child at
    // (50, 50) inside it, which makes the child's corner (350, 50) on the screen.
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_EQ(OleInitialize(nullptr), S_OK);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = PlainWindowProc;
        windowClass.lpszClassName = u"OleTestChild";
        // The result is not checked: SetUp runs for each test, and the class name may still be
        // registered from an earlier one.
        RegisterClassExW(&windowClass);
        m_source = CreateTopLevelWindow(u"source", 0, 0, 200, 200);
        m_target = CreateTopLevelWindow(u"target", 300, 0, 200, 200);
        m_child = CreateWindowExW(0, u"OleTestChild", u"", WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, m_target,
                                  HMENU(), nullptr, nullptr);
        ASSERT_TRUE(m_source && m_target && m_child);
        CreateOleDataObject(&m_data);
        FORMATETC text = OleTest::Format(CF_UNICODETEXT);
        STGMEDIUM medium{TYMED_HGLOBAL, OleTest::TextBlock(u"clip"), nullptr};
        // TRUE hands the text block over to the data object, so the fixture must not free it.
        m_data->SetData(&text, &medium, TRUE);
        // Only the parent is registered. Drags over the child therefore show that the layer looks
        // up through the parents for a target.
        ASSERT_EQ(RegisterDragDrop(m_target, &m_recorder), S_OK);
        UiTestSession::Pump();
    }
    void TearDown() override {
        // Revoking comes before the count is checked, because the registration itself holds a
        // reference. The child needs no call of its own: it goes with its parent.
        RevokeDragDrop(m_target);
        EXPECT_EQ(m_recorder.references, 0u) << "every reference the layer took is given back";
        m_data->Release();
        DestroyWindow(m_target);
        DestroyWindow(m_source);
        OleUninitialize();
    }
    // Presses on the source, starts the drag, then runs `steps` inside its loop.
    void Drag(DWORD allowed, const std::function<void(UiScript&)>& steps) {
        UiScript script(m_session);
        // DoDragDrop does not return until the drop or the cancel, so it is called from within the
        // running script, and the steps queued after it feed its loop. `m_result` and `m_effect`
        // are ready once Run is back.
        script.Press(m_source, 10, 10).Call([&] {
            m_result = DoDragDrop(m_data, &m_dropSource, allowed, &m_effect);
        });
        steps(script);
        script.Run();
    }

    UiTestSession m_session;
    HWND m_source;
    HWND m_target;
    HWND m_child;
    IDataObject* m_data = nullptr;
    RecordingTarget m_recorder;
    LeftButtonSource m_dropSource;
    HRESULT m_result = E_FAIL;
    // No expected effect has this value, so a test that finds DROPEFFECT_NONE after its first drag
    // knows that DoDragDrop wrote it.
    DWORD m_effect = 0xFF;
};

TEST_F(DragDropTest, AModifierHeldOverATargetPassesItsKeyAndTheDropAnswersTheEffect) {
    struct {
        UINT key;
        DWORD flag;
        DWORD effect;
    } const cases[] = {
        {VK_CONTROL, MK_CONTROL, DROPEFFECT_COPY},
        {VK_SHIFT, MK_SHIFT, DROPEFFECT_MOVE},
    };
    for (const auto& c : cases) {
        // Both cases share one fixture, so the records of the first must not count for the second.
        m_recorder.events.clear();
        m_dropSource.feedback.clear();
        // Over the target's child: the target registered for its parent takes it.
        Drag(DROPEFFECT_COPY | DROPEFFECT_MOVE, [&](UiScript& script) {
            // The order matters: the key goes down before the pointer reaches the child and comes
            // up after the button, so it is held for the enter, the moves and the drop.
            script.KeyDown(c.key)
                .MoveTo(m_child, 20, 20)
                .MoveTo(m_child, 30, 30)
                .Release(m_child, 30, 30)
                .KeyUp(c.key);
        });
        EXPECT_EQ(m_result, DRAGDROP_S_DROP);
        // Pins the numeric value as well as the name, since callers may compare against the
        // number.
        EXPECT_EQ(m_result, 0x40100);
        EXPECT_EQ(m_effect, c.effect);
        // The first move enters, the second gives at least one over, and the release drops.
        ASSERT_GE(m_recorder.events.size(), 3u);
        EXPECT_EQ(m_recorder.events.front(), "enter");
        EXPECT_EQ(m_recorder.events.back(), "drop");
        EXPECT_EQ(std::count(m_recorder.events.begin(), m_recorder.events.end(), "leave"), 0);
        EXPECT_EQ(m_recorder.lastKeys, c.flag) << "the button is up at the drop; the key still down";
        EXPECT_EQ(m_recorder.allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE);
        // 300 for the target, 50 for the child and 30 inside it make 380; y is 0 + 50 + 30 = 80.
        EXPECT_EQ(m_recorder.lastPoint.x, 300 + 50 + 30) << "screen points";
        EXPECT_EQ(m_recorder.lastPoint.y, 50 + 30);
        ASSERT_FALSE(m_dropSource.feedback.empty());
        EXPECT_EQ(m_dropSource.feedback.back(), c.effect);
    }
}

TEST_F(DragDropTest, EscapeCancelsWithDragLeaveAndNoDrop) {
    Drag(DROPEFFECT_COPY, [&](UiScript& script) {
        // Escape comes while the button is still down. The later key and button releases put the
        // scripted input back to rest and must not turn into a drop.
        script.KeyDown(VK_CONTROL)
            .MoveTo(m_child, 20, 20)
            .Key(VK_ESCAPE)
            .KeyUp(VK_CONTROL)
            .Release(m_source, 10, 10);
    });
    EXPECT_EQ(m_result, DRAGDROP_S_CANCEL);
    EXPECT_EQ(m_effect, DROPEFFECT_NONE);
    ASSERT_FALSE(m_recorder.events.empty());
    EXPECT_EQ(m_recorder.events.front(), "enter");
    EXPECT_EQ(m_recorder.events.back(), "leave");
    EXPECT_EQ(std::count(m_recorder.events.begin(), m_recorder.events.end(), "drop"), 0);
}

TEST_F(DragDropTest, ADropWhereNoTargetTakesItAnswersNoEffect) {
    // Over the target, back to the source (which has none), released there.
    Drag(DROPEFFECT_COPY | DROPEFFECT_MOVE, [&](UiScript& script) {
        // Entering the target first makes the leave visible; a drag that never reached it would
        // record nothing.
        script.MoveTo(m_child, 20, 20).MoveTo(m_source, 20, 20).Release(m_source, 20, 20);
    });
    // The result still says drop, because the source ended the drag by the button's release; only
    // the effect tells that nobody took the data.
    EXPECT_EQ(m_result, DRAGDROP_S_DROP);
    EXPECT_EQ(m_effect, DROPEFFECT_NONE);
    EXPECT_EQ(m_recorder.events.front(), "enter");
    EXPECT_EQ(m_recorder.events.back(), "leave");
    EXPECT_EQ(m_dropSource.feedback.back(), DROPEFFECT_NONE);

    // An answer the source does not allow counts as none: no Drop.
    m_recorder.events.clear();
    // The recording target can answer only copy or move, so an offer of link alone gives 0. The
    // release then reaches it as a leave.
    Drag(DROPEFFECT_LINK, [&](UiScript& script) { script.MoveTo(m_child, 20, 20).Release(m_child, 20, 20); });
    EXPECT_EQ(m_result, DRAGDROP_S_DROP);
    EXPECT_EQ(m_effect, DROPEFFECT_NONE);
    EXPECT_EQ(m_recorder.events.back(), "leave");
}

// Error answers come first, then the reference count through register, revoke and window
// destruction, and last the rules about threads.
TEST_F(DragDropTest, RegistrationIsOnePerWindowOfTheCallingThread) {
    RecordingTarget other;
    EXPECT_EQ(RegisterDragDrop(m_target, &other), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(RegisterDragDrop(m_source, nullptr), E_INVALIDARG);
    EXPECT_EQ(RegisterDragDrop(HWND(0x12345u), &other), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RevokeDragDrop(m_source), DRAGDROP_E_NOTREGISTERED);
    ASSERT_EQ(RegisterDragDrop(m_child, &other), S_OK);
    EXPECT_EQ(other.references, 1u);
    EXPECT_EQ(RevokeDragDrop(m_child), S_OK);
    EXPECT_EQ(other.references, 0u);
    // A destroyed window's target is let go.
    ASSERT_EQ(RegisterDragDrop(m_child, &other), S_OK);
    DestroyWindow(m_child);
    ASSERT_EQ(RegisterDragDrop(m_source, &other), S_OK);
    // The count would be 2 here if the destroyed child's registration still held its reference.
    EXPECT_EQ(other.references, 1u);
    RevokeDragDrop(m_source);

    HRESULT elsewhere = S_OK;
    HRESULT dragElsewhere = S_OK;
    // The drag is tried before OleInitialize to get its error. Registration may fail for the same
    // reason, so it is repeated once OLE is up, which leaves the window's owning thread as the
    // cause under test. The join comes before the results are read.
    std::thread([&] {
        elsewhere = RegisterDragDrop(m_source, &other);
        DWORD effect = 0;
        dragElsewhere = DoDragDrop(m_data, &m_dropSource, DROPEFFECT_COPY, &effect);
        OleInitialize(nullptr);
        if (elsewhere == CO_E_NOTINITIALIZED) {
            elsewhere = RegisterDragDrop(m_source, &other);
        }
        OleUninitialize();
    }).join();
    EXPECT_EQ(elsewhere, DRAGDROP_E_INVALIDHWND) << "another thread's window";
    EXPECT_EQ(dragElsewhere, CO_E_NOTINITIALIZED);
    DWORD effect = 0;
    EXPECT_EQ(DoDragDrop(nullptr, &m_dropSource, DROPEFFECT_COPY, &effect), E_INVALIDARG);
}

TEST_F(DragDropTest, FilesDroppedOnTheNativeWindowReachTheTargetUnderThePointerAsCfHdrop) {
    // Setting a handler returns the previous one, so the installed handler is fetched by swapping
    // in an empty one and is put back at once.
    UiFileDropHandler handler = SetUiFileDropHandler({});
    SetUiFileDropHandler(handler);
    ASSERT_TRUE(handler) << "RegisterDragDrop takes the native window's drops";
    const std::vector<std::u16string> paths{u"/home/ann/Clips/a.mpg", u"/home/ann/Clips/b c.vob"};
    // The point (360, 70) lies in the child, which spans 350 to 450 across and 50 to 150 down. The
    // handler is called directly, with no pointer script and no drag loop.
    handler(m_target, POINT{300 + 60, 70}, paths); // over the child
    // There is no over between the two: a native drop arrives as one finished event. The paths
    // compared next were read in DragEnter.
    EXPECT_EQ(m_recorder.events, (std::vector<std::string>{"enter", "drop"}));
    EXPECT_EQ(m_recorder.files, paths);
    EXPECT_EQ(m_recorder.allowed, DROPEFFECT_COPY) << "files from outside are only copied";
    EXPECT_EQ(m_recorder.lastPoint.x, 360);

    m_recorder.events.clear();
    handler(m_source, POINT{20, 20}, paths); // a window without a target: nothing
    EXPECT_TRUE(m_recorder.events.empty());
}

} // namespace
} // namespace Velmora
