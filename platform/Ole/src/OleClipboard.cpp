// OLE on a thread (its entries and its clipboard window) and the OLE clipboard: a data object's
// formats put on the process's clipboard for rendering on demand, and a data object over whatever
// the clipboard holds.
#include "Ole/Ole.h"

#include "OleObject.h"

#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/WindowMessages.h"
#include <algorithm>
#include <mutex>
#include <utility>

namespace Velmora {

namespace {

// Passes data between IDataObject sources and the system clipboard, and counts each thread's
// entries into OLE. OleSetClipboard offers a source's formats without their data and keeps the
// source in a process-wide state behind a lock. The clipboard then sends its messages to the
// setting thread's helper window, whose procedure renders one format, renders them all or lets the
// source go. OleFlushClipboard and a thread's last OleUninitialize render what was offered, so the
// data outlives the source. The object from OleGetClipboard does not use that state and goes
// through the clipboard alone.
struct OleThreadState {
    uint32_t entries = 0;
    HWND clipboardWindow;
};
thread_local OleThreadState t_ole;

// The object OleSetClipboard put there, the window that owns its formats and the formats it offered.
struct OleClipboardState {
    // Guards the fields below. It is not recursive, so it must not be held across EmptyClipboard
    // or a call into the object: either can lead back to DropCurrent or CurrentObject on the same
    // thread.
    std::mutex lock;
    IDataObject* current = nullptr;
    HWND window;
    std::vector<CLIPFORMAT> formats;
};

OleClipboardState& ClipboardState() {
    // Never deleted, so the mutex stays usable for code that runs while static objects are being
    // destroyed.
    static OleClipboardState* state = new OleClipboardState;
    return *state;
}

// The current object with a reference for the caller, when `window` owns it (null: any window).
IDataObject* CurrentObject(HWND window) {
    OleClipboardState& state = ClipboardState();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.current == nullptr || (window && state.window != window)) {
        return nullptr;
    }
    // Taken while the lock is held; otherwise DropCurrent on another thread could release the last
    // reference between the read and the AddRef.
    state.current->AddRef();
    return state.current;
}

// Lets the current object go (when `window` owns it).
void DropCurrent(HWND window) {
    IDataObject* gone = nullptr;
    {
        OleClipboardState& state = ClipboardState();
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.current != nullptr && (!window || state.window == window)) {
            gone = std::exchange(state.current, nullptr);
            state.formats.clear();
        }
    }
    // Released after the lock is gone, because the last Release runs the object's own destructor,
    // which may call back in here.
    if (gone != nullptr) {
        gone->Release();
    }
}

std::vector<CLIPFORMAT> CurrentFormats() {
    OleClipboardState& state = ClipboardState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.formats;
}

