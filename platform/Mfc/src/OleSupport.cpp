// The framework's OLE classes: the data object reader, the drop source, the data source and the
// drop target, over the OLE layer.
#include "Mfc/AfxOle.h"

#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/WindowMessages.h"
#include "os/Clock.h"

#include <cstring>

namespace Velmora {

namespace {

// How far the pointer moves, and how long it rests, before a drag begins.
constexpr int kDragMinDistance = 2;
// In milliseconds, compared with differences of Os::GetTickCount().
constexpr DWORD kDragDelay = 200;

// A FORMATETC from the caller is taken whole, and format is then ignored. Otherwise the request is
// for the content view, all of it (-1), in a global memory handle.
FORMATETC FormatOf(CLIPFORMAT format, const FORMATETC* given) {
    if (given != nullptr) {
        return *given;
    }
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// The drop effect a target answered, as far as the source allows it: a copy stands in for a move
// and the other way round, a link for either; a link is not swapped.
DROPEFFECT AllowedEffect(DROPEFFECT effect, DROPEFFECT allowed) {
    if ((effect & allowed) != 0) {
        return effect;
    }
    // The scroll flag is masked off so that a copy with scrolling is still matched as a copy. If
    // the target answers copy and the source allows only move, the result is move; if only link is
    // allowed, it is link.
    switch (effect & ~DROPEFFECT_SCROLL) {
    case DROPEFFECT_COPY:
        return (allowed & DROPEFFECT_MOVE)
                   ? DROPEFFECT_MOVE
                   : ((allowed & DROPEFFECT_LINK) ? DROPEFFECT_LINK : DROPEFFECT_NONE);
    case DROPEFFECT_MOVE:
        return (allowed & DROPEFFECT_COPY)
                   ? DROPEFFECT_COPY
                   : ((allowed & DROPEFFECT_LINK) ? DROPEFFECT_LINK : DROPEFFECT_NONE);
    default:
        return DROPEFFECT_NONE;
    }
}

} // namespace

BOOL AfxOleInit() {
    // OleInitialize answers S_FALSE when the thread was already initialized; SUCCEEDED counts that
    // as success too.
    return SUCCEEDED(OleInitialize(nullptr)) ? TRUE : FALSE;
}

// ---- COleDataObject ----
COleDataObject::COleDataObject() = default;

COleDataObject::~COleDataObject() {
    Release();
}

// Takes the pointer without AddRef. With autoRelease the caller's reference passes to this object;
// without it the pointer is borrowed and the caller must keep the data object alive for as long as
// it is attached.
void COleDataObject::Attach(IDataObject* dataObject, BOOL autoRelease) {
    Release();
    m_lpDataObject = dataObject;
    m_bAutoRelease = autoRelease;
}

// Hands the pointer back with whatever reference came with it. The enumerator is this object's own
// and is released here in either case.
IDataObject* COleDataObject::Detach() {
    IDataObject* object = m_lpDataObject;
    m_lpDataObject = nullptr;
    if (m_lpEnumerator != nullptr) {
        m_lpEnumerator->Release();
        m_lpEnumerator = nullptr;
    }
    return object;
}

// Detach clears the member before the data object is released, so a call that comes back in during
// that release finds nothing attached.
void COleDataObject::Release() {
    BOOL release = m_bAutoRelease;
    IDataObject* object = Detach();
    if (object != nullptr && release) {
        object->Release();
    }
}

BOOL COleDataObject::AttachClipboard() {
    IDataObject* object = nullptr;
    if (FAILED(OleGetClipboard(&object))) {
        return FALSE;
    }
    // OleGetClipboard returns a counted reference, which this object now has to release.
    Attach(object, TRUE);
    return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format, FORMATETC* formatEtc) {
    if (m_lpDataObject == nullptr) {
        return FALSE;
    }
    FORMATETC wanted = FormatOf(format, formatEtc);
    // Compared with S_OK and not tested with SUCCEEDED, because S_FALSE is also a success code and
    // does not mean that the format is there.
    return m_lpDataObject->QueryGetData(&wanted) == S_OK ? TRUE : FALSE;
}

// After TRUE the caller owns the medium and must release it with ReleaseStgMedium.
BOOL COleDataObject::GetData(CLIPFORMAT format, STGMEDIUM* medium, FORMATETC* formatEtc) {
    if (m_lpDataObject == nullptr || medium == nullptr) {
        return FALSE;
    }
    FORMATETC wanted = FormatOf(format, formatEtc);
    return SUCCEEDED(m_lpDataObject->GetData(&wanted, medium)) ? TRUE : FALSE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format, FORMATETC* formatEtc) {
    FORMATETC wanted = FormatOf(format, formatEtc);
    // Only a memory handle can be returned from here, so this overrides another medium named in
    // the caller's FORMATETC.
    wanted.tymed = TYMED_HGLOBAL;
    STGMEDIUM medium;
    if (!GetData(format, &medium, &wanted)) {
        return nullptr;
    }
    // A provider may still answer with another kind of medium; it is released because its handle
    // cannot be returned as an HGLOBAL.
    if (medium.tymed != TYMED_HGLOBAL) {
        ReleaseStgMedium(&medium);
        return nullptr;
    }
    if (medium.pUnkForRelease == nullptr) {
        return medium.hGlobal; // the caller's
    }
    // With pUnkForRelease set, the memory belongs to the provider and may go when the medium is
    // released. It is copied first, so the caller owns the returned handle on both paths.
    HGLOBAL copy = OleDuplicateGlobal(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return copy;
}

// Starts from the first format again, even in the middle of an earlier walk. With no data object
// attached there is no enumerator, and GetNextFormat returns FALSE.
void COleDataObject::BeginEnumFormats() {
    if (m_lpEnumerator != nullptr) {
        m_lpEnumerator->Release();
        m_lpEnumerator = nullptr;
    }
    if (m_lpDataObject != nullptr) {
        m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnumerator);
    }
}

BOOL COleDataObject::GetNextFormat(FORMATETC* formatEtc) {
    if (m_lpEnumerator == nullptr || formatEtc == nullptr) {
        return FALSE;
    }
    ULONG fetched = 0;
    return m_lpEnumerator->Next(1, formatEtc, &fetched) == S_OK && fetched == 1 ? TRUE : FALSE;
}

// ---- COleDropSource ----
COleDropSource::COleDropSource() = default;
COleDropSource::~COleDropSource() = default;

// Decides whether a pressed button becomes a drag. It does when the pointer leaves m_rectStartDrag
// or kDragDelay passes; a button change, Escape or the loss of the mouse capture ends the wait
// with FALSE. The button found down here is the one whose release drops in QueryContinueDrag, and
// the other one cancels.
BOOL COleDropSource::OnBeginDrag(CWnd* window) {
    m_bDragStarted = FALSE;
    m_dwButtonCancel = 0;
    m_dwButtonDrop = 0;
    // GetKeyState is negative while the key or button is down. The left button is tested first, so
    // it leads the drag when both are held.
    if (GetKeyState(VK_LBUTTON) < 0) {
        m_dwButtonDrop = MK_LBUTTON;
        m_dwButtonCancel = MK_RBUTTON;
    } else if (GetKeyState(VK_RBUTTON) < 0) {
        m_dwButtonDrop = MK_RBUTTON;
        m_dwButtonCancel = MK_LBUTTON;
    } else {
        return FALSE; // no button holds the drag
    }
    // Without a window nothing can capture the mouse, so there is no waiting and the drag begins
    // at once.
    if (window == nullptr || window->m_hWnd == HWND()) {
        m_bDragStarted = TRUE;
        return TRUE;
    }
    UiLoopScope loop(u"OnBeginDrag");
    DWORD start = Os::GetTickCount();
    // With the capture, mouse messages keep coming to this window after the pointer has left it;
    // otherwise a fast move out would go unseen.
    window->SetCapture();
    while (!m_bDragStarted) {
        if (::Velmora::GetCapture() != window->m_hWnd) {
            break; // someone took the mouse
        }
        MSG message;
        // Only mouse and key messages are taken from the queue, and they are used up here without
        // being dispatched. Paint, timer and other messages stay for the loops that run later.
        if (PeekMessageW(&message, HWND(), WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE) ||
            PeekMessageW(&message, HWND(), WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
            // Any change of the left or right button before the drag has begun makes this a click,
            // not a drag.
            if (message.message == WM_LBUTTONUP || message.message == WM_RBUTTONUP ||
                message.message == WM_LBUTTONDOWN || message.message == WM_RBUTTONDOWN) {
                break;
            }
            if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
                break;
            }
            // message.pt is in screen coordinates, like the rectangle DoDragDrop builds from
            // GetCursorPos.
            m_bDragStarted = !m_rectStartDrag.PtInRect(message.pt);
            continue;
        }
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        DWORD waited = Os::GetTickCount() - start;
        if (waited >= kDragDelay) {
            m_bDragStarted = TRUE; // the user rested long enough
            break;
        }
        // Sleeps until input arrives or the rest of the delay is over. The test above guarantees
        // waited < kDragDelay, so the difference cannot wrap round.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kDragDelay - waited, QS_ALLINPUT);
    }
    // Release the capture only if it is still this window's; a window that took it in the meantime
    // keeps it.
    if (::Velmora::GetCapture() == window->m_hWnd) {
        ReleaseCapture();
    }
    return m_bDragStarted;
}

// For a drag with the left button, key state MK_LBUTTON alone goes on, MK_LBUTTON with MK_RBUTTON
// cancels, and neither of them drops. The cancel test comes first, so it wins if the drag button
// is released at the same moment.
HRESULT COleDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    if (escapePressed || (keyState & m_dwButtonCancel) != 0) {
        m_bDragStarted = FALSE;
        return DRAGDROP_S_CANCEL;
    }
    if ((keyState & m_dwButtonDrop) == 0) {
        return m_bDragStarted ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
    }
    return S_OK;
}

HRESULT COleDropSource::GiveFeedback(DROPEFFECT) {
    // Leaves the choice of the pointer's shape for each effect to the system.
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

HRESULT COleDropSource::XDropSource::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDropSource)) {
        *object = static_cast<IDropSource*>(this);
        // The caller receives its own reference, as COM requires of QueryInterface.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}
// This count is only reported, never used to free anything; that is why DoDragDrop can use a
// COleDropSource on its stack.
uint32_t COleDropSource::XDropSource::AddRef() {
    return ++m_count;
}
uint32_t COleDropSource::XDropSource::Release() {
    return m_count > 0 ? --m_count : 0; // the object lives as long as its owner
}
HRESULT COleDropSource::XDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    return m_owner.QueryContinueDrag(escapePressed, keyState);
}
HRESULT COleDropSource::XDropSource::GiveFeedback(DWORD effect) {
    return m_owner.GiveFeedback(effect);
}

