// Module and thread state, the window maps, message maps and command routing, CCmdUI and CWnd.
#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxGdi.h"
#include "Mfc/AfxWin.h"

#include "UiRuntime/Driver.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Painting.h"
#include "Resources/ResourceModule.h"

#include <link.h>

#include <algorithm>
#include <deque>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

// ---- State ----

namespace {
// The function-local static is built on first use, so it is ready even when another file's static
// initialiser asks for it. The functions below fall back to this one object whenever no other
// state applies.
AFX_MODULE_STATE& AppModuleState() {
    static AFX_MODULE_STATE state;
    return state;
}
} // namespace

_AFX_THREAD_STATE::_AFX_THREAD_STATE() = default;
_AFX_THREAD_STATE::~_AFX_THREAD_STATE() = default;

// Each thread gets its own object, made on its first call and destroyed when the thread ends. The
// pointer must not be handed to another thread: the window map, the pending window and the last
// message behind it belong to the caller's thread.
_AFX_THREAD_STATE* AfxGetThreadState() {
    thread_local _AFX_THREAD_STATE state;
    return &state;
}

// An AFX_MAINTAIN_STATE2 on this thread overrides the program's state. A null override means the
// program's, so the result is never null.
AFX_MODULE_STATE* AfxGetModuleState() {
    _AFX_THREAD_STATE* thread = AfxGetThreadState();
    return thread->m_pModuleState ? thread->m_pModuleState : &AppModuleState();
}

AFX_MODULE_STATE* AfxGetAppModuleState() {
    return &AppModuleState();
}
namespace {
// Which loaded object holds an address: the program (the first one listed) or a library by name.
struct ObjectSearch {
    uintptr_t address = 0;
    int index = 0;
    bool found = false;
    bool program = false;
    std::string name;
};

// Callback for dl_iterate_phdr, run once per loaded object until it returns nonzero. The index is
// counted here because the callback is not told the object's position.
int VisitObject(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<ObjectSearch*>(data);
    const int index = search->index++;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& segment = info->dlpi_phdr[i];
        // Segment addresses are relative to the load base. With base 0x70000000, p_vaddr 0x1000
        // and p_memsz 0x500, the segment covers 0x70001000 up to 0x700014FF; the end itself is
        // outside.
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        // The size in memory is used rather than the size in the file, so zero-filled data at the
        // end of a segment counts as part of the object too.
        if (segment.p_type == PT_LOAD && search->address >= start &&
            search->address < start + segment.p_memsz) {
            search->found = true;
            search->program = index == 0;
            search->name = info->dlpi_name ? info->dlpi_name : "";
            // A nonzero result ends the iteration, so the fields describe the object that matched
            // and nothing overwrites them.
            return 1;
        }
    }
    return 0;
}

// The loaded object holding the address.
ObjectSearch ObjectOf(const void* address) {
    ObjectSearch search;
    search.address = reinterpret_cast<uintptr_t>(address);
    dl_iterate_phdr(&VisitObject, &search);
    return search;
}
} // namespace

// Inlining must stay off: the return address taken inside has to point into the code that called
// this function. Inlined, it would name the caller's caller, and a library could be given another
// module's state.
__attribute__((noinline)) AFX_MODULE_STATE* AfxGetStaticModuleState() {
    // each library that asks keeps a state of its own (its resource handle above all), told by
    // where the call comes from; the program and this framework share the program's
    const ObjectSearch caller = ObjectOf(__builtin_return_address(0));
    // VisitObject serves as a landmark here: its address lies in whichever object this framework
    // was linked into, be that the program or a shared library.
    const ObjectSearch self = ObjectOf(reinterpret_cast<const void*>(&VisitObject));
    // An address in no known object is treated like the program's own, so the caller gets a usable
    // state in every case.
    if (!caller.found || caller.program || caller.name == self.name) {
        return &AppModuleState();
    }
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<AFX_MODULE_STATE>> libraries;
    std::lock_guard<std::mutex> guard(lock);
    // Indexing adds an empty entry for a name not met before, which is filled just below. The
    // states sit behind unique_ptr, so pointers already given out stay valid as the map grows. The
    // lock covers both lookup and creation, so two threads asking at once cannot make two states
    // for one library.
    std::unique_ptr<AFX_MODULE_STATE>& state = libraries[caller.name];
    if (!state) {
        state = std::make_unique<AFX_MODULE_STATE>();
    }
    return state.get();
}

// The previous state is read in the initialiser list, before the body replaces it. That lets these
// objects nest, provided they are destroyed in reverse order and on the thread that made them, as
// ordinary locals are.
AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state)
    : m_previous(AfxGetThreadState()->m_pModuleState) {
    AfxGetThreadState()->m_pModuleState = state;
}
AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() {
    AfxGetThreadState()->m_pModuleState = m_previous;
}

CWinApp* AfxGetApp() {
    // a library without an application object of its own serves the program's
    CWinApp* app = AfxGetModuleState()->m_pCurrentWinApp;
    return app ? app : AppModuleState().m_pCurrentWinApp;
}

// The result can be null, for instance on a worker thread that has no thread object while the
// application belongs to another thread. Callers in this file test for that and have a fallback.
CWinThread* AfxGetThread() {
    CWinThread* thread = AfxGetThreadState()->m_pCurrentThread;
    if (thread) {
        return thread;
    }
    // the application is the thread object of the thread it was made on, no other
    CWinApp* app = AfxGetApp();
    return app && app->m_nThreadID == GetCurrentThreadId() ? app : nullptr;
}

CWnd* AfxGetMainWnd() {
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    return AfxGetModuleState()->m_hCurrentInstanceHandle;
}
HINSTANCE AfxGetResourceHandle() {
    return AfxGetModuleState()->m_hCurrentResourceHandle;
}
// This changes whichever module state is in force for the calling thread. Inside an
// AFX_MAINTAIN_STATE2 scope that is the scope's state, and the program's handle stays as it was.
void AfxSetResourceHandle(HINSTANCE resources) {
    AfxGetModuleState()->m_hCurrentResourceHandle = resources;
}

// A missing name becomes an empty string, so callers such as MessageBox can pass the result on
// without a null test.
const char16_t* AfxGetAppName() {
    const char16_t* name = AfxGetModuleState()->m_lpszCurrentAppName;
    return name ? name : u"";
}

HINSTANCE AfxLoadLibrary(const char16_t* name) {
    return LoadResourceModule(name);
}
BOOL AfxFreeLibrary(HINSTANCE module) {
    return FreeResourceModule(module);
}

