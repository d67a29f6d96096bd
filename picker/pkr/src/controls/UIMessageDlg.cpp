#include "controls/UIMessageDlg.h"

#include "browser/PKRViewItem.h"
#include "controls/PKRBitmaps.h"
#include "controls/PKRColorScheme.h"
#include "controls/PKRUIFonts.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRPath.h"
#include "sources/PKRUserPlaces.h"
#include "sources/PKRPropertySet.h"
#include "sources/PKRUrl.h"

#include "CommonControls/Controls.h"
#include "CommonControls/Dialogs.h"
#include "Shell/Shell.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/DateFormat.h"
#include "os/SystemTime.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Velmora {

IMPLEMENT_DYNAMIC(UIPIMDialog, CDialog)
IMPLEMENT_DYNAMIC(UIPropertyDlg, CDialog)

namespace {

constexpr UINT kButton1 = 201;
constexpr UINT kButton2 = 202;
constexpr UINT kButton3 = 203;

std::u16string MessageLoadString(UINT id) {
    CString text;
    text.LoadString(id);
    return text.GetString();
}

void MessageFill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

int MessageCaptionHeight() {
    return GetSystemMetrics(SM_CYCAPTION);
}

} // namespace

// ---- UIMessageDlg ----

UIMessageDlg::UIMessageDlg(UINT textId, UINT style, UINT caller)
    : UIMessageDlg(MessageLoadString(textId).c_str(), style, caller) {}

UIMessageDlg::UIMessageDlg(const char16_t* text, UINT style, UINT caller)
    : UIDialog(kTemplate, nullptr), m_text(text ? text : u""), m_style(style), m_caller(caller) {
    m_set = static_cast<int>(style & 0xF);
    if (m_set > 5) {
        m_set = 0;
    }
}

UIMessageDlg::~UIMessageDlg() = default;

void UIMessageDlg::SetTitle(const char16_t* title) {
    m_title = title ? title : u"";
    if (GetSafeHwnd()) {
        SetWindowText(m_title.c_str());
    }
}

void UIMessageDlg::DoDataExchange(CDataExchange* exchange) {
    UIDialog::DoDataExchange(exchange);
    DDX_Control(exchange, static_cast<int>(kButton1), m_buttons[0]);
    DDX_Control(exchange, static_cast<int>(kButton2), m_buttons[1]);
    DDX_Control(exchange, static_cast<int>(kButton3), m_buttons[2]);
}

int UIMessageDlg::ResultOf(UINT button) const {
    switch (button) {
    case kButton1:
        return (m_set == 0 || m_set == 1) ? IDOK : (m_set == 3 || m_set == 4) ? IDYES : IDRETRY;
    case kButton2:
        return (m_set == 0 || m_set == 1) ? IDCANCEL : m_set == 3 ? IDNO : IDIGNORE;
    case kButton3:
        return m_set == 3 ? IDCANCEL : m_set == 2 ? IDABORT : IDNO;
    default:
        return IDCANCEL;
    }
}

void UIMessageDlg::PlaceButtons(int width, int height) {
    const int y = height - (MessageCaptionHeight() + 36);
    const auto place = [&](int index, int x) {
        if (m_buttons[index].GetSafeHwnd()) {
            m_buttons[index].MoveWindow(x, y, kButtonWidth, kButtonHeight);
        }
    };
    if (m_set == 0) {
        place(0, (width - kButtonWidth) / 2);
    } else if (m_set == 1 || m_set == 4 || m_set == 5) {
        place(0, (width - 10) / 2 - kButtonWidth);
        place(m_set == 4 ? 2 : 1, (width + 10) / 2);
    } else {
        place(0, (width - kButtonWidth) / 2 - 103);
        place(1, (width - kButtonWidth) / 2);
        place(2, (width + kButtonWidth) / 2 + 10);
    }
}