// ---- COleDataSource ----
namespace {

struct ClipboardSourceState {
    COleDataSource* source = nullptr; // the source SetClipboard put there (no reference)
};
ClipboardSourceState& ClipboardSource() {
    static ClipboardSourceState state;
    return state;
}

} // namespace

COleDataSource::COleDataSource() = default;

COleDataSource::~COleDataSource() {
    // Forget the source as it goes, or GetClipboardOwner would hand out a pointer to a destroyed
    // object.
    if (ClipboardSource().source == this) {
        ClipboardSource().source = nullptr;
    }
}

void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL global, FORMATETC* formatEtc) {
    // The null third member means that no other object owns the memory, so ReleaseStgMedium frees
    // the handle itself. The caller gives global away with this call.
    STGMEDIUM medium{TYMED_HGLOBAL, global, nullptr};
    CacheData(format, &medium, formatEtc);
}

void COleDataSource::CacheData(CLIPFORMAT format, STGMEDIUM* medium, FORMATETC* formatEtc) {
    FORMATETC key = FormatOf(format, formatEtc);
    // The format argument decides the key even when formatEtc carries another cfFormat.
    key.cfFormat = format;
    if (FAILED(m_cache.Set(key, medium, true))) {
        ReleaseStgMedium(medium); // the source was handed it either way
    }
}