// Looks in the resource handle first and in the instance second, so a separate resource module can
// override what the instance holds. When neither has the resource the first handle is returned
// anyway, which means a non-null result does not prove that the resource exists.
HINSTANCE AfxFindResourceHandle(const char16_t* name, const char16_t* type) {
    HINSTANCE resources = AfxGetResourceHandle();
    if (resources && FindResourceW(resources, name, type)) {
        return resources;
    }
    HINSTANCE instance = AfxGetInstanceHandle();
    if (instance && FindResourceW(instance, name, type)) {
        return instance;
    }
    return resources;
}

// ---- Window maps ----

CHandleMap* afxMapHWND(BOOL create) {
    // Maps are per thread, so a window attached on one thread is not found from another. Without
    // create the result is null until something on this thread has needed a map; lookups use that
    // form to avoid making one.
    _AFX_THREAD_STATE* thread = AfxGetThreadState();
    if (!thread->m_pmapHWND && create) {
        thread->m_pmapHWND = std::make_unique<CHandleMap>();
    }
    return thread->m_pmapHWND.get();
}

CWnd* CHandleMap::LookupPermanent(HWND window) const {
    auto found = m_permanent.find(window.Value());
    return found == m_permanent.end() ? nullptr : found->second;
}

CWnd* CHandleMap::LookupTemporary(HWND window) const {
    auto found = m_temporary.find(window.Value());
    return found == m_temporary.end() ? nullptr : found->second.get();
}

// A permanent object wins over a temporary one, so callers get the real derived object where there
// is one. Otherwise a plain CWnd is made and kept, and asking again for the same handle gives the
// same object until DeleteTemp runs.
CWnd* CHandleMap::FromHandle(HWND window) {
    if (!window) {
        return nullptr;
    }
    if (CWnd* permanent = LookupPermanent(window)) {
        return permanent;
    }
    if (CWnd* temporary = LookupTemporary(window)) {
        return temporary;
    }
    auto object = std::make_unique<CWnd>();
    object->m_hWnd = window;
    // The raw pointer is taken before the move on the next line, since the unique_ptr is empty
    // afterwards.
    CWnd* made = object.get();
    m_temporary.emplace(window.Value(), std::move(object));
    return made;
}

// A temporary object for the same window is emptied but not freed, because code may still hold a
// pointer to it. Its memory stays until DeleteTemp.
void CHandleMap::SetPermanent(HWND window, CWnd* object) {
    m_permanent[window.Value()] = object;
    auto temporary = m_temporary.find(window.Value());
    if (temporary != m_temporary.end()) {
        temporary->second->m_hWnd = HWND(); // the temporary object no longer stands for it
    }
}

// Touches the map alone. The object still holds its handle, which CWnd::Detach clears itself.
void CHandleMap::RemoveHandle(HWND window) {
    m_permanent.erase(window.Value());
}

// Every pointer that FromHandle made up for want of a permanent object dies here. The map is moved
// into a local first, so the objects are destroyed at the end of this function, when the member no
// longer refers to them.
void CHandleMap::DeleteTemp() {
    auto temporary = std::move(m_temporary);
    for (auto& [handle, object] : temporary) {
        object->m_hWnd = HWND(); // detached: freeing it leaves the window alone
    }
}

// ---- Message maps ----

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() = default;

// The end of every message map chain: one terminating entry with a null handler, and no base map
// function. FindMessageEntry relies on both to stop.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

// Walks from the most derived map towards the base, and in table order within a map. The first
// match wins, which is how a derived class overrides a handler of its base.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code,
                                                     UINT id) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry) {
            // The number of a registered message is unknown until run time, so the entry points at
            // the variable holding it and the value is read at each lookup.
            const UINT number = entry->pRegistered ? *entry->pRegistered : entry->nMessage;
            if (entry->pRegistered && number == 0) {
                continue; // not registered yet
            }
            // Both ends of the id range are included: an entry for 100 to 110 takes 100, 105 and
            // 110. Message and code must match exactly. Plain window messages are looked up with
            // code 0 and id 0.
            if (number == message && entry->nCode == code && id >= entry->nID && id <= entry->nLastID) {
                return entry;
            }
        }
    }
    return nullptr;
}

// Looks the command up in this object's own maps, without passing it to other objects; derived
// classes add further targets by overriding. FALSE means nobody took it, so the caller may try
// elsewhere.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    UINT message = 0;
    UINT code = static_cast<UINT>(nCode);
    // The update code is compared whole, before any splitting, and is looked up as it stands among
    // the WM_COMMAND entries.
    if (code != CN_UPDATE_COMMAND_UI) {
        // the message and the code are packed into nCode (no message: WM_COMMAND)
        message = HIWORD(static_cast<DWORD>(nCode));
        // For example, WM_NOTIFY is 0x004E and NM_CLICK is -2, so OnNotify packs 0x004EFFFE. That
        // splits into message 0x004E and code 0xFFFE. A control's code such as EN_CHANGE, 0x0300,
        // has a zero high word and so falls to WM_COMMAND below.
        code = LOWORD(static_cast<DWORD>(nCode));
    }
    if (message == 0) {
        message = WM_COMMAND;
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message, code, nID);
    if (!entry) {
        return FALSE;
    }
    // With pHandlerInfo given this is a question, not a command: it reports who would handle the
    // id and does not run the handler. DoUpdate depends on that.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = entry;
        return TRUE;
    }
    AfxCall call;
    call.message = message;
    call.id = nID;
    call.code = code;
    call.extra = pExtra;
    // A handler can return false to decline. The command then counts as unhandled, and routing
    // goes on.
    return entry->pfn(this, call) ? TRUE : FALSE;
}

namespace {

// One step of a wait cursor's count: 1 begins (the first keeps the cursor it replaced), -1 ends (the
// last puts that cursor back, the arrow when there was none), 0 shows the wait cursor again.
void StepWaitCursor(int& count, HCURSOR& restore, int code) {
    // Traced from 0 with an arrow showing: begin gives 1 and keeps the arrow, a nested begin gives
    // 2, an end gives 1 and sets the wait cursor again, and the last end gives 0 and puts the
    // arrow back.
    count += code;
    if (count > 0) {
        const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        // Testing the count alone is not enough. An inner end going from 2 to 1 also arrives at 1,
        // and would then store the wait cursor itself as the one to restore.
        if (code > 0 && count == 1) {
            restore = previous;
        }
    } else {
        // Code 0 with nothing outstanding also lands here, so a restore outside any wait shows the
        // kept cursor or the arrow.
        count = 0; // an end without a begin changes nothing more
        SetCursor(restore ? restore : LoadCursorW(nullptr, IDC_ARROW));
    }
}

// The application's count, or without one the thread's own.
void DoWaitCursorOf(int code) {
    if (CWinApp* app = AfxGetApp()) {
        app->DoWaitCursor(code);
        return;
    }
    // Per-thread counters keep one thread's end from cancelling the wait another thread has begun.
    thread_local int count = 0;
    thread_local HCURSOR restore{};
    StepWaitCursor(count, restore, code);
}

} // namespace