BOOL UIMessageDlg::OnInitDialog() {
    UIDialog::OnInitDialog();
    SetWindowText(m_title.c_str());
    // Its text and buttons are drawn in the picker's font. The font is not handed to the dialog
    // (WM_SETFONT): the dialog manager would delete it with the dialog, as the template's own.
    switch (m_style & 0xF0) {
    case 0x10:
        m_icon = LoadIconW(nullptr, IDI_ERROR);
        break;
    case 0x20:
        m_icon = LoadIconW(nullptr, IDI_QUESTION);
        break;
    case 0x30:
        m_icon = LoadIconW(nullptr, IDI_EXCLAMATION);
        break;
    default:
        m_icon = LoadIconW(nullptr, IDI_INFORMATION);
        break;
    }
    GetWindowRect(&m_windowRect);
    const int templateWidth = m_windowRect.right - m_windowRect.left;
    const int templateHeight = m_windowRect.bottom - m_windowRect.top;
    m_textRect = RECT{59, 20, templateWidth, 59};
    if (HDC dc = ::Velmora::GetDC(GetSafeHwnd())) {
        HGDIOBJ font = SelectObject(dc, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
        DrawTextW(dc, m_text.c_str(), -1, &m_textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, font);
        ::Velmora::ReleaseDC(GetSafeHwnd(), dc);
    }
    // The first places, 93 x 21 at y 80.
    if (m_set == 0) {
        m_minimumWidth = 309;
        m_buttons[0].MoveWindow(108, 80, kButtonWidth, kButtonHeight);
    } else if (m_set == 1 || m_set == 4 || m_set == 5) {
        m_minimumWidth = 260;
        m_buttons[0].MoveWindow(32, 80, kButtonWidth, kButtonHeight);
        m_buttons[m_set == 4 ? 2 : 1].MoveWindow(135, 80, kButtonWidth, kButtonHeight);
    } else {
        m_minimumWidth = 329;
        m_buttons[0].MoveWindow(15, 80, kButtonWidth, kButtonHeight);
        m_buttons[1].MoveWindow(118, 80, kButtonWidth, kButtonHeight);
        m_buttons[2].MoveWindow(221, 80, kButtonWidth, kButtonHeight);
    }
    const int width = std::max(static_cast<int>(m_textRect.right) + 10, m_minimumWidth);
    const int textHeight = m_textRect.bottom - m_textRect.top;
    const int height = textHeight >= 60 ? MessageCaptionHeight() + textHeight + 61 : templateHeight;
    if (width != templateWidth || height != templateHeight) {
        SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        PlaceButtons(width, height);
    }
    // Centred on the whole screen.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(nullptr, (screenWidth - width) / 2, (screenHeight - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Texts and the buttons each set shows.
    const auto setText = [this](int index, UINT id) {
        m_buttons[index].SetWindowText(MessageLoadString(id).c_str());
    };
    switch (m_set) {
    case 0:
        m_buttons[1].ShowWindow(SW_HIDE);
        m_buttons[2].ShowWindow(SW_HIDE);
        break;
    case 1:
        m_buttons[2].ShowWindow(SW_HIDE);
        break;
    case 4:
        m_buttons[1].ShowWindow(SW_HIDE);
        setText(0, 10003);
        setText(2, 10004);
        break;
    case 3:
        setText(0, 10003);
        setText(1, 10004);
        setText(2, 10005);
        break;
    case 5:
        setText(0, 10006);
        m_buttons[2].ShowWindow(SW_HIDE);
        break;
    case 2:
        setText(0, 10006);
        setText(1, 10008);
        setText(2, 10007);
        break;
    default:
        break;
    }
    SendMessage(DM_SETDEFID, kButton1);
    ::Velmora::SetForegroundWindow(GetSafeHwnd());
    const HWND window = GetSafeHwnd();
    AnnounceBox(UiBoxInfo{window, u"UIMessageDlg", m_text, m_title, m_style}, [this, window](int answer) {
        if (IsWindow(window)) {
            Answer(answer);
        }
    });
    return TRUE;
}

void UIMessageDlg::Answer(int result) {
    EndDialog(result);
}

void UIMessageDlg::DrawBackground(CDC* dc) {
    UIDialog::DrawBackground(dc);
    HDC target = dc->GetSafeHdc();
    RECT client{};
    GetClientRect(&client);
    MessageFill(target, client, PKRColorScheme::GetInstance()->GetColor(u"CR_DIALOG_BASE"));
    if (m_icon) {
        DrawIcon(target, 15, 15, m_icon);
    }
    HGDIOBJ font = SelectObject(target, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
    SetBkMode(target, TRANSPARENT);
    SetTextColor(target, PKRColorScheme::GetInstance()->GetColor(u"CR_BASIC_BLACK"));
    RECT text = m_textRect;
    DrawTextW(target, m_text.c_str(), -1, &text, DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(target, font);
}

LRESULT UIMessageDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        const UINT id = LOWORD(wParam);
        if (id == kButton1 || id == kButton2 || id == kButton3) {
            Answer(ResultOf(id));
            return 0;
        }
        if (id == IDCANCEL) {
            Answer(IDCANCEL);
            return 0;
        }
    }
    if (message == WM_DESTROY && m_icon) {
        m_icon = HICON();
    }
    return UIDialog::WindowProc(message, wParam, lParam);
}

// ---- UINameDlg ----

UINameDlg::UINameDlg(const char16_t* url, const char16_t* name, CWnd* parent)
    : UIDialog(kTemplate, parent), m_name(name ? name : u""), m_url(url ? url : u"") {}

void UINameDlg::DoDataExchange(CDataExchange* exchange) {
    UIDialog::DoDataExchange(exchange);
    DDX_Text(exchange, static_cast<int>(kEdit), m_edited);
    DDX_Control(exchange, IDOK, m_ok);
    DDX_Control(exchange, IDCANCEL, m_cancel);
}

BOOL UINameDlg::OnInitDialog() {
    UIDialog::OnInitDialog();
    CWnd* edit = GetDlgItem(static_cast<int>(kEdit));
    if (edit) {
        edit->SendMessage(EM_LIMITTEXT, kLimit);
        edit->SendMessage(EM_SETSEL, 0, -1);
        edit->SetFocus();
    }
    const std::u16string quoted = m_name.empty() ? std::u16string() : u"\"" + m_name + u"\"";
    SetDlgItemText(static_cast<int>(kNameLabel), quoted.c_str());
    m_ok.EnableWindow(FALSE);
    return FALSE;
}

void UINameDlg::OnOK() {
    CString typed;
    GetDlgItemText(static_cast<int>(kEdit), typed);
    std::u16string message;
    const HRESULT result =
        PKRContentsManager::GetInstance()->RenameItem(m_url.c_str(), typed.GetString(), &message);
    if (result >= 0) {
        m_edited = typed;
        EndDialog(IDOK);
        return;
    }
    ++m_refusals;
    UIMessageDlg box(10032, 0x30, 0);
    box.SetTitle(PKRContentsManager::GetInstance()->GetMessageTitle().c_str());
    box.DoModal();
}

LRESULT UINameDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == kEdit && HIWORD(wParam) == EN_CHANGE) {
        CString typed;
        GetDlgItemText(static_cast<int>(kEdit), typed);
        m_ok.EnableWindow(typed.IsEmpty() ? FALSE : TRUE);
        return 0;
    }
    return UIDialog::WindowProc(message, wParam, lParam);
}