void COleDataSource::Empty() {
    m_cache.Clear();
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD effects, const RECT* startDrag, COleDropSource* dropSource) {
    // Used only when the caller gave no source. It lives until this function returns, which covers
    // the whole modal drag below.
    COleDropSource ownSource;
    COleDropSource* source = dropSource != nullptr ? dropSource : &ownSource;
    if (startDrag != nullptr) {
        source->m_rectStartDrag = CRect(*startDrag);
    } else {
        POINT at{};
        GetCursorPos(&at);
        // With the pointer at (100, 50) this is 98 to 103 across and 48 to 53 down. PtInRect
        // leaves out the right and bottom edges, hence the + 1: two pixels of movement stay inside
        // on every side, and the third begins the drag.
        source->m_rectStartDrag = CRect(at.x - kDragMinDistance, at.y - kDragMinDistance,
                                        at.x + kDragMinDistance + 1, at.y + kDragMinDistance + 1);
    }
    CWnd* holder = nullptr;
    if (HWND capture = ::Velmora::GetCapture()) {
        holder = CWnd::FromHandle(capture);
    } else {
        // The window that holds the capture is preferred, then the focus, then the active window.
        // If none is found, holder is null and OnBeginDrag starts without waiting.
        holder = CWnd::GetFocus() != nullptr ? CWnd::GetFocus() : CWnd::GetActiveWindow();
    }
    if (!source->OnBeginDrag(holder)) {
        return DROPEFFECT_NONE;
    }
    DWORD effect = DROPEFFECT_NONE;
    HRESULT result = ::Velmora::DoDragDrop(&m_xDataObject, source->GetDropSource(), effects, &effect);
    // An effect counts only after a real drop; a cancelled or failed drag reports DROPEFFECT_NONE,
    // whatever was left in effect.
    return result == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}