// Puts the object's data of `format` on the clipboard (opened, or being rendered for).
void RenderFormat(IDataObject* object, CLIPFORMAT format) {
    FORMATETC wanted{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium;
    if (FAILED(object->GetData(&wanted, &medium))) {
        return;
    }
    if (medium.tymed != TYMED_HGLOBAL || medium.hGlobal == nullptr) {
        ReleaseStgMedium(&medium);
        return;
    }
    // With no pUnkForRelease the block is the receiver's, so it can go to the clipboard as it is.
    // Otherwise the provider still owns it: the clipboard gets a copy, and ReleaseStgMedium gives
    // the original back.
    if (medium.pUnkForRelease == nullptr) {
        SetClipboardData(format, medium.hGlobal); // the clipboard's now
        return;
    }
    HGLOBAL copy = OleDuplicateGlobal(medium.hGlobal);
    ReleaseStgMedium(&medium);
    if (copy != nullptr && !SetClipboardData(format, copy)) {
        GlobalFree(copy);
    }
}

// Renders every format of the current object of `window` and lets the object go; the clipboard is
// opened here unless `open` says it already is.
void RenderAll(HWND window, bool open) {
    // This reference keeps the object alive through the loop even if the clipboard is emptied and
    // DropCurrent runs meanwhile.
    IDataObject* object = CurrentObject(window);
    if (object == nullptr) {
        return;
    }
    // Once another window owns the clipboard, rendering would mix old data with the new owner's;
    // the object is then only let go.
    HWND owner = GetClipboardOwner();
    if (owner == window && (open || OpenClipboard(window))) {
        for (CLIPFORMAT format : CurrentFormats()) {
            RenderFormat(object, format);
        }
        if (!open) {
            CloseClipboard();
        }
    }
    object->Release();
    DropCurrent(window);
}

LRESULT ClipboardWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_RENDERFORMAT:
        if (IDataObject* object = CurrentObject(window)) {
            RenderFormat(object, static_cast<CLIPFORMAT>(wParam));
            object->Release();
        }
        return 0;
    case WM_RENDERALLFORMATS: // the window goes; rendering needs no opening
        RenderAll(window, true);
        return 0;
    case WM_DESTROYCLIPBOARD:
        DropCurrent(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND ThreadClipboardWindow() {
    if (!t_ole.clipboardWindow || !IsWindow(t_ole.clipboardWindow)) {
        t_ole.clipboardWindow =
            OleInternal::CreateHelperWindow(u"CLIPBRDWNDCLASS", ClipboardWindowProc, true);
    }
    return t_ole.clipboardWindow;
}

// A data object over the clipboard's contents, each call reading them afresh.
class ClipboardDataObject final : public OleInternal::CountedObject<IDataObject> {
public:
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (format == nullptr || medium == nullptr) {
            return E_INVALIDARG;
        }
        *medium = STGMEDIUM{};
        HRESULT check = Check(*format);
        if (FAILED(check)) {
            return check;
        }
        if (!OpenClipboard(HWND())) {
            return CLIPBRD_E_CANT_OPEN;
        }
        // GetClipboardData has an offered format rendered through WM_RENDERFORMAT first. The
        // handle it returns stays the clipboard's, so the copy has to be made before
        // CloseClipboard.
        HGLOBAL copy = OleDuplicateGlobal(GetClipboardData(format->cfFormat));
        CloseClipboard();
        if (copy == nullptr) {
            return DV_E_FORMATETC;
        }
        *medium = STGMEDIUM{TYMED_HGLOBAL, copy, nullptr};
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC* format) override {
        if (format == nullptr) {
            return E_INVALIDARG;
        }
        HRESULT check = Check(*format);
        if (FAILED(check)) {
            return check;
        }
        return IsClipboardFormatAvailable(format->cfFormat) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) override {
        if (format == nullptr || canonical == nullptr) {
            return E_INVALIDARG;
        }
        *canonical = *format;
        canonical->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
        if (formats == nullptr) {
            return E_POINTER;
        }
        *formats = nullptr;
        if (direction != DATADIR_GET) {
            return E_NOTIMPL;
        }
        if (!OpenClipboard(HWND())) {
            return CLIPBRD_E_CANT_OPEN;
        }
        std::vector<FORMATETC> list;
        for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
            if (format != CF_BITMAP) { // a bitmap handle, not a global block
                list.push_back(
                    FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
            }
        }
        CloseClipboard();
        return SHCreateStdEnumFmtEtc(static_cast<UINT>(list.size()), list.data(), formats);
    }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    // The first field that does not match decides the code. The medium is a mask: TYMED_HGLOBAL |
    // TYMED_ISTREAM (1 | 4 = 5) passes, TYMED_ISTREAM alone gives DV_E_TYMED. An index of 0 gives
    // DV_E_LINDEX, as only the whole contents (-1) are served.
    static HRESULT Check(const FORMATETC& format) {
        if (format.cfFormat == 0 || format.cfFormat == CF_BITMAP) {
            return DV_E_FORMATETC;
        }
        if (format.dwAspect != DVASPECT_CONTENT) {
            return DV_E_DVASPECT;
        }
        if ((format.tymed & TYMED_HGLOBAL) == 0) {
            return DV_E_TYMED;
        }
        return format.lindex == -1 ? S_OK : DV_E_LINDEX;
    }
};

} // namespace

namespace OleInternal {

bool ThreadInitialized() {
    return t_ole.entries > 0;
}

// A class name must always come with the same procedure: a second registration of the name fails,
// and the window then gets the procedure registered first.
HWND CreateHelperWindow(const char16_t* className, WNDPROC procedure, bool messageOnly) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass); // already there after the first time
    return CreateWindowExW(0, className, u"", messageOnly ? DWORD(0) : DWORD(WS_POPUP), 0, 0, 0, 0,
                           messageOnly ? HWND_MESSAGE : HWND(), HMENU(), nullptr, nullptr);
}

} // namespace OleInternal

