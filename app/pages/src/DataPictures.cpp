// The data folder's pictures.
#include "DataPictures.h"

#include "RGround/CRCommonAPI.h"
#include "RGround/CRFile.h"
#include "TBaseU/TImageBMP.h"
#include "os/BuiltPath.h"

namespace Velmora {

// Looks for the bitmap beside the program, whatever the current directory is. A nonzero result
// from Open or GetImage counts as failure, so callers must test for null, as
// DVDPreviewWnd::OnPaint does.
std::unique_ptr<TImage> LoadCameraBackground() {
    std::u16string drive, folder;
    CRFile::SplitPath(CRCommonAPI::GetExePath().c_str(), &drive, &folder, nullptr, nullptr);
    const std::u16string path = Os::ResolveBuiltPath(drive + folder + u".\\Data\\Image\\Illust\\CamBase.bmp");
    auto picture = std::make_unique<TImageBMP>();
    if (picture->Open(path.c_str(), 1) != 0 || picture->GetImage(0) != 0) {
        return nullptr;
    }
    return picture;
}

} // namespace Velmora