// Gives up the caller's reference whether or not the clipboard accepted the source. The object
// must therefore come from new, and after this call it may be gone unless the caller holds another
// reference.
void COleDataSource::SetClipboard() {
    if (SUCCEEDED(OleSetClipboard(&m_xDataObject))) {
        ClipboardSource().source = this;
    }
    InternalRelease(); // the clipboard's reference keeps the source now
}

void COleDataSource::FlushClipboard() {
    OleFlushClipboard();
}

// The remembered pointer is checked against the clipboard, because another program may have
// replaced the content since SetClipboard. The result carries no reference of its own.
COleDataSource* COleDataSource::GetClipboardOwner() {
    COleDataSource* source = ClipboardSource().source;
    if (source == nullptr || OleIsCurrentClipboard(&source->m_xDataObject) != S_OK) {
        return nullptr;
    }
    return source;
}

// Returns the interface without counting it; XDataObject::QueryInterface adds the reference. A
// derived class that offers more interfaces would answer for them here.
void* COleDataSource::GetInterface(const IID* iid) {
    if (iid != nullptr && (IsEqualGUID(*iid, IID_IDataObject) || IsEqualGUID(*iid, IID_IUnknown))) {
        return static_cast<IDataObject*>(&m_xDataObject);
    }
    return nullptr;
}

uint32_t COleDataSource::InternalAddRef() {
    return ++m_dwRef;
}

// A release at zero returns 0 and does not wrap the count round.
uint32_t COleDataSource::InternalRelease() {
    if (m_dwRef == 0) {
        return 0;
    }
    // Kept in a local because OnFinalRelease may delete this object, after which m_dwRef can no
    // longer be read.
    uint32_t left = --m_dwRef;
    if (left == 0) {
        OnFinalRelease();
    }
    return left;
}

void COleDataSource::OnFinalRelease() {
    // Reached when the last reference goes, so a source whose count can fall to zero must have
    // been made with new.
    delete this;
}

HRESULT COleDataSource::XDataObject::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = m_owner.GetInterface(&iid);
    if (*object == nullptr) {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}