HRESULT OleInitialize(void* reserved) {
    if (reserved != nullptr) {
        return E_INVALIDARG;
    }
    HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(result)) {
        return result;
    }
    // Also counted for S_FALSE, where COM was already entered on this thread, since each
    // successful CoInitializeEx needs its own CoUninitialize.
    ++t_ole.entries;
    return result;
}

void OleUninitialize() {
    if (t_ole.entries == 0) {
        return;
    }
    // With two entries, the first call only counts down to 1. At the last one, rendering comes
    // before DestroyWindow because it needs the window as clipboard owner, and both come before
    // COM is left, while the source can still be called.
    if (t_ole.entries == 1) {
        if (t_ole.clipboardWindow) {
            RenderAll(t_ole.clipboardWindow, false);
            DestroyWindow(t_ole.clipboardWindow);
            t_ole.clipboardWindow = HWND();
        }
    }
    --t_ole.entries;
    CoUninitialize();
}

HRESULT OleSetClipboard(IDataObject* object) {
    if (!OleInternal::ThreadInitialized()) {
        return CO_E_NOTINITIALIZED;
    }
    HWND window = ThreadClipboardWindow();
    if (!window || !OpenClipboard(window)) {
        return CLIPBRD_E_CANT_OPEN;
    }
    if (object == nullptr) {
        bool ours = false;
        {
            OleClipboardState& state = ClipboardState();
            std::lock_guard<std::mutex> guard(state.lock);
            ours = state.current != nullptr;
        }
        // What others put there is left alone, and that counts as success. When the contents are
        // ours, EmptyClipboard sends WM_DESTROYCLIPBOARD to the owning window, and DropCurrent
        // releases the object.
        BOOL emptied = !ours || EmptyClipboard();
        CloseClipboard();
        return emptied ? S_OK : CLIPBRD_E_CANT_EMPTY;
    }
    // Has to come before the new object is stored: the WM_DESTROYCLIPBOARD it causes would
    // otherwise drop the new object.
    if (!EmptyClipboard()) { // the former owner lets its data go
        CloseClipboard();
        return CLIPBRD_E_CANT_EMPTY;
    }
    std::vector<CLIPFORMAT> formats;
    IEnumFORMATETC* list = nullptr;
    if (SUCCEEDED(object->EnumFormatEtc(DATADIR_GET, &list)) && list != nullptr) {
        FORMATETC format;
        ULONG fetched = 0;
        while (list->Next(1, &format, &fetched) == S_OK && fetched == 1) {
            if ((format.tymed & TYMED_HGLOBAL) && format.dwAspect == DVASPECT_CONTENT &&
                std::find(formats.begin(), formats.end(), format.cfFormat) == formats.end()) {
                formats.push_back(format.cfFormat);
                // Null data only promises the format: the clipboard asks for it with
                // WM_RENDERFORMAT when someone reads it.
                SetClipboardData(format.cfFormat, nullptr);
            }
        }
        list->Release();
    }
    object->AddRef();
    {
        // Stored before CloseClipboard, so no reader can ask for a format while there is no object
        // to render it from.
        OleClipboardState& state = ClipboardState();
        std::lock_guard<std::mutex> guard(state.lock);
        state.current = object;
        state.window = window;
        state.formats = std::move(formats);
    }
    return CloseClipboard() ? S_OK : CLIPBRD_E_CANT_CLOSE;
}

HRESULT OleGetClipboard(IDataObject** object) {
    if (object == nullptr) {
        return E_INVALIDARG;
    }
    *object = new ClipboardDataObject;
    return S_OK;
}

HRESULT OleFlushClipboard() {
    if (!OleInternal::ThreadInitialized()) {
        return CO_E_NOTINITIALIZED;
    }
    HWND window;
    {
        OleClipboardState& state = ClipboardState();
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.current == nullptr) {
            return S_OK;
        }
        window = state.window;
    }
    // If the object was dropped after the lock was let go, RenderAll finds none for this window
    // and does nothing.
    if (!OpenClipboard(window)) {
        return CLIPBRD_E_CANT_OPEN;
    }
    RenderAll(window, true);
    return CloseClipboard() ? S_OK : CLIPBRD_E_CANT_CLOSE;
}

HRESULT OleIsCurrentClipboard(IDataObject* object) {
    OleClipboardState& state = ClipboardState();
    std::lock_guard<std::mutex> guard(state.lock);
    // After a flush or an emptying the current object is null, so its former pointer gets S_FALSE;
    // the first test gives null the same answer.
    return object != nullptr && state.current == object ? S_OK : S_FALSE;
}

} // namespace Velmora
