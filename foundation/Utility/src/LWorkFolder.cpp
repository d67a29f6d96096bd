// LWorkFolder: a folder path kept in the registry.
#include "Utility/LWorkFolder.h"

#include "Utility/LMaxCapacityDriveFinder.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFileUtility.h"

namespace Velmora {

LWorkFolder::LWorkFolder(const LString& keyPath, const LString& valueName)
    : m_registry(keyPath), m_valueName(valueName) {
    LString path;
    // When nothing is stored, the default path is built and saved at once, so the next object with
    // the same key and value name loads this path instead of choosing a drive again.
    if (!m_registry.Load(m_valueName, path)) {
        path = LMaxCapacityDriveFinder::GetDriveLetter();
        path.Append(u"Reelcraft 2");
        if (!m_registry.Save(m_valueName, path)) {
            throw SystemApiErrorException("LWorkFolder::LWorkFolder");
        }
    }
    m_pFolder = std::make_unique<LFolder>(path);
    // An empty path skips the check, so an empty stored value still gives a constructed object.
    if (!path.IsEmpty() && !checkAndCreateWorkFolder(path)) {
        m_pFolder.reset();
        throw FileErrorException("LWorkFolder::LWorkFolder");
    }
}

// The copy gets its own LFolder, so SetFolder on one object leaves the other's folder in memory as
// it was, though both save under the same registry value.
LWorkFolder::LWorkFolder(const LWorkFolder& other)
    : m_registry(other.m_registry), m_pFolder(std::make_unique<LFolder>(other.GetFolder())),
      m_valueName(other.m_valueName) {}

LWorkFolder::~LWorkFolder() = default;

// The reference points into the object that SetFolder replaces, so don't hold it across a change
// of folder.
const LFolder& LWorkFolder::GetFolder() const {
    return *m_pFolder;
}

void LWorkFolder::SetFolder(const LFolder& folder) {
    if (folder == *m_pFolder) {
        return;
    }
    // Checked before it is saved, so a path that names a file is never stored and the old folder stays.
    if (!checkAndCreateWorkFolder(folder.GetPath())) {
        throw FileErrorException("LWorkFolder::LWorkFolder");
    }
    if (!m_registry.Save(m_valueName, folder.GetPath())) {
        throw SystemApiErrorException("LWorkFolder::SetFolder");
    }
    // Replaced last, so a failed save throws with the old folder still in place.
    m_pFolder = std::make_unique<LFolder>(folder);
}

// Keeps this folder's own name and puts it below the other's path: with the upper folder at /mnt/a
// and a folder named Work, the result is /mnt/a/Work. SetFolder then checks and saves it.
void LWorkFolder::SetFolderPathFromUpperFolder(const LWorkFolder& upper) {
    LString path(upper.GetFolder().GetPath());
    path.Append(u"/");
    path.Append(m_pFolder->GetFolderName());
    SetFolder(LFolder(path));
}

// True when no file exists under the path; a path that names nothing yet passes too.
bool LWorkFolder::checkAndCreateWorkFolder(const LString& path) {
    return !LFileUtility::IsFileExist(path);
}

} // namespace Velmora