// The data object is a part of its owner and has no count of its own: each reference a client
// takes keeps the whole COleDataSource alive, and the last release can delete it.
uint32_t COleDataSource::XDataObject::AddRef() {
    return m_owner.InternalAddRef();
}
uint32_t COleDataSource::XDataObject::Release() {
    return m_owner.InternalRelease();
}
// Clients read straight from the cache that CacheData filled; only a missing format is refused
// here.
HRESULT COleDataSource::XDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    return format == nullptr ? E_INVALIDARG : m_owner.m_cache.Get(*format, medium);
}
HRESULT COleDataSource::XDataObject::GetDataHere(FORMATETC* format, STGMEDIUM* medium) {
    return format == nullptr ? E_INVALIDARG : m_owner.m_cache.GetHere(*format, medium);
}
HRESULT COleDataSource::XDataObject::QueryGetData(FORMATETC* format) {
    return format == nullptr ? E_INVALIDARG : m_owner.m_cache.Query(*format);
}
HRESULT COleDataSource::XDataObject::GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) {
    if (format == nullptr || canonical == nullptr) {
        return E_INVALIDARG;
    }
    *canonical = *format;
    // A null target device with DATA_S_SAMEFORMATETC tells the caller that the data does not
    // differ from one device to another, so it need not ask once for each.
    canonical->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}
HRESULT COleDataSource::XDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) {
    return E_NOTIMPL; // a source is filled by its own code
}
HRESULT COleDataSource::XDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) {
    return m_owner.m_cache.Enumerate(direction, formats);
}
// The three advise calls refuse in the way COM lays down for an object that sends no change
// notices.
HRESULT COleDataSource::XDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
    return OLE_E_ADVISENOTSUPPORTED;
}
HRESULT COleDataSource::XDataObject::DUnadvise(DWORD) {
    return OLE_E_ADVISENOTSUPPORTED;
}
HRESULT COleDataSource::XDataObject::EnumDAdvise(IEnumSTATDATA**) {
    return OLE_E_ADVISENOTSUPPORTED;
}

// ---- COleDropTarget ----
COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget() {
    // The registration ends first, so no further drag call can arrive while the held data object
    // is being released.
    Revoke();
    if (m_lpDataObject != nullptr) {
        m_lpDataObject->Release();
    }
}

BOOL COleDropTarget::Register(CWnd* window) {
    if (window == nullptr || !IsWindow(window->m_hWnd)) {
        return FALSE;
    }
    if (FAILED(RegisterDragDrop(window->m_hWnd, &m_xDropTarget))) {
        return FALSE;
    }
    // The handle is stored only after a successful registration, so Revoke undoes nothing that
    // this target did not set up.
    m_hWnd = window->m_hWnd;
    return TRUE;
}

// Clearing the handle makes a second call harmless, such as the destructor's after an explicit
// Revoke.
void COleDropTarget::Revoke() {
    if (m_hWnd) {
        RevokeDragDrop(m_hWnd);
        m_hWnd = HWND();
    }
}

// The default handlers refuse: a derived class that overrides none of them accepts no drop.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}
void COleDropTarget::OnDragLeave(CWnd*) {}
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) {
    return FALSE;
}
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
    // -1 means "not handled here" and sends XDropTarget::Drop on to OnDrop. It is no effect value,
    // so an override that returns DROPEFFECT_NONE has refused the drop instead.
    return static_cast<DROPEFFECT>(-1);
}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) {
    // Without the scroll flag in the answer, DragOver goes on to ask OnDragOver.
    return DROPEFFECT_NONE;
}

// Drag calls bring screen coordinates, while the handlers are given client coordinates of the
// registered window.
CPoint COleDropTarget::ClientPoint(POINTL point) const {
    POINT client{point.x, point.y};
    ScreenToClient(m_hWnd, &client);
    return CPoint(client);
}

HRESULT COleDropTarget::XDropTarget::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDropTarget)) {
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}
uint32_t COleDropTarget::XDropTarget::AddRef() {
    return ++m_count;
}
uint32_t COleDropTarget::XDropTarget::Release() {
    return m_count > 0 ? --m_count : 0; // the target lives as long as its owner
}