void CWinApp::DoWaitCursor(int code) {
    StepWaitCursor(m_nWaitCursorCount, m_hcurWaitCursorRestore, code);
}

void CCmdTarget::BeginWaitCursor() {
    DoWaitCursorOf(1);
}
void CCmdTarget::EndWaitCursor() {
    DoWaitCursorOf(-1);
}
void CCmdTarget::RestoreWaitCursor() {
    DoWaitCursorOf(0);
}

// Constructor and destructor form a begin and end pair, so the count balances on every way out of
// the scope, early returns and exceptions included. It is the same count that BeginWaitCursor and
// EndWaitCursor use, so the two styles nest.
CWaitCursor::CWaitCursor() {
    DoWaitCursorOf(1);
}
CWaitCursor::~CWaitCursor() {
    DoWaitCursorOf(-1);
}
void CWaitCursor::Restore() {
    DoWaitCursorOf(0);
}

// ---- CCmdUI ----

void CCmdUI::Enable(BOOL on) {
    // The target is either a menu item, found by position rather than by id, or a control. With
    // neither set, only the flag at the end changes.
    if (m_pMenu) {
        EnableMenuItem(m_pMenu->m_hMenu, m_nIndex,
                       MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        HWND control = m_pOther->m_hWnd;
        // A disabled window gets no keyboard input, so leaving the focus there would make the
        // keyboard seem dead. The search for the next tab stop can come back to the same control
        // when there is no other, hence the comparison below.
        if (!on && ::Velmora::GetFocus() == control) {
            // the focus moves on before the control goes grey
            HWND dialog = ::Velmora::GetParent(control);
            HWND next = dialog ? GetNextDlgTabItem(dialog, control, FALSE) : HWND();
            if (next && next != control) {
                ::Velmora::SetFocus(next);
            }
        }
        ::Velmora::EnableWindow(control, on);
    }
    // Set for enabling as well as disabling. It tells DoUpdate that a handler has decided the
    // state, even if that handler then let routing continue.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
    if (m_pMenu) {
        CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther) {
        // The control is asked what it is first, since BM_SETCHECK has a meaning for buttons
        // alone. Buttons receive the value unchanged, so 2 gives the indeterminate state, while a
        // menu item treats any nonzero value as checked.
        if (::Velmora::SendMessageW(m_pOther->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) {
            ::Velmora::SendMessageW(m_pOther->m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0);
        }
    }
}

void CCmdUI::SetRadio(BOOL on) {
    SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(const char16_t* text) {
    if (m_pMenu) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING;
        // The structure serves for reading as well as setting, so its text pointer is not const.
        // Setting an item does not write through it.
        info.dwTypeData = const_cast<char16_t*>(text);
        SetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
    } else if (m_pOther) {
        CString now;
        m_pOther->GetWindowText(now);
        // Update handlers run again and again during idle time. Writing the text only when it
        // differs avoids repainting the control on each pass. A null text is compared as an empty
        // one.
        if (now.Str() != (text ? text : u"")) {
            m_pOther->SetWindowText(text);
        }
    }
}

// Asks the target's update handler to set the state through this object. When there is none, and
// the caller wishes it, the item is greyed if no command handler exists either.
BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) {
        return TRUE; // ignore invalid ids
    }
    // One CCmdUI is reused for many controls in UpdateDialogControls, so what the previous control
    // left here must be cleared.
    m_bEnableChanged = FALSE;
    BOOL handled = target->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        // Passing info makes this a query, so the command itself does not run. An item with a
        // command handler but no update handler therefore stays as it is.
        if (!target->OnCmdMsg(m_nID, static_cast<int>(CN_COMMAND), this, &info)) {
            Enable(FALSE);
        }
    }
    return handled;
}

// ---- CWnd ----

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWnd::CWnd() = default;
// Wraps a handle without entering it in the map. Such an object gets no messages, and its
// destructor leaves the window alone.
CWnd::CWnd(HWND window) : m_hWnd(window) {}

CWnd::~CWnd() {
    if (m_hWnd) {
        CHandleMap* map = afxMapHWND();
        // The object destroys the window only when it is the one registered for it. Temporary
        // objects and plain wrappers hold handles they do not own.
        if (map && map->LookupPermanent(m_hWnd) == this) {
            // the object goes before its window: the window goes with it
            ::Velmora::DestroyWindow(m_hWnd);
            // Normally OnNcDestroy has already cleared the handle during the call above. If it has
            // not, the map must still lose its entry, or it would point at a dead object. The
            // derived part is gone by now, so a class whose own handlers must see the destruction
            // has to destroy the window earlier, in its own destructor at the latest.
            if (m_hWnd) {
                Detach();
            }
        }
    }
}

// The result may be a temporary object, so it is for immediate use and not for keeping.
// FromHandlePermanent is the one to call to learn whether a real object exists.
CWnd* CWnd::FromHandle(HWND window) {
    return afxMapHWND(TRUE)->FromHandle(window);
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
    CHandleMap* map = afxMapHWND();
    return map && window ? map->LookupPermanent(window) : nullptr;
}

void CWnd::DeleteTempMap() {
    if (CHandleMap* map = afxMapHWND()) {
        map->DeleteTemp();
    }
}

BOOL CWnd::Attach(HWND window) {
    // Keeps the pairing one to one: an object has at most one window, and a window at most one
    // permanent object on this thread. A null handle is refused as well.
    if (!window || m_hWnd || FromHandlePermanent(window)) {
        return FALSE;
    }
    m_hWnd = window;
    afxMapHWND(TRUE)->SetPermanent(window, this);
    return TRUE;
}

// Separates object and window while leaving the window alive, and returns the handle so that the
// caller can take it over. The map entry goes only if it names this object, so detaching a mere
// wrapper does not unregister the real owner.
HWND CWnd::Detach() {
    HWND window = m_hWnd;
    if (window) {
        if (CHandleMap* map = afxMapHWND()) {
            if (map->LookupPermanent(window) == this) {
                map->RemoveHandle(window);
            }
        }
    }
    m_hWnd = HWND();
    return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
    // Attaching has to come before the procedure is swapped: from that moment AfxWndProc receives
    // the window's messages and finds the object through the map.
    if (!Attach(window)) {
        return FALSE;
    }
    PreSubclassWindow();
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // A window whose class already uses AfxWndProc has nothing to chain to. Storing AfxWndProc as
    // the previous procedure would make DefWindowProc lead back into this object without end.
    if (previous != &AfxWndProc) {
        m_pfnSuper = previous;
    }
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    // A missing parent and an id with no control both give a null handle, and so FALSE.
    HWND control = parent ? ::Velmora::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : HWND();
    return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    // The old procedure must go back while m_hWnd is still set; Detach clears it. Without a stored
    // procedure the window keeps the one it has.
    if (m_pfnSuper) {
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = nullptr;
    }
    return Detach();
}

