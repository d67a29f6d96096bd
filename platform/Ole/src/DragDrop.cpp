// Drag and drop inside the process: the drop targets registered by window, the modal drag loop, and
// the files dropped on the native window handed to the target under the pointer as CF_HDROP.
#include "Ole/Ole.h"

#include "OleObject.h"

#include "UiRuntime/Cursors.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/SystemEvents.h"
#include "UiRuntime/WindowMessages.h"

#include <map>
#include <mutex>

namespace Velmora {

namespace {

// Connects windows with drop targets and runs drags over them. RegisterDragDrop and RevokeDragDrop
// edit one process-wide table; FindTarget reads it and gives back a target with an extra
// reference, so the target's drag methods run without the table's lock. DoDragDrop turns mouse,
// key and timer messages into calls on the source and on a DragSession, which remembers the
// current target and its last effect. Files dropped from outside skip that loop: DeliverFileDrop
// carries out the enter and drop in one go.
struct DropTargetTable {
    std::mutex lock;
    std::map<uint32_t, IDropTarget*> targets; // by window handle, each with a reference
};

// Made at first use and never deleted, so no destructor runs on it at process exit.
DropTargetTable& Targets() {
    static DropTargetTable* table = new DropTargetTable;
    return *table;
}

// Lets go the targets of windows that are gone (outside the table's lock).
void ReleaseTargetsOfDeadWindows() {
    // Targets are collected first because Release may run the target's own code; if that came back
    // to this table under the lock, the thread would block on a mutex it already holds.
    std::vector<IDropTarget*> gone;
    {
        DropTargetTable& table = Targets();
        std::lock_guard<std::mutex> guard(table.lock);
        for (auto at = table.targets.begin(); at != table.targets.end();) {
            if (!IsWindow(HWND(at->first))) {
                gone.push_back(at->second);
                at = table.targets.erase(at);
            } else {
                ++at;
            }
        }
    }
    for (IDropTarget* target : gone) {
        target->Release();
    }
}

// A registered target with a reference of its own, and its window.
struct FoundTarget {
    HWND window;
    IDropTarget* target = nullptr;
};

// The target of `window` or of its nearest ancestor that has one.
FoundTarget FindTarget(HWND window) {
    for (HWND at = window; at && IsWindow(at);) {
        {
            DropTargetTable& table = Targets();
            std::lock_guard<std::mutex> guard(table.lock);
            auto found = table.targets.find(at.Value());
            if (found != table.targets.end()) {
                // Taken under the lock, so a RevokeDragDrop cannot free the target between the
                // lookup and its use. The caller has to release it.
                found->second->AddRef();
                return FoundTarget{at, found->second};
            }
        }
        // The climb ends at the first window that is not a child. GetParent of a popup gives its
        // owner, and a drop on a dialog must not reach the window behind it.
        if ((GetWindowLongW(at, GWL_STYLE) & WS_CHILD) == 0) {
            break;
        }
        at = GetParent(at);
    }
    return FoundTarget{};
}

POINTL ToPointL(POINT point) {
    return POINTL{point.x, point.y};
}

// One drag: the target under the pointer and what it answered last.
class DragSession {
public:
    // The data object is borrowed; it has to live as long as the session, which DoDragDrop's
    // caller provides.
    DragSession(IDataObject* data, DWORD allowed) : m_data(data), m_allowed(allowed) {}
    ~DragSession() { Forget(); }
    DragSession(const DragSession&) = delete;
    DragSession& operator=(const DragSession&) = delete;