// ---- UIPIMDialog ----

UIPIMDialog::UIPIMDialog(bool extraLine, CWnd* parent)
    : UIDialog(kTemplate, parent), m_extraLine(extraLine ? 1 : 0) {}

UIPIMDialog::~UIPIMDialog() = default;

void UIPIMDialog::DoDataExchange(CDataExchange* exchange) {
    UIDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDOK, m_ok);
    DDX_Control(exchange, IDCANCEL, m_cancel);
    DDX_Control(exchange, static_cast<int>(kCheck), m_check);
}

BOOL UIPIMDialog::OnInitDialog() {
    UIDialog::OnInitDialog();
    if (CWnd* placeholder = GetDlgItem(static_cast<int>(kPlaceholder))) {
        placeholder->GetWindowRect(&m_picturePlace);
        ScreenToClient(&m_picturePlace);
        placeholder->DestroyWindow();
    }
    m_picture = PKRLoadBitmap(300);
    if (m_extraLine == 0) {
        if (CWnd* line = GetDlgItem(static_cast<int>(kExtraLine))) {
            RECT rect{};
            line->GetWindowRect(&rect);
            const int height = rect.bottom - rect.top;
            line->DestroyWindow();
            for (CWnd* control :
                 {static_cast<CWnd*>(&m_ok), static_cast<CWnd*>(&m_cancel), static_cast<CWnd*>(&m_check)}) {
                RECT place{};
                control->GetWindowRect(&place);
                ScreenToClient(&place);
                OffsetRect(&place, 0, -height);
                control->MoveWindow(place);
            }
            RECT window{};
            GetWindowRect(&window);
            SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top - height,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return TRUE;
}

void UIPIMDialog::DrawBackground(CDC* dc) {
    UIDialog::DrawBackground(dc);
    if (m_picture && m_picture->IsValid()) {
        TImage copy(*m_picture);
        if (HDC source = copy.GetDC()) {
            BitBlt(dc->GetSafeHdc(), m_picturePlace.left, m_picturePlace.top, copy.GetWidth(),
                   copy.GetHeight(), source, 0, 0, SRCCOPY);
        }
    }
}

LRESULT UIPIMDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY && m_check.GetSafeHwnd()) {
        m_checkResult = m_check.GetCheck() == BST_CHECKED;
    }
    return UIDialog::WindowProc(message, wParam, lParam);
}