// The class name is made from the four arguments, so equal arguments give the same class and it is
// registered once. The returned pointer stays valid for as long as the program runs, because names
// are added but not removed.
const char16_t* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    static std::mutex lock;
    static std::deque<std::u16string> names; // a name stays where it is as others come
    std::lock_guard<std::mutex> guard(lock);
    const std::string key = "Afx:" + std::to_string(classStyle) + ":" + std::to_string(cursor.Value()) + ":" +
                            std::to_string(background.Value()) + ":" + std::to_string(icon.Value());
    // Style 8, cursor 5, background 6 and no icon give "Afx:8:5:6:0". The text is plain ASCII, so
    // widening it character by character is enough.
    const std::u16string name(key.begin(), key.end());
    for (const std::u16string& known : names) {
        if (known == name) {
            return known.c_str();
        }
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = classStyle;
    // Having this procedure is what makes CreateEx recognise the class as one of ours and bind the
    // object at the first message.
    windowClass.lpfnWndProc = &AfxWndProc;
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = background;
    windowClass.hIcon = icon;
    windowClass.lpszClassName = name.c_str();
    RegisterClassExW(&windowClass);
    names.push_back(name);
    return names.back().c_str();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW& createStruct) {
    if (!createStruct.lpszClass) {
        // A system colour used as a class brush is given as its index plus one, so that index 0
        // does not look like no brush. COLOR_WINDOW is 5, which gives 6 here.
        createStruct.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW),
                                                     HBRUSH(static_cast<uint32_t>(COLOR_WINDOW + 1)));
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU idOrMenu, void* param) {
    if (m_hWnd) {
        return FALSE;
    }
    CREATESTRUCTW createStruct{};
    createStruct.dwExStyle = exStyle;
    createStruct.lpszClass = className;
    createStruct.lpszName = windowName;
    createStruct.style = static_cast<LONG>(style);
    createStruct.x = x;
    createStruct.y = y;
    createStruct.cx = width;
    createStruct.cy = height;
    createStruct.hwndParent = parent;
    createStruct.hMenu = idOrMenu;
    createStruct.hInstance = AfxGetInstanceHandle();
    createStruct.lpCreateParams = param;
    // An override may change any field, the class included, or refuse the creation. That is why
    // the class is examined only after this call, and why the window is created from the structure
    // rather than from the arguments.
    if (!PreCreateWindow(createStruct)) {
        return FALSE;
    }
    // A class of ours meets the object at its first message; any other class is subclassed once made.
    // The class is the one the creating module finds.
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    const bool ours = GetClassInfoExW(createStruct.hInstance, createStruct.lpszClass, &windowClass) &&
                      windowClass.lpfnWndProc == &AfxWndProc;
    _AFX_THREAD_STATE* thread = AfxGetThreadState();
    // Creations can nest: a handler of an outer window may create another before the outer one has
    // returned. The outer pending object is kept and put back afterwards.
    CWnd* outer = thread->m_pWndInit;
    if (ours) {
        thread->m_pWndInit = this;
    }
    HWND window =
        ::Velmora::CreateWindowExW(createStruct.dwExStyle, createStruct.lpszClass, createStruct.lpszName,
                                   static_cast<DWORD>(createStruct.style), createStruct.x, createStruct.y,
                                   createStruct.cx, createStruct.cy, createStruct.hwndParent,
                                   createStruct.hMenu, createStruct.hInstance, createStruct.lpCreateParams);
    if (ours) {
        // Needed also when creation failed before any message arrived. Otherwise this object would
        // stay pending, and the next window created on this thread could be bound to it.
        thread->m_pWndInit = outer;
    }
    if (!window) {
        return FALSE;
    }
    if (!ours) {
        // The window already exists by now, so an object on a foreign class does not see the
        // messages sent during creation, WM_CREATE among them.
        SubclassWindow(window);
    }
    // Success means that the object really holds the window. The result is FALSE if it was parted
    // from it again during creation.
    return m_hWnd == window;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, void* param) {
    // Right and bottom lie just outside the rectangle, so 10 to 110 is a width of 100. For a child
    // window the menu argument carries the control id, hence the conversion of id.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : HWND(), HMENU(id), param);
}

BOOL CWnd::Create(const char16_t* className, const char16_t* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, void* param) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, param);
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) {
        return FALSE;
    }
    // A derived PostNcDestroy may free this object during the call, so no member is touched
    // afterwards.
    return ::Velmora::DestroyWindow(m_hWnd);
}

const MSG* CWnd::GetCurrentMessage() {
    // The record belongs to the thread and is rewritten for each message AfxCallWndProc delivers.
    // Copy what is needed later; hwnd, message, wParam and lParam are the fields filled in.
    return &AfxGetThreadState()->m_lastSentMsg;
}

