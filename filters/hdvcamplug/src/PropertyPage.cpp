// The device's settings page ("Video Settings", M2TSDevicePropertyPage): the picture types the
// preview decodes (High: I, P and B; Middle: I and P; Low: I) and de-interlacing, read from and
// given to the device's IHdvCamPlugOriginal2.
#include "HdvCamPlug.h"

#include "CommonControls/Controls.h"
#include "CommonControls/Dialogs.h"
#include "FilterGraphPages/PropertyPages.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <new>

namespace Velmora::HdvCamPlug {

namespace {

// The three radio ids run from 206 to 208 without a gap, because CheckRadioButton clears the
// buttons of an id range before it checks one. A new choice has to keep the run closed.
constexpr WORD kHigh = 208;
constexpr WORD kMiddle = 207;
constexpr WORD kLow = 206;
constexpr WORD kDeinterlace = 205;
constexpr UINT kTitleString = 101;

// The page's strings by id (English).
const char16_t* PageString(UINT id) {
    return id == kTitleString ? u"Video Settings" : u"";
}

// Dialog 105: a child dialog of 250 × 95 dialog units in Arial 9.
const std::vector<uint8_t>& PageTemplate() {
    // Built on the first call and kept until the program ends, so the data pointer that the
    // constructor hands to the base class stays valid. The frame's WS_GROUP ends the radio group,
    // which keeps the arrow keys and the automatic unchecking among the three buttons.
    static const std::vector<uint8_t> bytes = BuildDialogTemplate(
        WS_CHILD | DS_CONTROL, 250, 95, u"Arial", 9,
        {
            {BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 36, 26, 70, 14, kHigh, u"Button", u"&High[IBP]"},
            {BS_AUTORADIOBUTTON, 36, 42, 70, 14, kMiddle, u"Button", u"&Middle[IP]"},
            {BS_AUTORADIOBUTTON, 36, 58, 70, 14, kLow, u"Button", u"&Low[I]"},
            {BS_GROUPBOX | WS_GROUP, 23, 11, 101, 72, 0xFFFF, u"Button", u"Frame Rate"},
            {BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 139, 19, 86, 16, kDeinterlace, u"Button", u"&De-Interace"},
        });
    return bytes;
}

// The values are bit sets: 1, 3 and 7 each add one picture type to the one before. Another value,
// such as 5, has no button and gives 0.
WORD RadioOf(LONG parameter) {
    return parameter == 1 ? kLow : parameter == 3 ? kMiddle : parameter == 7 ? kHigh : 0;
}

class CM2TSDevicePropertyPage final : public CBasePropertyPage {
public:
    CM2TSDevicePropertyPage()
        : CBasePropertyPage(u"M2TSDevicePropertyPage", nullptr, PageTemplate().data(), PageString(kTitleString)) {}
    ~CM2TSDevicePropertyPage() override { ReleaseIf(m_decode); }

