// Property pages over dialog templates and the property frame that shows them.
#include "FilterGraphPages/PropertyPages.h"

#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"
#include "CommonControls/Controls.h"
#include "CommonControls/Dialogs.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace Velmora {

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, static_cast<uint16_t>(value));
    Put16(out, static_cast<uint16_t>(value >> 16));
}
void PutText(std::vector<uint8_t>& out, const std::u16string& text) {
    for (char16_t c : text) {
        Put16(out, c);
    }
    Put16(out, 0);
}
void AlignTo(std::vector<uint8_t>& out, size_t alignment) {
    while (out.size() % alignment != 0) {
        out.push_back(0);
    }
}
uint16_t ClassOrdinal(const std::u16string& name) {
    if (name == u"Button") {
        return 0x80;
    }
    if (name == u"Edit") {
        return 0x81;
    }
    if (name == u"Static") {
        return 0x82;
    }
    if (name == u"ListBox") {
        return 0x83;
    }
    if (name == u"ComboBox") {
        return 0x85;
    }
    return 0;
}

// Dialog units to pixels and back, with the dialog manager's fixed base units (6 and 13).
int PixelsX(int units) {
    return MulDiv(units, 6, 4);
}
int PixelsY(int units) {
    return MulDiv(units, 13, 8);
}
int UnitsX(int pixels) {
    return (pixels * 4 + 5) / 6;
}
int UnitsY(int pixels) {
    return (pixels * 8 + 12) / 13;
}

} // namespace

std::vector<uint8_t> BuildDialogTemplate(DWORD style, int cx, int cy, const std::u16string& face, int pointSize,
                                         const std::vector<PageControl>& controls) {
    std::vector<uint8_t> out;
    Put32(out, style | DS_SETFONT);
    Put32(out, 0);
    Put16(out, static_cast<uint16_t>(controls.size()));
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint16_t>(cx));
    Put16(out, static_cast<uint16_t>(cy));
    Put16(out, 0); // no menu
    Put16(out, 0); // the dialog class
    Put16(out, 0); // no caption
    Put16(out, static_cast<uint16_t>(pointSize));
    PutText(out, face);
    for (const PageControl& control : controls) {
        AlignTo(out, 4);
        Put32(out, control.style | WS_CHILD | WS_VISIBLE);
        Put32(out, 0);
        Put16(out, static_cast<uint16_t>(control.x));
        Put16(out, static_cast<uint16_t>(control.y));
        Put16(out, static_cast<uint16_t>(control.cx));
        Put16(out, static_cast<uint16_t>(control.cy));
        Put16(out, control.id);
        if (const uint16_t ordinal = ClassOrdinal(control.className); ordinal != 0) {
            Put16(out, 0xFFFF);
            Put16(out, ordinal);
        } else {
            PutText(out, control.className);
        }
        PutText(out, control.text);
        Put16(out, 0); // no creation data
    }
    return out;
}

LPOLESTR PageTaskString(const std::u16string& text) {
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
    if (copy != nullptr) {
        std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    }
    return copy;
}

// ---- CBasePropertyPage

CBasePropertyPage::CBasePropertyPage(const char16_t* name, IUnknown* outer, const void* dialogTemplate,
                                     std::u16string title)
    : CUnknown(name, outer), m_template(dialogTemplate), m_title(std::move(title)) {}

CBasePropertyPage::~CBasePropertyPage() {
    if (m_window) {
        DestroyWindow(m_window);
    }
    if (m_site != nullptr) {
        m_site->Release();
    }
}