// Repeats the message as it arrived. Changes a handler made to its own arguments have no effect
// here; to pass altered values on, call DefWindowProc with them.
LRESULT CWnd::Default() {
    const MSG& current = AfxGetThreadState()->m_lastSentMsg;
    return DefWindowProc(current.message, current.wParam, current.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A subclassed window goes on to the procedure it had before, which is where a standard
    // control does its real work. Other windows use the system default.
    if (m_pfnSuper) {
        return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    }
    return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* message) {
    // The innermost window is asked first, so a control can claim a key before its dialog does.
    // The stop window itself is still asked before the loop ends; a null stop lets the walk run to
    // the topmost window.
    for (HWND window = message->hwnd; window; window = ::Velmora::GetParent(window)) {
        CWnd* object = FromHandlePermanent(window);
        if (object && object->PreTranslateMessage(message)) {
            return TRUE;
        }
        if (window == stop) {
            break;
        }
    }
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // This is where an unhandled message reaches the default. A handler that wants the default as
    // well as its own work calls Default itself.
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

namespace {
// Finds the child a notification is about, or a null handle when the message is not of that kind.
// Each message keeps the child in a different place.
HWND ChildOfNotification(UINT message, WPARAM wParam, LPARAM lParam, HWND self) {
    switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return HWND(static_cast<uint32_t>(lParam));
    case WM_NOTIFY:
        return lParam ? reinterpret_cast<NMHDR*>(lParam)->hwndFrom : HWND();
    case WM_DRAWITEM:
        // For owner drawing and comparing, wParam is the control id. It is 0 for a menu, and then
        // there is no child to reflect to.
        return lParam && wParam ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem : HWND();
    case WM_MEASUREITEM:
        // The structure for measuring carries no window handle, so the control is looked up by its
        // id.
        return wParam ? ::Velmora::GetDlgItem(self, static_cast<int>(wParam)) : HWND();
    case WM_COMPAREITEM:
        return lParam && wParam ? reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem : HWND();
    default:
        return HWND();
    }
}
} // namespace

bool CWnd::DispatchMessageMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    UINT lookup = message;
    UINT kind = 0;
    // Seven colour messages share one map entry. The difference becomes the kind:
    // WM_CTLCOLORMSGBOX is 0x0132 and gives 0, WM_CTLCOLORSTATIC is 0x0138 and gives 6.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        lookup = WM_CTLCOLOR;
        kind = message - WM_CTLCOLORMSGBOX;
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), lookup, 0, 0);
    if (!entry) {
        return false;
    }
    AfxCall call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    call.code = kind;
    // An entry alone does not settle the matter: a handler that declines leaves *result untouched,
    // and the message goes on as if no entry existed.
    if (!entry->pfn(this, call)) {
        return false;
    }
    *result = call.result;
    return true;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT answer = 0;
    // Commands and notifications have routes of their own, because they are matched by control id
    // and code and not by message number alone.
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *result = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        if (OnNotify(wParam, lParam, &answer)) {
            *result = answer;
            return TRUE;
        }
        return FALSE;
    }
    // Messages from WM_REFLECT_BASE upwards have been reflected already and must not be reflected
    // a second time.
    if (message != WM_COMMAND && message < WM_REFLECT_BASE) {
        // a child's WM_CTLCOLOR*, WM_DRAWITEM, WM_COMPAREITEM, scroll and the like go to the child first
        HWND child = ChildOfNotification(message, wParam, lParam, m_hWnd);
        // The comparison with m_hWnd keeps a window that names itself in a message from being
        // handed its own message as a child's notification.
        if (child && child != m_hWnd && ReflectLastMsg(child, message, wParam, lParam, &answer)) {
            *result = answer;
            return TRUE;
        }
    }
    if (DispatchMessageMap(message, wParam, lParam, &answer)) {
        *result = answer;
        return TRUE;
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    HWND control(static_cast<uint32_t>(lParam));
    int code = HIWORD(wParam);
    // An lParam of 0 means a menu or an accelerator; otherwise it is the control that sent the
    // command.
    if (!control) {
        if (id == 0) {
            return FALSE;
        }
        // a menu or accelerator command is routed only while its update handler leaves it enabled
        struct Probe : CCmdUI {
            // Starts as enabled, so a command with no update handler goes through. The other
            // overrides are empty because asking must not alter anything on screen.
            BOOL enabled = TRUE;
            void Enable(BOOL on) override {
                enabled = on;
                m_bEnableChanged = TRUE;
            }
            void SetCheck(int) override {}
            void SetText(const char16_t*) override {}
        } probe;
        probe.m_nID = id;
        OnCmdMsg(id, static_cast<int>(CN_UPDATE_COMMAND_UI), &probe, nullptr);
        if (!probe.enabled) {
            // TRUE reports the disabled command as dealt with, so nothing further down the line
            // runs it.
            return TRUE;
        }
        // The high word of wParam is 0 for a menu and 1 for an accelerator. Replacing it lets both
        // reach the same map entry.
        code = static_cast<int>(CN_COMMAND);
    } else {
        if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd) {
            return TRUE; // data exchange in progress
        }
        LRESULT ignored = 0;
        // The control's own object comes first; if it takes the notification, this window's
        // handlers do not see it.
        if (ReflectLastMsg(control, WM_COMMAND, wParam, lParam, &ignored)) {
            return TRUE;
        }
        if (id == 0) {
            return FALSE;
        }
    }
    // An edit control 1001 sending EN_CHANGE has wParam 0x030003E9, so this routes id 1001 with
    // code 0x0300.
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) {
        return FALSE;
    }
    HWND control = header->hwndFrom;
    if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd) {
        return TRUE;
    }
    // The same order as for commands: lockout first, then the control itself, then this window's
    // maps. The child writes its answer straight into result.
    if (control && ReflectLastMsg(control, WM_NOTIFY, header->idFrom, lParam, result)) {
        return TRUE;
    }
    // The handler receives both the header and the place for its answer through one pointer, since
    // OnCmdMsg can carry only a single extra argument.
    AFX_NOTIFY notify{result, header};
    const UINT id =
        static_cast<UINT>(control ? ::Velmora::GetDlgCtrlID(control) : static_cast<int>(header->idFrom));
    // The code is cut to 16 bits to share the word with WM_NOTIFY, as OnCmdMsg expects.
    return OnCmdMsg(id, MAKELONG(static_cast<WORD>(header->code), WM_NOTIFY), &notify, nullptr);
}

// The point where derived windows widen the routing. Reflection and UpdateDialogControls call the
// base versions by name to stay clear of such overrides.
BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CWnd::ReflectLastMsg(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Only a child with a permanent object on this thread can answer for itself. A bare control
    // gives FALSE, and its parent handles the message as usual.
    CWnd* object = FromHandlePermanent(child);
    if (!object) {
        return FALSE;
    }
    return object->OnChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_COMMAND:
        // Id 0 is used because the control is answering for itself. Naming CCmdTarget keeps the
        // lookup within the control's own maps; a derived OnCmdMsg might pass the reflected
        // command on to other objects.
        return CCmdTarget::OnCmdMsg(0, MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), nullptr,
                                    nullptr);
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify{result, header};
        return CCmdTarget::OnCmdMsg(0, MAKELONG(static_cast<WORD>(header->code), WM_REFLECT_BASE + WM_NOTIFY),
                                    &notify, nullptr);
    }
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            // reflected as WM_REFLECT_BASE + WM_CTLCOLOR with the kind
            const AFX_MSGMAP_ENTRY* entry =
                FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
            if (!entry) {
                return FALSE;
            }
            AfxCall call{message, wParam, lParam, 0, 0, message - WM_CTLCOLORMSGBOX, nullptr};
            if (!entry->pfn(this, call)) {
                return FALSE;
            }
            *result = call.result;
            // A null brush from the control means it has no colour of its own, so FALSE lets the
            // parent's colour handler decide.
            return call.result != 0;
        }
        // Adding the base gives the reflected message a number of its own. The control can thus
        // tell a WM_HSCROLL it sent to its parent from one meant for a scroll bar of its own.
        return DispatchMessageMap(WM_REFLECT_BASE + message, wParam, lParam, result);
    }
}

// The last message a window gets, so every link between object and window is undone here. A
// derived handler must call this one, or the map keeps an entry for a window that is gone.
void CWnd::OnNcDestroy() {
    // the window goes: let the default run, then part from it
    Default();
    if (CWinThread* thread = AfxGetThread()) {
        // Losing the main window ends the thread's message loop. The pointer is cleared first so
        // nobody reaches the dying window through the thread object.
        if (thread->m_pMainWnd == this) {
            thread->m_pMainWnd = nullptr;
            if (thread == AfxGetApp() || thread == AfxGetThreadState()->m_pCurrentThread) {
                AfxPostQuitMessage(0);
            }
        }
        if (thread->m_pActiveWnd == this) {
            thread->m_pActiveWnd = nullptr;
        }
    }
    // Both steps here need m_hWnd, so they come before Detach.
    if (m_pfnSuper) {
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = nullptr;
    }
    Detach();
    // Must stay last: an override may delete the object, after which no member can be used.
    PostNcDestroy();
}

