// Property pages of filters and devices: the page and site interfaces, `CBasePropertyPage` (a page
// over a dialog template, its changes applied to the objects it was given) and the property frame of
// ours (`OleCreatePropertyFrame`): a modal dialog with a button for each page, the page area and OK,
// Cancel and Apply, over the dialog manager of CommonControls.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknown.h"
#include "UiRuntime/Handles.h"
#include "UiRuntime/Messages.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <cstdint>
#include <string>
#include <vector>

#define FILTERGRAPHPAGES_API __attribute__((visibility("default")))

namespace Velmora {

using INT_PTR = intptr_t;

constexpr IID IID_IPropertyPage{0xB196B28D, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
constexpr IID IID_IPropertyPageSite{0xB196B28C, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
constexpr IID IID_ISpecifyPropertyPages{
    0xB196B28B, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

// OnStatusChange flags.
constexpr DWORD PROPPAGESTATUS_DIRTY = 0x01;
constexpr DWORD PROPPAGESTATUS_VALIDATE = 0x02;
constexpr DWORD PROPPAGESTATUS_CLEAN = 0x04;

// What a page tells of itself; `pszTitle` (and the doc string and help file, when set) are task memory
// the caller frees.
struct PROPPAGEINFO {
    ULONG cb;
    LPOLESTR pszTitle;
    SIZE size;
    LPOLESTR pszDocString;
    LPOLESTR pszHelpFile;
    DWORD dwHelpContext;
};

// The pages of an object: `pElems` is task memory the caller frees.
struct CAUUID {
    ULONG cElems;
    GUID* pElems;
};

class ISpecifyPropertyPages : public IUnknown {
public:
    virtual HRESULT GetPages(CAUUID* pages) = 0;

protected:
    ~ISpecifyPropertyPages() = default;
};

class IPropertyPageSite : public IUnknown {
public:
    virtual HRESULT OnStatusChange(DWORD flags) = 0;
    virtual HRESULT GetLocaleID(DWORD* locale) = 0;
    virtual HRESULT GetPageContainer(IUnknown** container) = 0;
    virtual HRESULT TranslateAccelerator(MSG* message) = 0;

protected:
    ~IPropertyPageSite() = default;
};

class IPropertyPage : public IUnknown {
public:
    virtual HRESULT SetPageSite(IPropertyPageSite* site) = 0;
    virtual HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) = 0;
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;
    virtual HRESULT SetObjects(ULONG count, IUnknown** objects) = 0;
    virtual HRESULT Show(UINT show) = 0;
    virtual HRESULT Move(const RECT* rect) = 0;
    virtual HRESULT IsPageDirty() = 0;
    virtual HRESULT Apply() = 0;
    virtual HRESULT Help(LPCOLESTR helpDir) = 0;
    virtual HRESULT TranslateAccelerator(MSG* message) = 0;

protected:
    ~IPropertyPage() = default;
};

// A page over an in-memory dialog template (DLGTEMPLATE, a WS_CHILD | DS_CONTROL dialog): the
// derived page says what it connects to, fills its controls and applies its changes.
class FILTERGRAPHPAGES_API CBasePropertyPage : public CUnknown, public IPropertyPage {
public:
    // `title` is the page's title; `dialogTemplate` stays the caller's.
    CBasePropertyPage(const char16_t* name, IUnknown* outer, const void* dialogTemplate, std::u16string title);
    ~CBasePropertyPage() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    HRESULT SetPageSite(IPropertyPageSite* site) override;
    HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) override;
    HRESULT Deactivate() override;
    HRESULT GetPageInfo(PROPPAGEINFO* info) override;
    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    HRESULT Show(UINT show) override;
    HRESULT Move(const RECT* rect) override;
    HRESULT IsPageDirty() override { return m_dirty ? S_OK : S_FALSE; }
    HRESULT Apply() override;
    HRESULT Help(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

    HWND Window() const { return m_window; }

protected:
    // The object the page edits (one reference kept until OnDisconnect).
    virtual HRESULT OnConnect(IUnknown* object) = 0;
    virtual HRESULT OnDisconnect() = 0;
    // The dialog exists: fill its controls.
    virtual HRESULT OnActivate() { return S_OK; }
    virtual HRESULT OnDeactivate() { return S_OK; }
    virtual HRESULT OnApplyChanges() { return S_OK; }
    // The dialog's messages before the default handling; TRUE when handled (`result` answered).
    virtual BOOL OnReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);
    // Marks the page changed and tells the site.
    void SetDirty();

    HWND m_window{};
    IPropertyPageSite* m_site = nullptr;
    bool m_dirty = false;
    bool m_objectSet = false;

private:
    static INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    const void* m_template;
    std::u16string m_title;
};

// An in-memory dialog template (DLGTEMPLATE with DS_SETFONT), for pages and their frame: the dialog's
// style and size in dialog units, its font, and its controls of a class ordinal (0x80 button, 0x81
// edit, 0x82 static, 0x83 list box, 0x85 combo box) or name.
struct PageControl {
    DWORD style;
    int x, y, cx, cy;
    WORD id;
    std::u16string className; // "Button", "Edit", "Static", "ListBox", "ComboBox", or another class
    std::u16string text;
};
FILTERGRAPHPAGES_API std::vector<uint8_t> BuildDialogTemplate(DWORD style, int cx, int cy, const std::u16string& face,
                                                              int pointSize, const std::vector<PageControl>& controls);

// A task-memory copy of `text`, for PROPPAGEINFO's strings.
FILTERGRAPHPAGES_API LPOLESTR PageTaskString(const std::u16string& text);

// The property frame: a modal dialog titled `caption` + " Properties" (just "Properties" without
// one), made of the pages of `pageClasses` (each made with CoCreateInstance) over `objects`; OK
// applies the dirty pages and closes, Apply applies them, Cancel closes. S_OK after it closed;
// E_INVALIDARG without pages or objects; the error of a page that cannot be made.
FILTERGRAPHPAGES_API HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount,
                                                    IUnknown** objects, ULONG pageCount, const CLSID* pageClasses,
                                                    DWORD locale, DWORD reserved, void* reserved2);

} // namespace Velmora
