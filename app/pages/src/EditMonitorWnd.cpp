// The movie edit page's monitor window.
#include "ReelcraftPages/EditMonitorWnd.h"

#include "ClipKeeper/ILClipKeeper.h"
#include "ClipPreviewer/ILClipPreviewerManager.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "Mfc/AfxGdi.h"
#include "RGround/CRCommonAPI.h"
#include "RGround/CRFile.h"
#include "TBaseU/TImageBMP.h"

#include <exception>
#include <string>

namespace Velmora {

// Shows the edit page's video area, painting a still picture loaded at creation whenever the
// player takes no output rectangle. OnCreate loads the picture once; OnPaint then offers the
// client area to the player at each repaint and falls back to the picture.
IMPLEMENT_DYNAMIC(EditMonitorWnd, CWnd)

BEGIN_MESSAGE_MAP(EditMonitorWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
END_MESSAGE_MAP()

EditMonitorWnd::EditMonitorWnd(ILDiscFlowKeeper* facade) : m_facade(facade) {}

EditMonitorWnd::~EditMonitorWnd() = default;

BOOL EditMonitorWnd::Create(const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(nullptr, kWindowName, WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id);
}

bool EditMonitorWnd::HasIdlePicture() const {
    // The pointer stays null until OnCreate has loaded a picture, so it is tested before IsValid.
    return m_idlePicture && m_idlePicture->IsValid();
}

int EditMonitorWnd::OnCreate(CREATESTRUCTW* create) {
    if (CWnd::OnCreate(create) == -1) {
        return -1;
    }
    std::u16string drive;
    std::u16string folder;
    const std::u16string program = CRCommonAPI::GetExePath();
    CRFile::SplitPath(program.c_str(), &drive, &folder, nullptr, nullptr);
    // No separator is added between the parts, so kIdlePicture has to follow directly on the
    // folder text.
    const std::u16string path = drive + folder + kIdlePicture;
    auto picture = std::make_unique<TImageBMP>();
    // The member is set only after all three checks pass; a picture that fails one is freed with
    // the local pointer.
    if (picture->Open(path.c_str(), 1, -1, 0) >= 0 && picture->GetImage(0) >= 0 && picture->IsValid()) {
        m_idlePicture = std::move(picture);
    }
    // A missing or unreadable picture leaves the monitor without one; the window is made all the same.
    return 0;
}

bool EditMonitorWnd::ShowVideo(const RECT& client) {
    if (m_facade == nullptr) {
        return false;
    }
    try {
        ILClipPreviewerManager* player = m_facade->GetClipKeeper().GetClipPreviewerManager();
        // True only when a player exists and accepts the rectangle; otherwise OnPaint draws the
        // picture.
        return player != nullptr && player->SetOutputRect(client);
    } catch (const std::exception&) {
        // A core without a movie manager has no video to show.
        return false;
    }
}

void EditMonitorWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // ShowVideo runs first at each paint, so the player gets the current client size even when a
    // picture is loaded.
    if (!ShowVideo(client) && HasIdlePicture()) {
        m_idlePicture->Stretch(dc.m_hDC, client.left, client.top, client.Width(), client.Height(), SRCCOPY);
    }
}

} // namespace Velmora