LRESULT AfxCallWndProc(CWnd* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    _AFX_THREAD_STATE* thread = AfxGetThreadState();
    // Handlers often send further messages, which come through here again before the first has
    // finished. Saving and restoring the record means that a later Default call in the outer
    // handler repeats the outer message, not the inner one.
    const MSG saved = thread->m_lastSentMsg;
    thread->m_lastSentMsg.hwnd = window;
    thread->m_lastSentMsg.message = message;
    thread->m_lastSentMsg.wParam = wParam;
    thread->m_lastSentMsg.lParam = lParam;
    LRESULT result = object->WindowProc(message, wParam, lParam);
    thread->m_lastSentMsg = saved;
    return result;
}

// Entry point for every window of a class registered here and for subclassed ones. It turns the
// handle into an object through the thread's map, then hands over to AfxCallWndProc.
LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* object = CWnd::FromHandlePermanent(window);
    if (!object) {
        _AFX_THREAD_STATE* thread = AfxGetThreadState();
        CWnd* pending = thread->m_pWndInit;
        // The first message of a window being made by CreateEx: no object is registered yet, and
        // the one waiting is bound now. That is how the object gets to see messages sent during
        // creation.
        if (pending && !pending->m_hWnd) {
            // Cleared before anything else runs, so a window created from PreSubclassWindow or a
            // later handler does not claim the same object.
            thread->m_pWndInit = nullptr;
            pending->Attach(window);
            pending->PreSubclassWindow();
            object = pending;
        }
    }
    if (!object) {
        // A window with no object on this thread, for example after Detach, still gets the
        // system's default behaviour.
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return AfxCallWndProc(object, window, message, wParam, lParam);
}

// ---- Modal loops and idle updates ----

BOOL CWnd::ContinueModal() {
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

// The result is stored even when no loop is running. The loop returns it once it notices that the
// flag is gone.
void CWnd::EndModalLoop(int result) {
    m_nModalResult = result;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        // The loop may be asleep waiting for input. An empty message wakes it so that it tests the
        // flag.
        PostMessageW(m_hWnd, WM_NULL, 0, 0);
    }
}

// Alternates between idle work, done while the queue is empty, and pumping messages, until
// EndModalLoop clears the flag or the window is destroyed. It reads members after the window has
// gone, so the object must outlive the call and not free itself in PostNcDestroy.
int CWnd::RunModalLoop(DWORD flags) {
    bool idle = true;
    LONG idleCount = 0;
    // Showing can be put off until the queue first runs empty, so the window appears after its
    // pending setup messages. A window already visible needs none of this.
    bool showIdle = (flags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND parent = ::Velmora::GetParent(m_hWnd);
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    MSG* message = &AfxGetThreadState()->m_msgCur;
    // A copy, because destroying the window clears m_hWnd while the loop still has to ask whether
    // the window exists.
    const HWND self = m_hWnd;
    for (;;) {
        // idle work first: show the window, tell the owner, kick the window's idle handlers
        while (idle && !PeekMessageW(message, HWND(), 0, 0, PM_NOREMOVE)) {
            if (showIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showIdle = false;
            }
            // The count is 0 just at the start of an idle spell, so with idle messages on, the
            // owner hears of each spell once and not on every pass.
            if (!(flags & MLF_NOIDLEMSG) && parent && idleCount == 0) {
                SendMessageW(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, static_cast<LPARAM>(self.Value()));
            }
            // A nonzero answer asks for another pass, with the count rising 0, 1, 2. A zero
            // answer, or MLF_NOKICKIDLE, ends the idle work, and the loop then waits in the pump.
            if ((flags & MLF_NOKICKIDLE) || !SendMessageW(self, WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++)) {
                idle = false;
            }
            // The messages just sent can close the window or end the loop, so both are checked
            // before going on. The goto leaves two loops at once.
            if (!::Velmora::IsWindow(self) || !ContinueModal()) {
                goto ExitModal;
            }
        }
        do {
            if (!AfxPumpMessage()) {
                // The pump has swallowed the quit message. Posting it again lets the loop outside
                // this one end as well, and -1 tells the caller that the dialog was not answered.
                AfxPostQuitMessage(0);
                return -1;
            }
            // A menu key should not act on a window still hidden, so it is shown at once instead
            // of at the next idle time.
            if (showIdle && (message->message == WM_SYSKEYDOWN)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showIdle = false;
            }
            if (!::Velmora::IsWindow(self) || !ContinueModal()) {
                goto ExitModal;
            }
            // Starts a new idle spell with the count back at 0. Messages that change nothing skip
            // this, which spares the controls a pointless update.
            if (AfxIsIdleMessage(message)) {
                idle = true;
                idleCount = 0;
            }
        } while (PeekMessageW(message, HWND(), 0, 0, PM_NOREMOVE));
    }
ExitModal:
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

// Offers each direct child three chances in turn: its own reflected handler, this window's maps,
// then the target through DoUpdate. The first that handles it ends the search for that child.
void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler) {
    CCmdUI state;
    for (HWND child = ::Velmora::GetWindow(m_hWnd, GW_CHILD); child;
         child = ::Velmora::GetWindow(child, GW_HWNDNEXT)) {
        state.m_nID = static_cast<UINT>(::Velmora::GetDlgCtrlID(child));
        state.m_pOther = FromHandle(child);
        // a control's own reflected update handler first
        if (CWnd* object = FromHandlePermanent(child)) {
            // The low word 0xFFFF stands for an update request, and the high word marks it as
            // reflected. Id 0 is used as for other reflected commands.
            if (object->CCmdTarget::OnCmdMsg(0, MAKELONG(0xFFFF, WM_COMMAND + WM_REFLECT_BASE), &state,
                                             nullptr)) {
                continue;
            }
        }
        // then this window's own handler, without routing further
        if (CWnd::OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr)) {
            continue;
        }
        BOOL disable = disableIfNoHandler;
        if (disable) {
            if (!(::Velmora::SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) {
                disable = FALSE; // only buttons are disabled for want of a handler
            } else {
                // The low four bits of a button's style are its type, so 0x50010003 gives 3,
                // BS_AUTOCHECKBOX.
                const UINT kind = static_cast<UINT>(GetWindowLongW(child, GWL_STYLE)) & 0x0F;
                // Automatic buttons change their own state when clicked and a group box does not
                // act at all, so having no command handler is normal for them.
                if (kind == BS_AUTOCHECKBOX || kind == BS_AUTO3STATE || kind == BS_GROUPBOX ||
                    kind == BS_AUTORADIOBUTTON) {
                    disable = FALSE;
                }
            }
        }
        state.DoUpdate(target, disable);
    }
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep,
                                    BOOL onlyPermanent) {
    for (HWND child = ::Velmora::GetWindow(m_hWnd, GW_CHILD); child;
         child = ::Velmora::GetWindow(child, GW_HWNDNEXT)) {
        if (onlyPermanent) {
            // Calls the object directly and so reaches only windows with a permanent object on
            // this thread. The other branch sends through the system and reaches every child.
            if (CWnd* object = FromHandlePermanent(child)) {
                AfxCallWndProc(object, child, message, wParam, lParam);
            }
        } else {
            ::Velmora::SendMessageW(child, message, wParam, lParam);
        }
        if (deep && ::Velmora::GetWindow(child, GW_CHILD)) {
            // A wrapper on the stack, not entered in any map, that exists just to recurse.
            // Clearing its handle afterwards gives back what was only borrowed.
            CWnd descendant(child);
            descendant.SendMessageToDescendants(message, wParam, lParam, deep, onlyPermanent);
            descendant.m_hWnd = HWND();
        }
    }
}

// ---- What a window calls through ----

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::Velmora::SendMessageW(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::Velmora::PostMessageW(m_hWnd, message, wParam, lParam);
}
// As with the other getters here that return a CWnd pointer, the result may be a temporary object
// and is null when there is no such window. It should not be stored, since DeleteTempMap frees it.
CWnd* CWnd::GetDlgItem(int id) const {
    return FromHandle(::Velmora::GetDlgItem(m_hWnd, id));
}
int CWnd::GetDlgCtrlID() const {
    return ::Velmora::GetDlgCtrlID(m_hWnd);
}
CWnd* CWnd::GetParent() const {
    return FromHandle(::Velmora::GetParent(m_hWnd));
}
CWnd* CWnd::GetOwner() const {
    return FromHandle(::Velmora::GetWindow(m_hWnd, GW_OWNER));
}
CWnd* CWnd::GetTopLevelParent() const {
    HWND root = ::Velmora::GetAncestor(m_hWnd, GA_ROOT);
    return FromHandle(root ? root : m_hWnd);
}
CWnd* CWnd::GetFocus() {
    return FromHandle(::Velmora::GetFocus());
}
// Returns the window that had the focus before, not this one.
CWnd* CWnd::SetFocus() {
    return FromHandle(::Velmora::SetFocus(m_hWnd));
}
CWnd* CWnd::GetActiveWindow() {
    return FromHandle(::Velmora::GetActiveWindow());
}
CWnd* CWnd::GetWindow(UINT command) const {
    return FromHandle(::Velmora::GetWindow(m_hWnd, command));
}
DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE));
}