// On entry *effect holds what the source allows, on return what the target would do. The data
// object is kept for the whole visit because DragOver is not given it again.
HRESULT COleDropTarget::XDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point,
                                               DWORD* effect) {
    if (data == nullptr || effect == nullptr) {
        return E_INVALIDARG;
    }
    // The new reference is taken before the old one is released: if both are the same object, the
    // other order could free it in between.
    data->AddRef();
    if (m_owner.m_lpDataObject != nullptr) {
        m_owner.m_lpDataObject->Release();
    }
    m_owner.m_lpDataObject = data;
    CWnd* window = CWnd::FromHandle(m_owner.m_hWnd);
    COleDataObject dataObject;
    // The wrapper only borrows the pointer; the reference taken above is the one that keeps the
    // object alive.
    dataObject.Attach(data, FALSE);
    DROPEFFECT answer = m_owner.OnDragEnter(window, &dataObject, keyState, m_owner.ClientPoint(point));
    *effect = AllowedEffect(answer, *effect);
    return S_OK;
}

HRESULT COleDropTarget::XDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
    if (effect == nullptr) {
        return E_INVALIDARG;
    }
    DROPEFFECT answer = DROPEFFECT_NONE;
    // With no data object held, the answer stays DROPEFFECT_NONE and no handler is called.
    if (m_owner.m_lpDataObject != nullptr) {
        CWnd* window = CWnd::FromHandle(m_owner.m_hWnd);
        CPoint client = m_owner.ClientPoint(point);
        answer = m_owner.OnDragScroll(window, keyState, client);
        // While the target is scrolling, that answer stands and OnDragOver is not asked for this
        // move.
        if ((answer & DROPEFFECT_SCROLL) == 0) {
            COleDataObject dataObject;
            dataObject.Attach(m_owner.m_lpDataObject, FALSE);
            answer = m_owner.OnDragOver(window, &dataObject, keyState, client);
        }
    }
    *effect = AllowedEffect(answer, *effect);
    return S_OK;
}

HRESULT COleDropTarget::XDropTarget::DragLeave() {
    // The handler runs before the reference is given back, so the held data object still exists
    // during it.
    m_owner.OnDragLeave(CWnd::FromHandle(m_owner.m_hWnd));
    if (m_owner.m_lpDataObject != nullptr) {
        m_owner.m_lpDataObject->Release();
        m_owner.m_lpDataObject = nullptr;
    }
    return S_OK;
}

// Asks in three steps: OnDragOver for the effect at this point, OnDropEx with that effect and the
// allowed list, and OnDrop only if OnDropEx answered -1. If OnDragOver gives move, OnDropEx gives
// -1 and OnDrop gives FALSE, the source is told DROPEFFECT_NONE.
HRESULT COleDropTarget::XDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
    if (data == nullptr || effect == nullptr) {
        return E_INVALIDARG;
    }
    CWnd* window = CWnd::FromHandle(m_owner.m_hWnd);
    CPoint client = m_owner.ClientPoint(point);
    COleDataObject dataObject;
    dataObject.Attach(data, FALSE);
    // The effect the target would take here, then the drop itself.
    DROPEFFECT dropList = *effect;
    DROPEFFECT dropDefault =
        AllowedEffect(m_owner.OnDragOver(window, &dataObject, keyState, client), dropList);
    DROPEFFECT taken = m_owner.OnDropEx(window, &dataObject, dropDefault, dropList, client);
    if (taken == static_cast<DROPEFFECT>(-1)) {
        taken = dropDefault;
        // OnDrop is not called at all when the target would take nothing here.
        if (taken != DROPEFFECT_NONE && !m_owner.OnDrop(window, &dataObject, taken, client)) {
            taken = DROPEFFECT_NONE;
        }
    } else {
        taken = AllowedEffect(taken, dropList);
    }
    *effect = taken & ~DROPEFFECT_SCROLL;
    if (*effect == DROPEFFECT_NONE) {
        // A drop that came to nothing ends like a leave, so the target can clear up what it set up
        // during the drag.
        m_owner.OnDragLeave(window);
    }
    // The reference from DragEnter ends here, since no DragLeave call follows a drop.
    if (m_owner.m_lpDataObject != nullptr) {
        m_owner.m_lpDataObject->Release();
        m_owner.m_lpDataObject = nullptr;
    }
    return S_OK;
}

} // namespace Velmora
