// Where a dialog's own scene file lies beside the program: the first of "../Corvanne/Data/",
// "../Data/" and "./Data/" of the program's folder that holds it, with that folder's "Image" for its
// pictures; both empty when none does. And the hosting of a dialog's stage on that file.
#pragma once

#include "ReelcraftPages/DlgThumbnailViewer.h"

#include "Items/Items.h"
#include "Mfc/Afx.h"
#include "Ux/Ux.h"

#include "RGround/CRCommonAPI.h"
#include "RGround/CRFile.h"

#include <filesystem>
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

} // namespace Velmora
