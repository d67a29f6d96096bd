#include "ReelcraftShell/UIFontComboBox.h"

#include "UIWorkerThread.h"

#include "TBaseU/TAutoLock.h"
#include "TBaseU/TFont.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"

#include <chrono>
#include <cwctype>
#include <thread>

namespace Velmora {

namespace {

// Posted by the worker when the list ran dry: the box repaints with every preview.
constexpr UINT kPreviewsDone = WM_APP + 0x122;

// A 24-bit picture of `name` in `font` on `back`, detached from any device context.
std::unique_ptr<TImage> RenderPreview(const TFont& font, const std::u16string& name, int width, int height,
                                      COLORREF back) {
    auto image = std::make_unique<TImage>();
    if (!image->Create(width, height, 24)) {
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image->GetLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = GetBValue(back);
            row[3 * x + 1] = GetGValue(back);
            row[3 * x + 2] = GetRValue(back);
        }
    }
    font.Blt(image.get(), 0, 0, name.c_str(), static_cast<int>(name.size()), 0xFF000000u);
    image->SetNoHandleMode(1);
    return image;
}

int CompareIgnoringCase(const CString& a, const CString& b) {
    const std::u16string x(a);
    const std::u16string y(b);
    for (size_t at = 0; at < x.size() && at < y.size(); ++at) {
        const auto p = std::towlower(static_cast<wint_t>(x[at]));
        const auto q = std::towlower(static_cast<wint_t>(y[at]));
        if (p != q) {
            return p < q ? -1 : 1;
        }
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

} // namespace

BEGIN_MESSAGE_MAP(UIFontComboBox, TolvaneComboBox)
ON_WM_DESTROY()
ON_MESSAGE(kPreviewsDone, &UIFontComboBox::OnPreviewsDone)
END_MESSAGE_MAP()

UIFontComboBox::UIFontComboBox() = default;

UIFontComboBox::~UIFontComboBox() {
    if (m_worker) {
        m_worker->StopAndJoin();
    }
}

void UIFontComboBox::StartFontPreview() {
    if (m_worker || !m_hWnd || GetCount() <= 0) {
        return;
    }
    m_previewHeight = 1 - static_cast<int>(SendMessage(CB_GETITEMHEIGHT, 0));
    {
        TAutoLock lock(&m_pendingLock);
        for (int index = 0; index < GetCount(); ++index) {
            m_pending.emplace_back(TextOf(index));
        }
    }
    m_window = m_hWnd;
    m_worker = std::make_unique<UIWorkerThread>();
    if (m_worker->Start([this] { Work(); }, false, kThreadName)) {
        SetEvent(m_worker->WorkEvent());
    }
}

bool UIFontComboBox::IsPreviewing() const {
    return m_worker && m_worker->IsRunning();
}

bool UIFontComboBox::HasPreview(const std::u16string& key) const {
    TAutoLock lock(&m_imageLock);
    return m_images.count(key) != 0;
}

void UIFontComboBox::Work() {
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
    pause();
    if (m_worker->WaitStopOrWork()) {
        return;
    }
    for (;;) {
        std::u16string name;
        {
            TAutoLock lock(&m_pendingLock);
            if (m_pending.empty()) {
                if (IsWindow(m_window)) {
                    PostMessageW(m_window, kPreviewsDone, 0, 0);
                }
                return;
            }
            name = std::move(m_pending.front());
            m_pending.pop_front();
        }
        TFont font;
        int width = 0;
        int height = 0;
        if (font.CreateAbsolute(name.c_str(), m_previewHeight, 0, 0, 0, 1, 0) &&
            font.GetTextSize(name.c_str(), static_cast<int>(name.size()), &width, &height) && width > 0 &&
            height > 0) {
            for (const bool selected : {false, true}) {
                std::unique_ptr<TImage> image = RenderPreview(font, name, width + kPreviewExtraWidth,
                                                              height + 1, selected ? kSelectedBack : kBack);
                if (image) {
                    TAutoLock lock(&m_imageLock);
                    // A name listed twice keeps its first pictures: none is freed while the worker runs.
                    m_images.try_emplace(selected ? name + kSelectedSuffix : name, std::move(image));
                }
            }
        }
        pause();
        if (m_worker->WaitStopOrWork()) {
            return;
        }
    }
}

CString UIFontComboBox::TextOf(int index) const {
    CString text;
    if (index == -1) {
        GetWindowText(text);
    } else if (index >= 0 && index < GetCount()) {
        GetLBText(index, text);
    }
    return text;
}

void UIFontComboBox::DrawItem(DRAWITEMSTRUCT* item) {
    if (static_cast<int>(item->itemID) < 0) {
        return;
    }
    const CString text = TextOf(static_cast<int>(item->itemID));
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const TImage* image = nullptr;
    if (!text.IsEmpty()) {
        TAutoLock lock(&m_imageLock);
        const auto found =
            m_images.find(selected ? std::u16string(text) + kSelectedSuffix : std::u16string(text));
        if (found != m_images.end() && found->second->IsValid()) {
            image = found->second.get(); // images stay until the worker has ended and the window goes
        }
    }
    const COLORREF back = selected ? kSelectedBack : kBack;
    const CRect row(item->rcItem);
    const HDC dc = item->hDC;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, row.left, row.top, row.right, row.bottom);
    CDC::FromHandle(dc)->FillSolidRect(&row, back);
    if (image != nullptr) {
        image->Blt(dc, row.left + 2, row.top + (row.Height() - image->GetHeight()) / 2, SRCCOPY);
    } else {
        const HFONT font(static_cast<uint32_t>(SendMessage(WM_GETFONT)));
        if (font) {
            SelectObject(dc, HGDIOBJ(font));
        }
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, back);
        SetBkMode(dc, OPAQUE);
        CRect place(row.left + 2, row.top, row.right, row.bottom);
        DrawTextW(dc, text, text.GetLength(), &place, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    RestoreDC(dc, saved);
}

void UIFontComboBox::MeasureItem(MEASUREITEMSTRUCT*) {}

int UIFontComboBox::CompareItem(COMPAREITEMSTRUCT* item) {
    return CompareIgnoringCase(TextOf(static_cast<int>(item->itemID1)),
                               TextOf(static_cast<int>(item->itemID2)));
}

void UIFontComboBox::OnDestroy() {
    TolvaneComboBox::OnDestroy();
    if (m_worker) {
        m_worker->StopAndJoin();
    }
    TAutoLock lock(&m_imageLock);
    m_images.clear();
}

LRESULT UIFontComboBox::OnPreviewsDone(WPARAM, LPARAM) {
    if (m_worker) {
        m_worker->StopAndJoin(); // it has ended: its last act was this message
    }
    RedrawWindow(m_hWnd, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return 0;
}

} // namespace Velmora
