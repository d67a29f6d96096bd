// MediaRegistration: catalogue registration, copies into the program's folders and the drive test.
#include "MediaRegistration.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LCopyFolder.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LStorageInformation.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "Utility/LUnique.h"
#include "os/DriveMap.h"
#include "os/File.h"
#include "os/Path.h"

#include <memory>

#include <sys/stat.h>

namespace Velmora {
namespace {

// Brings files into the program: tests whether they exist, copies them below the folders of the
// process-wide LUnique and registers them as catalogue items. Both copy functions narrow the
// copy's permissions and can mark it temporary, so that file and folder disappear together. They
// differ when there is no LUnique: pictures fall back to the source file, music throws.
constexpr unsigned long kShareRead = 1;
constexpr unsigned long kFixedDrive = 3;

// Turns the exception into null, so each caller can choose its own fallback.
LUnique* ProcessSingleton() {
    try {
        return LUnique::GetInstance();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Removing the parent folder fits only a copy that has a folder to itself, as both copy functions
// arrange.
void MarkTemporary(LFile& file) {
    file.SetFileRemovedAfterDestroy(true);
    file.SetParentFolderRemovedAfterFileDeleted(true);
}

// An imported copy keeps its source's permission bits, but never wider than 0644 (a card's file
// system often shows every file as 0777).
void NarrowPermissions(const LFile& copy) {
    struct stat info {};
    const std::u16string path = copy.GetPathName().Text();
    // 0777 has bits outside 0644 and becomes 0644, 0555 becomes 0444, and 0600 is left alone. The
    // 07777 mask keeps the file type bits that stat also returns out of the test; with them every
    // regular file would look too wide.
    if (::stat(Os::ToNativePath(path).c_str(), &info) == 0 && (info.st_mode & ~0644u & 07777u) != 0) {
        Os::SetPermissions(path, info.st_mode & 0644u);
    }
}

} // namespace

// An empty path and a folder both answer false.
bool FileExists(const LString& path) {
    Os::FileInfo info;
    return !path.Text().empty() && Os::GetFileInfo(path.Text(), info) == 0 && !info.isFolder;
}

// The cast gives an empty pointer both for no item and for an item of another kind.
std::shared_ptr<ILAssetItemPicture> RegisterPicture(ILAssetItemManager& catalogue, const LFile& file) {
    return std::dynamic_pointer_cast<ILAssetItemPicture>(catalogue.RegisterPicture(file));
}

std::shared_ptr<ILAssetItemAudio> RegisterMusic(ILAssetItemManager& catalogue, const LFile& file) {
    return std::dynamic_pointer_cast<ILAssetItemAudio>(catalogue.RegisterAudio(file));
}

LFile CopyIntoStillFolder(const LString& source, bool temporary) {
    LUnique* unique = ProcessSingleton();
    if (unique == nullptr) {
        // The user's own file is returned before any marking, so it is never set to be removed.
        return LFile(source, kShareRead);
    }
    LFileList one;
    one.AddFile(LFile(source, kShareRead));
    LCopyFolder copy(one, unique->GetStillFolder().GetPath());
    LFile picture = copy.GetCopiedFiles().GetFile(0);
    NarrowPermissions(picture);
    if (temporary) {
        MarkTemporary(picture);
        // A read-only source, say 0444, passes NarrowPermissions unchanged, so the copy needs its
        // write access given here. Lasting copies keep the state they have.
        picture.SetReadOnly(false);
    }
    return picture;
}

LFile CopyMusic(const LString& source) {
    LUnique* unique = ProcessSingleton();
    if (unique == nullptr) {
        throw FileErrorException("PhotoKeeper::CopyMusic");
    }
    // Each call gets a new folder, so files of the same name from different places do not collide
    // and the copy can keep its source's name.
    LString folder;
    if (!LTemporaryNameCreator::CreateTempFolderName(unique->GetWorkAndCaptureFolder().GetPath(), u"SB",
                                                     folder)) {
        throw FileErrorException("PhotoKeeper::CopyMusic");
    }
    LFolder(folder).CreateFolder(nullptr);
    const LFile original(source, kShareRead);
    LString target;
    target.Format(u"%s/%s", folder.GetString(), original.GetFileName().GetString());
    // CopyTo hands over a new object; the unique_ptr frees it when the function returns or throws,
    // and the caller gets a copy of the handle.
    std::unique_ptr<LFile> copy(original.CopyTo(target, true));
    if (!copy) {
        throw FileErrorException("PhotoKeeper::CopyMusic");
    }
    NarrowPermissions(*copy);
    MarkTemporary(*copy);
    return *copy;
}

bool IsOnRemovableDrive(const LString& path) {
    const char16_t letter = Os::GetDriveLetterOf(path.Text());
    if (letter == 0) {
        return true;
    }
    // The query takes the root of the drive, such as "E:\", not the full path.
    const char16_t drive[] = {letter, u':', u'\\', 0};
    return LStorageInformation(drive).GetDriveTypeW() != kFixedDrive;
}

} // namespace Velmora