    // Without objects, or when active already, the page cannot be shown.
    HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) override {
        if (rect == nullptr) {
            return E_POINTER;
        }
        if (m_decode == nullptr || m_window) {
            return E_UNEXPECTED;
        }
        return CBasePropertyPage::Activate(parent, rect, modal);
    }
    HRESULT GetPageInfo(PROPPAGEINFO* info) override {
        const HRESULT hr = CBasePropertyPage::GetPageInfo(info);
        if (SUCCEEDED(hr)) {
            info->size = {562, 123};
        }
        return hr;
    }
    HRESULT SetObjects(ULONG count, IUnknown** objects) override {
        if (count == 1) {
            if (objects == nullptr || objects[0] == nullptr) {
                return E_POINTER;
            }
            IHdvCamPlugOriginal2* decode = nullptr;
            // The new object is asked before the held one is released. If it lacks the interface,
            // the page keeps its earlier device, and setting the same object again cannot drop its
            // last reference in between.
            if (FAILED(objects[0]->QueryInterface(IID_IHdvCamPlugOriginal2, reinterpret_cast<void**>(&decode)))) {
                return E_UNEXPECTED;
            }
            ReleaseIf(m_decode);
            m_decode = decode;
            m_objectSet = true;
            return S_OK;
        }
        // Zero objects with a null array detach the page; zero with an array, or two and more, are
        // refused below.
        if (count == 0 && objects == nullptr) {
            ReleaseIf(m_decode);
            m_objectSet = false;
            return S_OK;
        }
        return E_UNEXPECTED;
    }
    HRESULT IsPageDirty() override { return S_FALSE; }
    // The last chosen button's picture types and the check box, given to the device.
    HRESULT Apply() override {
        if (m_decode == nullptr) {
            return E_UNEXPECTED;
        }
        // The reverse of RadioOf, except that no choice (0) counts as High: a device value of 5
        // checks no button and is given back as 7.
        const LONG parameter = m_chosen == kLow ? 1 : m_chosen == kMiddle ? 3 : 7;
        const BOOL deinterlace = m_window && IsDlgButtonChecked(m_window, kDeinterlace) == BST_CHECKED;
        return m_decode->SetVideoDecodeProperty(parameter, deinterlace);
    }

protected:
    HRESULT OnConnect(IUnknown*) override { return S_OK; }
    HRESULT OnDisconnect() override { return S_OK; }
    HRESULT OnActivate() override {
        // WS_EX_CONTROLPARENT lets the Tab key of the dialog around the page walk into this child
        // dialog's controls.
        SetWindowLongPtrW(m_window, GWL_EXSTYLE, GetWindowLongPtrW(m_window, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
        return S_OK;
    }
    HRESULT OnDeactivate() override {
        SetWindowLongPtrW(m_window, GWL_EXSTYLE, GetWindowLongPtrW(m_window, GWL_EXSTYLE) & ~LONG_PTR{WS_EX_CONTROLPARENT});
        return S_OK;
    }
    BOOL OnReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override {
        switch (message) {
        case WM_INITDIALOG: {
            // These values are shown when no device is held.
            LONG parameter = 7;
            BOOL deinterlace = TRUE;
            if (m_decode != nullptr) {
                m_decode->GetVideoDecodeProperty(&parameter, &deinterlace);
            }
            // Taken from the device before the user can click, so that WM_COMMAND has a value to
            // compare with.
            m_chosen = RadioOf(parameter);
            if (m_chosen != 0) {
                CheckRadioButton(m_window, kLow, kHigh, m_chosen);
            }
            CheckDlgButton(m_window, kDeinterlace, deinterlace ? BST_CHECKED : BST_UNCHECKED);
            result = TRUE;
            return FALSE;
        }
        case WM_COMMAND: {
            const WORD id = LOWORD(wParam);
            const bool radio = id == kLow || id == kMiddle || id == kHigh;
            // A click on the button already chosen is no change. With High (208) chosen, a click
            // on Low (206) stores 206 and marks the page dirty. The check box has no stored copy;
            // Apply reads it from the window.
            if (((radio && id != m_chosen) || id == kDeinterlace) && m_site != nullptr) {
                if (radio) {
                    m_chosen = id;
                }
                m_site->OnStatusChange(PROPPAGESTATUS_DIRTY);
            }
            return FALSE;
        }
        case WM_STYLECHANGING:
            // The new style is edited before it takes effect, so a write of the extended style
            // from elsewhere cannot drop the flag that OnActivate set.
            if (wParam == static_cast<WPARAM>(static_cast<LONG_PTR>(GWL_EXSTYLE)) && lParam != 0) {
                reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew |= WS_EX_CONTROLPARENT;
                result = 0;
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
        }
    }

private:
    IHdvCamPlugOriginal2* m_decode = nullptr;
    WORD m_chosen = 0;
};

} // namespace

HRESULT CreateDevicePropertyPage(REFIID iid, void** object) {
    auto* page = new (std::nothrow) CM2TSDevicePropertyPage;
    if (page == nullptr) {
        return E_OUTOFMEMORY;
    }
    // Holds the page across the query. After a successful query the caller's reference remains;
    // after a failed one this release is the last and frees the page.
    page->NonDelegatingAddRef();
    const HRESULT hr = page->NonDelegatingQueryInterface(iid, object);
    page->NonDelegatingRelease();
    return hr;
}

} // namespace Velmora::HdvCamPlug
