// Where a dialog's own scene file lies beside the program: the first of "../Corvanne/Data/",
// "../Data/" and "./Data/" of the program's folder that holds it, with that folder's "Image" for its
// pictures; both empty when none does.
#pragma once

#include "Mfc/Afx.h"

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

} // namespace Velmora