HRESULT CBasePropertyPage::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_IPropertyPage) {
        return GetInterface(static_cast<IPropertyPage*>(this), object);
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

HRESULT CBasePropertyPage::SetPageSite(IPropertyPageSite* site) {
    if (site != nullptr) {
        if (m_site != nullptr) {
            return E_UNEXPECTED;
        }
        m_site = site;
        m_site->AddRef();
        return S_OK;
    }
    if (m_site == nullptr) {
        return E_UNEXPECTED;
    }
    m_site->Release();
    m_site = nullptr;
    return S_OK;
}

HRESULT CBasePropertyPage::Activate(HWND parent, const RECT* rect, BOOL) {
    if (rect == nullptr) {
        return E_POINTER;
    }
    if (m_window || !m_objectSet) {
        return E_UNEXPECTED;
    }
    const HWND made = CreateDialogIndirectParamW(HINSTANCE{}, static_cast<const DLGTEMPLATE*>(m_template), parent,
                                                 &CBasePropertyPage::DialogProc, reinterpret_cast<LPARAM>(this));
    if (!made) {
        return E_OUTOFMEMORY;
    }
    m_window = made;
    OnActivate();
    Move(rect);
    ShowWindow(m_window, SW_SHOWNORMAL);
    return S_OK;
}

HRESULT CBasePropertyPage::Deactivate() {
    if (!m_window) {
        return E_UNEXPECTED;
    }
    OnDeactivate();
    DestroyWindow(m_window);
    m_window = HWND{};
    return S_OK;
}

HRESULT CBasePropertyPage::GetPageInfo(PROPPAGEINFO* info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    const auto* dialog = static_cast<const DLGTEMPLATE*>(m_template);
    info->cb = sizeof(PROPPAGEINFO);
    info->pszTitle = PageTaskString(m_title);
    info->size = {PixelsX(dialog->cx), PixelsY(dialog->cy)};
    info->pszDocString = nullptr;
    info->pszHelpFile = nullptr;
    info->dwHelpContext = 0;
    return info->pszTitle != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CBasePropertyPage::SetObjects(ULONG count, IUnknown** objects) {
    if (count == 0) {
        if (m_objectSet) {
            OnDisconnect();
            m_objectSet = false;
        }
        return S_OK;
    }
    if (objects == nullptr || objects[0] == nullptr) {
        return E_POINTER;
    }
    if (m_objectSet) {
        OnDisconnect();
    }
    const HRESULT hr = OnConnect(objects[0]);
    m_objectSet = SUCCEEDED(hr);
    return hr;
}

HRESULT CBasePropertyPage::Show(UINT show) {
    if (!m_window) {
        return E_UNEXPECTED;
    }
    if (show != SW_HIDE && show != SW_SHOW && show != SW_SHOWNORMAL) {
        return E_INVALIDARG;
    }
    ShowWindow(m_window, static_cast<int>(show));
    InvalidateRect(m_window, nullptr, TRUE);
    return S_OK;
}

HRESULT CBasePropertyPage::Move(const RECT* rect) {
    if (rect == nullptr) {
        return E_POINTER;
    }
    if (!m_window) {
        return E_UNEXPECTED;
    }
    MoveWindow(m_window, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return S_OK;
}

HRESULT CBasePropertyPage::Apply() {
    if (!m_objectSet) {
        return E_UNEXPECTED;
    }
    if (!m_dirty) {
        return S_OK;
    }
    const HRESULT hr = OnApplyChanges();
    if (SUCCEEDED(hr)) {
        m_dirty = false;
    }
    return hr;
}

BOOL CBasePropertyPage::OnReceiveMessage(UINT, WPARAM, LPARAM, INT_PTR&) {
    return FALSE;
}

void CBasePropertyPage::SetDirty() {
    m_dirty = true;
    if (m_site != nullptr) {
        m_site->OnStatusChange(PROPPAGESTATUS_DIRTY);
    }
}

INT_PTR CBasePropertyPage::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
    }
    auto* page = reinterpret_cast<CBasePropertyPage*>(GetWindowLongPtrW(window, DWLP_USER));
    if (page == nullptr) {
        return FALSE;
    }
    if (message == WM_INITDIALOG) {
        page->m_window = window;
    }
    INT_PTR result = 0;
    if (page->OnReceiveMessage(message, wParam, lParam, result)) {
        SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// ---- the property frame

namespace {

constexpr WORD kApplyId = 0x3021;
constexpr WORD kFirstPageButton = 0x4000;
constexpr int kMargin = 7;          // dialog units
constexpr int kButtonWidth = 50;    // dialog units
constexpr int kButtonHeight = 14;   // dialog units
constexpr int kPageButtonWidth = 60;

class CPropertyFrame;

// The site of one page: its changes make the frame's Apply available.
class CFrameSite final : public IPropertyPageSite {
public:
    CFrameSite(CPropertyFrame& frame, size_t index) : m_frame(frame), m_index(index) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_IPropertyPageSite) {
            *object = static_cast<IPropertyPageSite*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override { return --m_references; } // the frame owns the site
    HRESULT OnStatusChange(DWORD flags) override;
    HRESULT GetLocaleID(DWORD* locale) override {
        if (locale == nullptr) {
            return E_POINTER;
        }
        *locale = 0x0409;
        return S_OK;
    }
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

private:
    CPropertyFrame& m_frame;
    size_t m_index;
    ULONG m_references = 1;
};

struct FramePage {
    IPropertyPage* page = nullptr;
    std::unique_ptr<CFrameSite> site;
    std::u16string title;
    SIZE size{};
    bool active = false;
    bool dirty = false;
};

class CPropertyFrame {
public:
    std::vector<FramePage> pages;
    std::u16string caption;
    RECT pageArea{}; // pixels, in the frame's client area
    size_t current = 0;
    HWND window{};

    void Dirty(size_t index) {
        pages[index].dirty = true;
        EnableWindow(GetDlgItem(window, kApplyId), TRUE);
    }
    void Select(size_t index) {
        if (index >= pages.size()) {
            return;
        }
        if (pages[current].active && current != index) {
            pages[current].page->Show(SW_HIDE);
        }
        current = index;
        FramePage& page = pages[index];
        if (!page.active) {
            page.active = SUCCEEDED(page.page->Activate(window, &pageArea, TRUE));
        } else {
            page.page->Show(SW_SHOW);
        }
        for (size_t i = 0; i < pages.size(); ++i) {
            SendDlgItemMessageW(window, kFirstPageButton + static_cast<int>(i), BM_SETSTATE, i == index ? TRUE : FALSE,
                                0);
        }
    }
    // Every page is made at once, and the page area grows where a page's controls reach past the
    // size it told (the frame then grows with it, its buttons moved down and right).
    void LayOut() {
        LONG right = pageArea.right;
        LONG bottom = pageArea.bottom;
        for (FramePage& page : pages) {
            page.active = SUCCEEDED(page.page->Activate(window, &pageArea, TRUE));
            if (page.active) {
                page.page->Show(SW_HIDE);
            }
        }
        for (HWND pageWindow = GetWindow(window, GW_CHILD); pageWindow;
             pageWindow = GetWindow(pageWindow, GW_HWNDNEXT)) {
            char16_t name[16] = {};
            if (GetClassNameW(pageWindow, name, 16) <= 0 || std::u16string(name) != WC_DIALOG) {
                continue;
            }
            for (HWND child = GetWindow(pageWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                RECT place{};
                GetWindowRect(child, &place);
                POINT corner{place.right, place.bottom};
                ScreenToClient(window, &corner);
                right = std::max(right, corner.x + 6);
                bottom = std::max(bottom, corner.y + 6);
            }
        }
        const LONG wider = right - pageArea.right;
        const LONG taller = bottom - pageArea.bottom;
        if (wider == 0 && taller == 0) {
            return;
        }
        pageArea.right = right;
        pageArea.bottom = bottom;
        for (FramePage& page : pages) {
            if (page.active) {
                page.page->Move(&pageArea);
            }
        }
        for (const int id : {IDOK, IDCANCEL, static_cast<int>(kApplyId)}) {
            const HWND button = GetDlgItem(window, id);
            RECT place{};
            GetWindowRect(button, &place);
            POINT corner{place.left, place.top};
            ScreenToClient(window, &corner);
            SetWindowPos(button, HWND{}, corner.x + wider, corner.y + taller, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        RECT outer{};
        GetWindowRect(window, &outer);
        SetWindowPos(window, HWND{}, 0, 0, outer.right - outer.left + wider, outer.bottom - outer.top + taller,
                     SWP_NOMOVE | SWP_NOZORDER);
    }
    void ApplyAll() {
        for (FramePage& page : pages) {
            if (page.dirty && SUCCEEDED(page.page->Apply())) {
                page.dirty = false;
            }
        }
        EnableWindow(GetDlgItem(window, kApplyId), FALSE);
    }
    void DeactivateAll() {
        for (FramePage& page : pages) {
            if (page.active) {
                page.page->Deactivate();
                page.active = false;
            }
        }
    }

    static INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            auto* frame = reinterpret_cast<CPropertyFrame*>(lParam);
            frame->window = dialog;
            SetWindowTextW(dialog, frame->caption.c_str());
            EnableWindow(GetDlgItem(dialog, kApplyId), FALSE);
            frame->LayOut();
            frame->Select(0);
            return TRUE;
        }
        auto* frame = reinterpret_cast<CPropertyFrame*>(GetWindowLongPtrW(dialog, DWLP_USER));
        if (frame == nullptr || message != WM_COMMAND) {
            return FALSE;
        }
        const WORD id = LOWORD(wParam);
        if (id == IDOK) {
            frame->ApplyAll();
            frame->DeactivateAll();
            EndDialog(dialog, IDOK);
        } else if (id == IDCANCEL) {
            frame->DeactivateAll();
            EndDialog(dialog, IDCANCEL);
        } else if (id == kApplyId) {
            frame->ApplyAll();
        } else if (id >= kFirstPageButton && id < kFirstPageButton + frame->pages.size()) {
            frame->Select(id - kFirstPageButton);
        } else {
            return FALSE;
        }
        return TRUE;
    }
};

HRESULT CFrameSite::OnStatusChange(DWORD flags) {
    if ((flags & PROPPAGESTATUS_DIRTY) != 0) {
        m_frame.Dirty(m_index);
    }
    return S_OK;
}

} // namespace

HRESULT OleCreatePropertyFrame(HWND owner, UINT, UINT, LPCOLESTR caption, ULONG objectCount, IUnknown** objects,
                               ULONG pageCount, const CLSID* pageClasses, DWORD, DWORD, void*) {
    if (objectCount == 0 || objects == nullptr || pageCount == 0 || pageClasses == nullptr) {
        return E_INVALIDARG;
    }
    CPropertyFrame frame;
    const std::u16string name = caption != nullptr ? std::u16string(caption) : std::u16string();
    frame.caption = name.empty() ? u"Properties" : name + u" Properties";
    HRESULT hr = S_OK;
    SIZE largest{0, 0};
    for (ULONG i = 0; i < pageCount && SUCCEEDED(hr); ++i) {
        FramePage page;
        hr = CoCreateInstance(pageClasses[i], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                              reinterpret_cast<void**>(&page.page));
        if (FAILED(hr)) {
            break;
        }
        page.site = std::make_unique<CFrameSite>(frame, frame.pages.size());
        PROPPAGEINFO info{};
        if (SUCCEEDED(page.page->GetPageInfo(&info))) {
            page.title = info.pszTitle != nullptr ? info.pszTitle : u"";
            page.size = info.size;
            CoTaskMemFree(info.pszTitle);
            CoTaskMemFree(info.pszDocString);
            CoTaskMemFree(info.pszHelpFile);
        }
        largest.cx = std::max(largest.cx, page.size.cx);
        largest.cy = std::max(largest.cy, page.size.cy);
        page.page->SetPageSite(page.site.get());
        hr = page.page->SetObjects(objectCount, objects);
        frame.pages.push_back(std::move(page));
    }
    if (SUCCEEDED(hr)) {
        // A row of page buttons, the page area, then OK, Cancel and Apply at the right.
        const int pageWidth = UnitsX(largest.cx);
        const int pageHeight = UnitsY(largest.cy);
        const int pageTop = kMargin + kButtonHeight + 4;
        const int buttonTop = pageTop + pageHeight + 4;
        const int width = std::max<int>(pageWidth + 2 * kMargin, 3 * kButtonWidth + 4 * 4 + 2 * kMargin);
        std::vector<PageControl> controls;
        for (size_t i = 0; i < frame.pages.size(); ++i) {
            controls.push_back({WS_TABSTOP | BS_PUSHBUTTON, kMargin + static_cast<int>(i) * (kPageButtonWidth + 2),
                                kMargin, kPageButtonWidth, kButtonHeight, static_cast<WORD>(kFirstPageButton + i),
                                u"Button", frame.pages[i].title});
        }
        const int right = width - kMargin;
        controls.push_back({WS_TABSTOP | BS_PUSHBUTTON, right - 3 * kButtonWidth - 8, buttonTop, kButtonWidth,
                            kButtonHeight, static_cast<WORD>(IDOK), u"Button", u"OK"});
        controls.push_back({WS_TABSTOP | BS_PUSHBUTTON, right - 2 * kButtonWidth - 4, buttonTop, kButtonWidth,
                            kButtonHeight, static_cast<WORD>(IDCANCEL), u"Button", u"Cancel"});
        controls.push_back({WS_TABSTOP | BS_PUSHBUTTON, right - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight,
                            kApplyId, u"Button", u"&Apply"});
        const std::vector<uint8_t> bytes =
            BuildDialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, width,
                                buttonTop + kButtonHeight + kMargin, u"Arial", 9, controls);
        frame.pageArea = {PixelsX(kMargin), PixelsY(pageTop), PixelsX(kMargin) + largest.cx,
                          PixelsY(pageTop) + largest.cy};
        const INT_PTR answer = DialogBoxIndirectParamW(HINSTANCE{}, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                                       owner, &CPropertyFrame::Procedure,
                                                       reinterpret_cast<LPARAM>(&frame));
        hr = answer == -1 ? E_FAIL : S_OK;
    }
    for (FramePage& page : frame.pages) {
        if (page.active) {
            page.page->Deactivate();
        }
        page.page->SetObjects(0, nullptr);
        page.page->SetPageSite(nullptr);
        page.page->Release();
    }
    return hr;
}

} // namespace Velmora
