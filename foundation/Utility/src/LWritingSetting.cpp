// LWritingSetting: the disc writer and the project file written onto a disc.
#include "Utility/LWritingSetting.h"

#include "SettingsStore.h"
#include "Utility/LUnique.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"

#include <new>

namespace Velmora {
namespace {

constexpr const char16_t* SECTION = u"General";
constexpr const char16_t* DRIVE_SETTING = u"DriveSetting";
constexpr const char16_t* DRIVE_LETTER_SETTING = u"DriveLetterSetting";

// One pair of caches for the whole process. Both start as unread, so the first getter call goes to
// the registry unless a setter has run before it.
Detail::NumberCache m_driveIndex{Detail::CACHE_UNREAD};
Detail::NumberCache m_driveLetter{Detail::CACHE_UNREAD};

} // namespace

const char16_t* const LWritingSetting::PROJECT_FOLDER_NAME_ON_DVD = u"Reel";
const char16_t* const LWritingSetting::PROJECT_FILE_NAME_ON_DVD = u"OnDisc.rlq";

// A missing value is cached as 0, so a value that reaches the registry later by another way is not
// seen; only the setters below change the answer.
unsigned long LWritingSetting::GetDriveIndex() {
    return Detail::ReadOnce(m_driveIndex, 0, Detail::UserNumber(SECTION, DRIVE_SETTING));
}

// Unlike the drive index, a missing letter is not cached: each call answers INVALID_INDEX and
// reads again until a value is found.
unsigned long LWritingSetting::GetDriveLetter() {
    return Detail::ReadUntilFound(m_driveLetter, INVALID_INDEX,
                                  Detail::UserNumber(SECTION, DRIVE_LETTER_SETTING));
}

bool LWritingSetting::SetDriveIndex(unsigned long driveIndex, unsigned long driveLetterIndex) {
    Detail::SaveUserValue(SECTION, DRIVE_SETTING, driveIndex);
    bool saved = Detail::SaveUserValue(SECTION, DRIVE_LETTER_SETTING, driveLetterIndex);
    // The caches take the new pair whatever the saves answered, so this process goes on with the
    // choice even when it could not be stored.
    SetDriveIndexTemporary(driveIndex, driveLetterIndex);
    return saved;
}

// Changes the caches alone, so the choice ends with the process. A value that narrows to
// 0xFFFFFFFF equals CACHE_UNREAD and makes the next getter read the registry again.
bool LWritingSetting::SetDriveIndexTemporary(unsigned long driveIndex, unsigned long driveLetterIndex) {
    m_driveIndex.store(static_cast<uint32_t>(driveIndex));
    m_driveLetter.store(static_cast<uint32_t>(driveLetterIndex));
    return true;
}

// The caller owns the result, which is null when memory runs out. With the image folder at
// /tmp/img the path is /tmp/img/Reel/OnDisc.rlq.
LFile* LWritingSetting::CreateProjectFileForDvd() {
    LString path(LUnique::GetInstance()->GetDvdImageFolder().GetPath());
    path.Append(u"/");
    path.Append(PROJECT_FOLDER_NAME_ON_DVD);
    path.Append(u"/");
    path.Append(PROJECT_FILE_NAME_ON_DVD);
    LFile* file = new (std::nothrow) LFile(path, 0);
    if (file != nullptr) {
        // Ties the file on disk to the object: destroying the LFile removes the file, so the
        // caller must keep the object for as long as the file is needed.
        file->SetFileRemovedAfterDestroy(true);
    }
    return file;
}

// Drive letter E gives E:\Reel\OnDisc.rlq, the same folder and file name that
// CreateProjectFileForDvd uses below the image folder.
void LWritingSetting::GetProjectFilePathOnDvd(char16_t driveLetter, LString& path) {
    path.Format(u"%c:\\%s\\%s", driveLetter, PROJECT_FOLDER_NAME_ON_DVD, PROJECT_FILE_NAME_ON_DVD);
}

} // namespace Velmora
