// Where a dialog's own scene file lies beside the program: the first of "../Corvanne/Data/",
// "../Data/" and "./Data/" of the program's folder that holds it, with that folder's "Image" for its
// pictures; both empty when none does. And the hosting of a dialog's stage on that file, and the
// pictures its list's elements asked for.
#pragma once

#include "ReelcraftPages/AssetItemObserver.h"
#include "ReelcraftPages/DlgThumbnailViewer.h"

#include "Items/ItemControls.h"
#include "Items/Items.h"
#include "Mfc/Afx.h"
#include "Ux/Ux.h"

#include "RGround/CRCommonAPI.h"
#include "RGround/CRFile.h"
#include "TBaseU/TImage.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace Velmora {

inline void FindDialogScene(const char16_t* fileName, CString& scene, CString& pictures) {
    std::u16string drive;
    std::u16string folder;
    CRFile::SplitPath(CRCommonAPI::GetExePath().c_str(), &drive, &folder, nullptr, nullptr);
    const std::u16string base = drive + folder;
    for (const char16_t* data : {u"../Corvanne/Data/", u"../Data/", u"./Data/"}) {
        const std::u16string file = base + data + fileName;
        std::error_code error;
        if (std::filesystem::is_regular_file(std::filesystem::path(file), error)) {
            scene = file.c_str();
            pictures = (base + data + u"Image").c_str();
            return;
        }
    }
    scene.Empty();
    pictures.Empty();
}

// The picture request's rotation code of a still turned by `rotation` tenths of a degree: a quarter
// turn 1, half a turn 2, three quarters 3; any other angle is shown unturned.
inline int StillRotationCode(int32_t rotation) {
    switch (rotation) {
    case 900:
        return 1;
    case 1800:
        return 2;
    case 2700:
        return 3;
    default:
        return 0;
    }
}

// Puts a dialog's stage in the place of its placeholder control `hostId`: a viewer window of that id
// made there, the stage created in it on the dialog's scene file `sceneFile`, resizing with it, and
// its items windows painted once.
inline void HostDialogStage(CWnd& dialog, int hostId, DlgThumbnailViewer& host, CUxStage& stage,
                            const char16_t* sceneFile) {
    CRect place(0, 0, 0, 0);
    if (CWnd* placeholder = dialog.GetDlgItem(hostId)) {
        placeholder->GetWindowRect(&place);
        dialog.ScreenToClient(&place);
        placeholder->DestroyWindow();
    }
    host.Create(u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, place, &dialog, hostId);
    CString scene;
    CString pictures;
    FindDialogScene(sceneFile, scene, pictures);
    stage.Create(&host, scene, pictures, FALSE);
    stage.SetAutoResize(TRUE, CRect(0, 0, 0, 0));
    for (int kind : {1, 0}) {
        if (CItemsWnd* items = stage.GetItemsWnd(kind)) {
            items->SendMessage(WM_PAINT, 0, 0);
        }
    }
}

// A picture-ready message (1525: the observer, the element it was asked for) of a list's requests in
// `pending`: a valid picture goes to `show` (element, picture) when the request is still one of the
// set's and its element still in the list; in every case the request ends.
template <class Show>
void DeliverElementPicture(PendingObserverSet& pending, CItemListViewBase* list, WPARAM wParam, LPARAM lParam,
                           Show show) {
    auto* observer = reinterpret_cast<AssetItemObserver*>(wParam);
    if (observer == nullptr) {
        return;
    }
    if (list != nullptr && pending.Contains(observer)) {
        const auto* wanted = reinterpret_cast<const CItemListViewElement*>(lParam);
        for (int i = 0; i < list->GetElementCount(); ++i) {
            CItemListViewElement* element = list->GetElement(i);
            if (element != wanted) {
                continue;
            }
            TImage* picture = observer->GetImage();
            if (picture != nullptr && picture->IsValid() && picture->GetBITMAPINFOHEADER() != nullptr &&
                picture->GetBits() != nullptr) {
                show(*element, *picture);
            }
            break;
        }
    }
    pending.Remove(observer);
    observer->Release();
}

// The end of a dialog's stage: pictures still to come go nowhere (every request is detached and
// released, and what was posted to the dialog's window let go), then the stage goes.
template <class Stage>
void EndDialogStage(HWND dialog, PendingObserverSet& pending, std::unique_ptr<Stage>& stage) {
    pending.ReleaseAll(dialog);
    if (stage) {
        stage->Destroy();
        stage.reset();
    }
}

} // namespace Velmora