    // The pointer or the keys changed: enter, leave or go on over the target there.
    void Move(POINT point, DWORD keys) {
        FoundTarget found = FindTarget(WindowFromPoint(point));
        // Also true when there was no target before and there is none now; Over then does nothing.
        if (found.window == m_current.window) {
            if (found.target != nullptr) {
                // The session already holds a reference from when it entered this window, so the
                // one FindTarget just added is surplus.
                found.target->Release();
            }
            Over(point, keys);
            return;
        }
        // The old target hears DragLeave before the new one hears DragEnter. The session then
        // takes over the reference in `found`.
        Leave();
        m_current = found;
        if (m_current.target != nullptr) {
            DWORD effect = m_allowed;
            HRESULT result = m_current.target->DragEnter(m_data, keys, ToPointL(point), &effect);
            // A target that fails DragEnter stays current with no effect, so it still gets
            // DragOver and may accept later.
            m_effect = SUCCEEDED(result) ? Narrowed(effect) : DROPEFFECT_NONE;
        }
    }
    void Over(POINT point, DWORD keys) {
        if (m_current.target != nullptr) {
            DWORD effect = m_allowed;
            HRESULT result = m_current.target->DragOver(keys, ToPointL(point), &effect);
            m_effect = SUCCEEDED(result) ? Narrowed(effect) : DROPEFFECT_NONE;
        }
    }
    void Leave() {
        if (m_current.target != nullptr) {
            m_current.target->DragLeave();
        }
        Forget();
    }
    // The drop: the target's Drop when it answered an effect, else DragLeave and no effect.
    DWORD Drop(POINT point, DWORD keys) {
        DWORD effect = DROPEFFECT_NONE;
        // Scrolling alone is not an acceptance: an effect of only 0x80000000 leads to DragLeave,
        // not Drop.
        if (m_current.target != nullptr && (m_effect & ~DROPEFFECT_SCROLL) != DROPEFFECT_NONE) {
            DWORD answer = m_allowed;
            if (SUCCEEDED(m_current.target->Drop(m_data, keys, ToPointL(point), &answer))) {
                // The target may answer more than was allowed. With copy allowed (1) and an answer
                // of copy and move (3), the result is 1.
                effect = answer & m_allowed & ~DROPEFFECT_SCROLL;
            }
            // Drop itself ends the drag for the target, so the reference goes without a DragLeave.
            Forget();
        } else {
            Leave();
        }
        return effect;
    }
    DWORD Effect() const { return m_effect; }

private:
    // The scroll bit passes even though the source does not list it: with copy allowed, copy, link
    // and scroll (0x80000005) becomes 0x80000001.
    DWORD Narrowed(DWORD effect) const { return effect & (m_allowed | DROPEFFECT_SCROLL); }
    void Forget() {
        if (m_current.target != nullptr) {
            m_current.target->Release();
        }
        m_current = FoundTarget{};
        m_effect = DROPEFFECT_NONE;
    }

    IDataObject* m_data;
    DWORD m_allowed;
    FoundTarget m_current;
    DWORD m_effect = DROPEFFECT_NONE;
};

constexpr UINT_PTR kDragOverTimer = 1;
constexpr UINT kDragOverInterval = 50;

LRESULT DragTrackerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

void Feedback(IDropSource* source, DWORD effect) {
    // The cursor changes only if the source asks for the default ones; an effect of scrolling
    // alone shows the "no" cursor.
    if (source->GiveFeedback(effect) == DRAGDROP_S_USEDEFAULTCURSORS) {
        SetCursor(LoadCursorW(nullptr, (effect & ~DROPEFFECT_SCROLL) != 0 ? IDC_ARROW : IDC_NO));
    }
}

void DeliverFileDrop(HWND window, POINT point, const std::vector<std::u16string>& paths) {
    HWND under = WindowFromPoint(point);
    // If no window lies under the point, the search starts from the window the handler was given.
    FoundTarget found = FindTarget(under ? under : window);
    if (found.target == nullptr) {
        return;
    }
    POINT client = point;
    // Two coordinate systems are in use: the CF_HDROP data carries the point in the target
    // window's client area, while DragEnter and Drop get the screen point.
    ScreenToClient(found.window, &client);
    IDataObject* data = nullptr;
    if (SUCCEEDED(CreateFileDropDataObject(paths, client, &data))) {
        // Files from outside are only ever copied: nothing tells what the other program meant.
        DWORD keys = OleInternal::CurrentKeyState();
        DWORD effect = DROPEFFECT_COPY;
        HRESULT entered = found.target->DragEnter(data, keys, ToPointL(point), &effect);
        if (SUCCEEDED(entered) && (effect & DROPEFFECT_COPY) != 0) {
            effect = DROPEFFECT_COPY;
            found.target->Drop(data, keys, ToPointL(point), &effect);
        } else {
            // Reached also when DragEnter failed, so the target can clear whatever it began.
            found.target->DragLeave();
        }
        data->Release();
    }
    found.target->Release();
}

} // namespace

namespace OleInternal {

DWORD CurrentKeyState() {
    const struct {
        int key;
        DWORD flag;
    } keys[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON}, {VK_MBUTTON, MK_MBUTTON},
                {VK_SHIFT, MK_SHIFT},     {VK_CONTROL, MK_CONTROL}, {VK_MENU, MK_ALT}};
    DWORD state = 0;
    for (const auto& each : keys) {
        // GetKeyState is negative while a key is down. Left button with Ctrl gives 1 | 8 = 9.
        if (GetKeyState(each.key) < 0) {
            state |= each.flag;
        }
    }
    return state;
}

void TakeFileDrops() {
    if (IsUiRuntimeThread()) {
        SetUiFileDropHandler(DeliverFileDrop); // again for a runtime started afresh
    }
}

} // namespace OleInternal