// ---- UIPropertyDlg ----

UIPropertyDlg::UIPropertyDlg(PKRViewItemArray* contents, CWnd* parent)
    : UIDialog(kTemplate, parent), m_contents(contents) {}

void UIPropertyDlg::DoDataExchange(CDataExchange* exchange) {
    UIDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDOK, m_ok);
    DDX_Control(exchange, 1014, m_type);
    for (int i = 0; i < 6; ++i) {
        DDX_Control(exchange, 1007 + i, m_texts[i]);
    }
}

BOOL UIPropertyDlg::OnInitDialog() {
    UIDialog::OnInitDialog();
    if (!m_contents || m_contents->GetCount() == 0) {
        return TRUE;
    }
    PKRViewItem* item = m_contents->At(0);
    if (CWnd* placeholder = GetDlgItem(static_cast<int>(kPreview))) {
        RECT place{};
        placeholder->GetWindowRect(&place);
        ScreenToClient(&place);
        placeholder->DestroyWindow();
        m_preview.SetBackgroundColor(PKRColorScheme::GetInstance()->GetColor(u"CR_DIALOG_BASE"));
        m_preview.Create(place, this, 0);
    }
    if (TImage* picture = item->GetImage(); picture && picture->IsValid()) {
        const BITMAPINFOHEADER* header = picture->GetBITMAPINFOHEADER();
        const size_t bytes =
            static_cast<size_t>(picture->GetWidthBytes()) * static_cast<size_t>(picture->GetHeight());
        std::vector<uint8_t> packed(sizeof(BITMAPINFOHEADER) + bytes);
        std::memcpy(packed.data(), header, sizeof(BITMAPINFOHEADER));
        std::memcpy(packed.data() + sizeof(BITMAPINFOHEADER), picture->GetBits(), bytes);
        m_preview.AddFrame(packed.data(), static_cast<int>(packed.size()), true);
    }
    const char16_t* name = item->GetCaption();
    m_texts[0].SetWindowText(name ? name : u"");
    const PKRPropertySet* properties = item->GetProperties();
    if (!properties) {
        return TRUE;
    }
    if (const char16_t* type = properties->GetValueAsText(static_cast<int32_t>(0x8F0003EEu))) {
        m_type.SetWindowText(type);
    }
    const char16_t* url = properties->GetValueAsText(static_cast<int32_t>(0x8F000002u));
    const int kind = PKRGetSourceKind(url);
    if (kind >= 1 && kind <= 9 && kind != 3 && kind != 4 && kind != 7) {
        if (const char16_t* path = properties->GetValueAsText(500)) {
            std::u16string folder;
            PKRGetFolderOfPath(folder, path);
            std::u16string trimmed;
            PKRRemoveTrailingBackslash(trimmed, folder.c_str());
            m_texts[1].SetWindowText(PKRShownPath(trimmed).c_str()); // the user's own path
        }
    }
    int32_t type = 0;
    int32_t size = 0;
    const void* data = nullptr;
    if (properties->GetValue(static_cast<int32_t>(0x8F0003EDu), type, size, data)) {
        char16_t text[64] = {};
        if (StrFormatByteSizeW(properties->GetInt64(static_cast<int32_t>(0x8F0003EDu)), text, 64)) {
            m_texts[2].SetWindowText(text);
        }
    }
    const int32_t dates[3] = {static_cast<int32_t>(0x8F0003E8u), static_cast<int32_t>(0x8F0003E9u),
                              static_cast<int32_t>(0x8F0003EAu)};
    for (int i = 0; i < 3; ++i) {
        const Os::FileTime* time = properties->GetFileTime(dates[i]);
        if (!time || time->dwLowDateTime == 0 || time->dwHighDateTime == 0) {
            continue;
        }
        Os::SystemTime when{};
        std::u16string text;
        if (Os::FileTimeToSystemTime(*time, when)) {
            char16_t date[64] = {};
            char16_t clock[64] = {};
            if (Os::GetDateFormat(when, date, 64) > 0 &&
                Os::GetTimeFormat(when, Os::TIME_NOSECONDS, clock, 64) > 0) {
                text = std::u16string(date) + u" " + clock;
            }
        }
        m_texts[3 + i].SetWindowText(text.c_str());
    }
    return TRUE;
}

} // namespace Velmora
