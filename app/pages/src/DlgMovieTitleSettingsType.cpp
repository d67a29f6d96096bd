// The title type page.
#include "ReelcraftPages/DlgMovieTitleSettingsType.h"

#include "Mfc/AfxGdi.h"
#include "TBaseU/TAlphaBlend.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"

namespace Velmora {
namespace {
constexpr int kFrameTop = 45;
constexpr int kPictureCentreY = 82;
constexpr int kButtonTop = 116;
constexpr int kButtonHeight = 22;
constexpr int kTextTop = 158;
constexpr int kTextHeight = 80;
constexpr int kTextIds[3] = {1206, 1207, 1208};

// A negative result from Open or GetImage, or an invalid image, gives null. Otherwise the caller
// owns a new TImage, built from source before source is closed.
std::unique_ptr<TImage> LoadPng(UINT id) {
    TImagePNG source;
    if (source.Open(MAKEINTRESOURCEW(static_cast<WORD>(id)), 2, -1, 0) < 0 || source.GetImage(0) < 0 ||
        !source.IsValid()) {
        return nullptr;
    }
    auto picture = std::make_unique<TImage>(source);
    source.Close();
    return picture;
}
} // namespace

DlgMovieTitleSettingsType::InnerPainter::InnerPainter() {
    // A picture that fails to load leaves a null entry, which HasPicture reports as false and
    // DrawClient skips.
    for (size_t i = 0; i < 3; ++i) {
        m_pictures[i] = LoadPng(kPictureIds[i]);
    }
}

DlgMovieTitleSettingsType::InnerPainter::~InnerPainter() = default;

bool DlgMovieTitleSettingsType::InnerPainter::HasPicture(size_t column) const {
    return column < 3 && m_pictures[column] && m_pictures[column]->IsValid();
}

void DlgMovieTitleSettingsType::InnerPainter::DrawClient(CDC* dc, const CRect& client) {
    TolvaneDialogPainter::DrawClient(dc, client);
    // Three columns of width t with gaps of 6. A client 312 wide gives w = 300, t = 100 and left
    // edges 0, 106 and 212, so the last frame ends at 312. A height of 300 gives h = 245 and a
    // frame bottom of 290, 10 above the client edge.
    const int w = client.right - client.left - 12;
    const int t = w / 3;
    const int h = client.bottom - client.top - 55;
    CPen pen(PS_SOLID, 0, kFrameColour);
    CPen* oldPen = dc->SelectObject(&pen);
    // With the null brush Rectangle draws just the outline, so what the base painter drew stays
    // visible inside the frames.
    const HGDIOBJ oldBrush = dc->SelectStockObject(NULL_BRUSH);
    const int lefts[3] = {0, t + 6, 2 * t + 12};
    for (int left : lefts) {
        dc->Rectangle(left, kFrameTop, left + t, h + kFrameTop);
    }
    ::Velmora::SelectObject(dc->m_hDC, oldBrush);
    // The old pen goes back before the local pen is destroyed, since a GDI object should not be
    // deleted while it is selected into a device context.
    dc->SelectObject(oldPen);
    for (size_t i = 0; i < 3; ++i) {
        TImage* picture = m_pictures[i].get();
        if (picture == nullptr || !picture->IsValid()) {
            continue;
        }
        // Centres the picture in its column: with t = 100, a picture 40 wide in the second column
        // starts at 50 + 106 - 20 = 136.
        const int x = t / 2 + lefts[i] - picture->GetWidth() / 2;
        const int y = kPictureCentreY - picture->GetHeight() / 2;
        // The background under the picture is copied into a 24-bit image, the picture is blended
        // onto that copy and the result goes back, so transparent parts show what was already
        // drawn.
        TImage under;
        if (under.Create(picture->GetWidth(), picture->GetHeight(), 24) && under.GetDC() != HDC{}) {
            ::Velmora::BitBlt(under.GetDC(), 0, 0, under.GetWidth(), under.GetHeight(), dc->m_hDC, x, y, SRCCOPY);
            TAlphaBlend::BltAlpha(&under, 0, 0, under.GetWidth(), under.GetHeight(), picture, 0, 0, 255);
            under.Blt(dc->m_hDC, x, y, SRCCOPY);
        }
    }
}

BEGIN_MESSAGE_MAP(DlgMovieTitleSettingsType, TolvaneDialog)
ON_BN_CLICKED(DlgMovieTitleSettingsType::IDC_OVER, &DlgMovieTitleSettingsType::OnOver)
ON_BN_CLICKED(DlgMovieTitleSettingsType::IDC_BEFORE, &DlgMovieTitleSettingsType::OnBefore)
ON_BN_CLICKED(DlgMovieTitleSettingsType::IDC_AFTER, &DlgMovieTitleSettingsType::OnAfter)
ON_WM_SIZE()
END_MESSAGE_MAP()

DlgMovieTitleSettingsType::DlgMovieTitleSettingsType(bool room, CWnd* parent)
    : TolvaneDialog(IDD, parent), m_room(room) {
    SetPainter(&m_painter);
}

BOOL DlgMovieTitleSettingsType::OnInitDialog() {
    TolvaneDialog::OnInitDialog();
    const int ids[3] = {IDC_OVER, IDC_BEFORE, IDC_AFTER};
    for (size_t i = 0; i < 3; ++i) {
        m_buttons[i].SubclassDlgItem(static_cast<UINT>(ids[i]), this);
    }
    // Without room just the first button stays enabled, so types 1 and 2 cannot be picked by a
    // click.
    if (!m_room) {
        m_buttons[1].EnableWindow(FALSE);
        m_buttons[2].EnableWindow(FALSE);
    }
    LayOut();
    return TRUE;
}

void DlgMovieTitleSettingsType::OnSize(UINT type, int cx, int cy) {
    TolvaneDialog::OnSize(type, cx, cy);
    LayOut();
}

void DlgMovieTitleSettingsType::LayOut() {
    // WM_SIZE can arrive before OnInitDialog has attached the buttons. Nothing is lost by
    // returning, because OnInitDialog calls LayOut once they are attached.
    if (!m_buttons[0].m_hWnd) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    // The step from column to column, which must match t + 6 in DrawClient. For a width of 312 it
    // is 106, so the second button runs from 115 to 197, 9 inside its frame (106 to 206) on both
    // sides; the text is inset by 14.
    const int s = (client.Width() - 12) / 3 + 6;
    for (int i = 0; i < 3; ++i) {
        m_buttons[static_cast<size_t>(i)].MoveWindow(i * s + 9, kButtonTop, s - 24, kButtonHeight);
        if (CWnd* text = GetDlgItem(kTextIds[i])) {
            text->MoveWindow(i * s + 14, kTextTop, s - 34, kTextHeight);
        }
    }
    if (CWnd* header = GetDlgItem(IDC_HEADER)) {
        CRect rect;
        header->GetWindowRect(&rect);
        // Centres the header in the band above the frames: a height of 15 gives a top of 15. Just
        // the size of the screen rectangle is used, so no conversion to client coordinates is
        // needed.
        header->MoveWindow(0, (kFrameTop - rect.Height()) / 2, rect.Width(), rect.Height());
    }
}

// SendMessage returns after the parent has handled the choice. The type travels in WPARAM as 0, 1
// or 2, and without a parent the click has no effect.
void DlgMovieTitleSettingsType::Choose(int type) {
    if (CWnd* parent = GetParent()) {
        parent->SendMessage(WM_TYPE_CHOSEN, static_cast<WPARAM>(type), 0);
    }
}

void DlgMovieTitleSettingsType::OnOver() {
    Choose(0);
}

void DlgMovieTitleSettingsType::OnBefore() {
    Choose(1);
}

void DlgMovieTitleSettingsType::OnAfter() {
    Choose(2);
}

} // namespace Velmora