HRESULT RegisterDragDrop(HWND window, IDropTarget* target) {
    if (!OleInternal::ThreadInitialized()) {
        return CO_E_NOTINITIALIZED;
    }
    if (target == nullptr) {
        return E_INVALIDARG;
    }
    if (!IsWindow(window) || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) {
        return DRAGDROP_E_INVALIDHWND;
    }
    ReleaseTargetsOfDeadWindows();
    {
        DropTargetTable& table = Targets();
        std::lock_guard<std::mutex> guard(table.lock);
        if (table.targets.count(window.Value()) != 0) {
            return DRAGDROP_E_ALREADYREGISTERED;
        }
        // The table's own reference, given back by RevokeDragDrop or when the window is found
        // dead.
        target->AddRef();
        table.targets[window.Value()] = target;
    }
    OleInternal::TakeFileDrops();
    return S_OK;
}

HRESULT RevokeDragDrop(HWND window) {
    IDropTarget* target = nullptr;
    {
        DropTargetTable& table = Targets();
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.targets.find(window.Value());
        if (found == table.targets.end()) {
            return DRAGDROP_E_NOTREGISTERED;
        }
        target = found->second;
        table.targets.erase(found);
    }
    // Released after the lock is gone, as the target's code may run here. A drag over this window
    // holds its own reference, so the target lives on until that drag leaves it.
    target->Release();
    return S_OK;
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowedEffects, DWORD* effect) {
    if (data == nullptr || source == nullptr || effect == nullptr) {
        return E_INVALIDARG;
    }
    *effect = DROPEFFECT_NONE;
    if (!OleInternal::ThreadInitialized()) {
        return CO_E_NOTINITIALIZED;
    }
    if (!IsUiRuntimeThread()) {
        return E_UNEXPECTED;
    }
    ReleaseTargetsOfDeadWindows();
    // A helper window that holds the mouse capture and receives the drag timer; its messages mark
    // what belongs to this loop.
    HWND tracker = OleInternal::CreateHelperWindow(u"OleDragTracker", DragTrackerProc, false);
    if (!tracker) {
        return E_OUTOFMEMORY;
    }
    UiLoopScope loop(u"DoDragDrop");
    SetCapture(tracker);
    SetTimer(tracker, kDragOverTimer, kDragOverInterval, nullptr);

    DragSession session(data, allowedEffects);
    POINT point{};
    GetCursorPos(&point);
    DWORD keys = OleInternal::CurrentKeyState();
    bool escape = false;
    // Starts as true so that the source is asked and the target under the pointer entered before
    // any message arrives.
    bool changed = true;
    HRESULT result = S_OK;
    for (;;) {
        if (changed) {
            changed = false;
            result = source->QueryContinueDrag(escape ? TRUE : FALSE, keys);
            // Escape is reported to the source once per press message; a source that goes on is
            // not told again at the next mouse move.
            escape = false;
            // A failure code from the source ends the loop too, and is returned after the target
            // has been left.
            if (result != S_OK) {
                break;
            }
            session.Move(point, keys);
            Feedback(source, session.Effect());
        }
        MSG message;
        if (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // PM_REMOVE has taken WM_QUIT off the queue, so without posting it again the outer
                // loop would never end.
                PostQuitMessage(static_cast<int>(message.wParam)); // for the loop outside
                result = DRAGDROP_S_CANCEL;
                break;
            }
            // Mouse and key messages are used up here and not dispatched, so windows do not react
            // to them during a drag.
            if (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) {
                point = message.pt;
                keys = OleInternal::CurrentKeyState();
                changed = true;
            } else if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
                escape = escape || (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE);
                keys = OleInternal::CurrentKeyState();
                changed = true;
            } else if (message.message == WM_TIMER && message.hwnd == tracker) {
                // The timer goes straight to the current target without asking the source, since
                // neither keys nor pointer changed.
                session.Over(point, keys); // a target scrolls while the pointer rests
                Feedback(source, session.Effect());
            } else {
                DispatchMessageW(&message);
            }
            continue;
        }
        // Tested only once the queue is empty, so input already waiting, such as the button
        // release, is handled first.
        if (GetCapture() != tracker) {
            result = DRAGDROP_S_CANCEL; // someone took the mouse
            break;
        }
        // Sleeps until the next message; the running timer wakes it even when the pointer rests.
        WaitMessage();
    }
    if (result == DRAGDROP_S_DROP) {
        *effect = session.Drop(point, keys);
    } else {
        // Serves cancelling, quitting, lost capture and a failing source alike; `effect` keeps the
        // 0 set at the start.
        session.Leave();
    }
    KillTimer(tracker, kDragOverTimer);
    // If another window has taken the capture, it must keep it.
    if (GetCapture() == tracker) {
        ReleaseCapture();
    }
    DestroyWindow(tracker);
    return result;
}

} // namespace Velmora