namespace {
BOOL ModifyLong(HWND window, int index, DWORD remove, DWORD add, UINT flags) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, index));
    // Removal comes first, so a bit named in both sets ends up set. Style 0x50000000 with
    // 0x10000000 removed and 0x00800000 added gives 0x40800000.
    const DWORD changed = (style & ~remove) | add;
    if (style == changed) {
        // FALSE says that nothing needed changing, and no repositioning is done either.
        return FALSE;
    }
    SetWindowLongW(window, index, static_cast<LONG>(changed));
    // Changing style bits alone does not make the system recompute the frame. Passing
    // SWP_FRAMECHANGED does so, while the fixed flags hold size, place, order and activation as
    // they are.
    if (flags) {
        ::Velmora::SetWindowPos(window, HWND(), 0, 0, 0, 0,
                                SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    }
    return TRUE;
}
} // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    return ModifyLong(m_hWnd, GWL_STYLE, remove, add, flags);
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}
void CWnd::SetWindowText(const char16_t* text) {
    ::Velmora::SetWindowTextW(m_hWnd, text);
}
void CWnd::GetWindowText(CString& text) const {
    const int length = ::Velmora::GetWindowTextLengthW(m_hWnd);
    // One extra character makes room for the terminating zero that the call writes.
    std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
    const int copied = ::Velmora::GetWindowTextW(m_hWnd, buffer.data(), length + 1);
    // Cuts the buffer to what was really copied, which drops the terminator and covers a text that
    // became shorter between the two calls.
    buffer.resize(static_cast<size_t>(std::max(copied, 0)));
    text = CString(buffer);
}
int CWnd::GetWindowTextLength() const {
    return ::Velmora::GetWindowTextLengthW(m_hWnd);
}
BOOL CWnd::EnableWindow(BOOL enable) {
    return ::Velmora::EnableWindow(m_hWnd, enable);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::Velmora::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::IsWindowVisible() const {
    return ::Velmora::IsWindowVisible(m_hWnd);
}
BOOL CWnd::ShowWindow(int command) {
    return ::Velmora::ShowWindow(m_hWnd, command);
}
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::Velmora::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(const RECT& rect, BOOL repaint) {
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int width, int height, UINT flags) {
    // A null handle is the same as HWND_TOP, so without a window to follow this one goes to the
    // top, unless flags contains SWP_NOZORDER.
    return ::Velmora::SetWindowPos(m_hWnd, after ? after->m_hWnd : HWND(), x, y, width, height, flags);
}
void CWnd::GetClientRect(RECT* rect) const {
    ::Velmora::GetClientRect(m_hWnd, rect);
}
void CWnd::GetWindowRect(RECT* rect) const {
    ::Velmora::GetWindowRect(m_hWnd, rect);
}
void CWnd::ScreenToClient(POINT* point) const {
    ::Velmora::ScreenToClient(m_hWnd, point);
}
// A RECT is laid out as two points, left with top and right with bottom, so each corner can be
// converted in place. ClientToScreen below relies on the same layout.
void CWnd::ScreenToClient(RECT* rect) const {
    ::Velmora::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
    ::Velmora::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}
void CWnd::ClientToScreen(POINT* point) const {
    ::Velmora::ClientToScreen(m_hWnd, point);
}
void CWnd::ClientToScreen(RECT* rect) const {
    ::Velmora::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
    ::Velmora::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}
void CWnd::Invalidate(BOOL erase) {
    ::Velmora::InvalidateRect(m_hWnd, nullptr, erase);
}
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
    ::Velmora::InvalidateRect(m_hWnd, rect, erase);
}
void CWnd::UpdateWindow() {
    ::Velmora::UpdateWindow(m_hWnd);
}
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure) {
    return ::Velmora::SetTimer(m_hWnd, id, elapse, procedure);
}
BOOL CWnd::KillTimer(UINT_PTR id) {
    return ::Velmora::KillTimer(m_hWnd, id);
}
CWnd* CWnd::SetCapture() {
    // Gives back the window that held the capture before, or null if there was none.
    return FromHandle(::Velmora::SetCapture(m_hWnd));
}
void CWnd::SetFont(HFONT font, BOOL redraw) {
    ::Velmora::SendMessageW(m_hWnd, WM_SETFONT, static_cast<WPARAM>(font.Value()), redraw);
}
HFONT CWnd::GetFont() const {
    return HFONT(static_cast<uint32_t>(::Velmora::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
}
void CWnd::CenterWindow(CWnd* alternateOwner) {
    RECT area{};   // where the window may go
    RECT centre{}; // what it is centred on
    // A child is positioned in its parent's client coordinates, so the parent's client area is
    // both the limit and the centre. Other windows use screen coordinates.
    if (GetStyle() & WS_CHILD) {
        ::Velmora::GetClientRect(::Velmora::GetParent(m_hWnd), &area);
        centre = area;
    } else {
        // over its owner when that shows, else over the work area; never off the work area
        HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::Velmora::GetWindow(m_hWnd, GW_OWNER);
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        centre = area;
        // A minimised owner's rectangle does not show where it normally sits, and a hidden one
        // gives the user no point of reference, so the work area is kept for both.
        if (owner && ::Velmora::IsWindowVisible(owner) && !::Velmora::IsIconic(owner)) {
            ::Velmora::GetWindowRect(owner, &centre);
        }
    }
    RECT self{};
    ::Velmora::GetWindowRect(m_hWnd, &self);
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;
    // With a centre area from 100 to 500 and a width of 200, the middle is 300 and x becomes 200.
    int x = (centre.left + centre.right) / 2 - width / 2;
    int y = (centre.top + centre.bottom) / 2 - height / 2;
    // The outer max decides when the window is larger than the area. For an area of 0 to 800 and a
    // width of 1000, the inner value is at most -200, and x becomes 0, so the top left corner with
    // the caption stays reachable.
    x = std::max(static_cast<int>(area.left), std::min(x, static_cast<int>(area.right) - width));
    y = std::max(static_cast<int>(area.top), std::min(y, static_cast<int>(area.bottom) - height));
    ::Velmora::SetWindowPos(m_hWnd, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
BOOL CWnd::SetForegroundWindow() {
    return ::Velmora::SetForegroundWindow(m_hWnd);
}
void CWnd::BringWindowToTop() {
    ::Velmora::BringWindowToTop(m_hWnd);
}
BOOL CWnd::IsChild(const CWnd* window) const {
    return window && ::Velmora::IsChild(m_hWnd, window->m_hWnd);
}
BOOL CWnd::IsIconic() const {
    return ::Velmora::IsIconic(m_hWnd);
}
BOOL CWnd::OpenIcon() {
    return ::Velmora::OpenIcon(m_hWnd);
}
int CWnd::MessageBox(const char16_t* text, const char16_t* caption, UINT type) {
    return ::Velmora::MessageBoxW(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}
void CWnd::SetDlgItemText(int id, const char16_t* text) {
    ::Velmora::SetDlgItemTextW(m_hWnd, id, text);
}
int CWnd::GetDlgItemText(int id, CString& text) const {
    // A short-lived wrapper around the control that is not registered in the map; its handle is
    // cleared before it goes out of scope.
    CWnd control(::Velmora::GetDlgItem(m_hWnd, id));
    control.GetWindowText(text);
    control.m_hWnd = HWND();
    return text.GetLength();
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    ::Velmora::SetDlgItemInt(m_hWnd, id, value, isSigned);
}
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    return ::Velmora::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CWnd::CheckDlgButton(int id, UINT check) {
    ::Velmora::CheckDlgButton(m_hWnd, id, check);
}
UINT CWnd::IsDlgButtonChecked(int id) const {
    return ::Velmora::IsDlgButtonChecked(m_hWnd, id);
}
void CWnd::CheckRadioButton(int first, int last, int checked) {
    ::Velmora::CheckRadioButton(m_hWnd, first, last, checked);
}
HDC CWnd::GetDC() {
    // The device context is borrowed and has to be given back through ReleaseDC on the same
    // window.
    return ::Velmora::GetDC(m_hWnd);
}
int CWnd::ReleaseDC(HDC dc) {
    return ::Velmora::ReleaseDC(m_hWnd, dc);
}

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

int CScrollBar::GetScrollPos() const {
    // SB_CTL says that the window is itself the scroll bar, as opposed to a window with scroll
    // bars along its edges.
    return ::Velmora::GetScrollPos(m_hWnd, SB_CTL);
}
int CScrollBar::SetScrollPos(int position, BOOL redraw) {
    return ::Velmora::SetScrollPos(m_hWnd, SB_CTL, position, redraw);
}

// ---- The pump ----

BOOL AfxPreTranslateMessage(MSG* message) {
    // The thread object decides when there is one, so the application can filter messages. Without
    // it, each window from the target up to the topmost is asked.
    if (CWinThread* thread = AfxGetThread()) {
        return thread->PreTranslateMessage(message);
    }
    return CWnd::WalkPreTranslateTree(HWND(), message);
}

BOOL AfxPumpMessage() {
    // A thread object runs its own pump. What follows is for threads that have none, such as when
    // the framework is used inside a host with its own loop.
    if (CWinThread* thread = AfxGetThread()) {
        return thread->PumpMessage();
    }
    MSG& message = AfxGetThreadState()->m_msgCur;
    // GetMessageW returns 0 for WM_QUIT, and FALSE passes that on as the sign to leave the loop.
    if (!GetMessageW(&message, HWND(), 0, 0)) {
        return FALSE;
    }
    // A message claimed during pre-translation must not be dispatched too, or it would act twice.
    // It still counts as pumped, so the result is TRUE.
    if (message.message != WM_KICKIDLE && !AfxPreTranslateMessage(&message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return TRUE;
}

BOOL AfxIsIdleMessage(MSG* message) {
    // a mouse move to where the pointer already was, and the caret's blink, are no reason to
    // update the controls again
    thread_local POINT last{-1, -1};
    if (message->message == WM_MOUSEMOVE || message->message == WM_NCMOUSEMOVE) {
        // If the pointer rests at (40, 60), a second move message with that position is ignored,
        // while one at (41, 60) counts and becomes the new last position. The start value of -1,
        // -1 lets an ordinary first move through.
        if (message->pt.x == last.x && message->pt.y == last.y) {
            return FALSE;
        }
        last = message->pt;
        return TRUE;
    }
    // Painting is left out because updating controls can itself cause painting, and the two would
    // keep each other going.
    return message->message != WM_PAINT && message->message != 0x0118; // WM_SYSTIMER
}

} // namespace Velmora
