// LAsSessionFolderUtility and LAsSessionFolderRemoveSetting: authoring session folders.
#include "Utility/LAsSessionFolderUtility.h"

#include "SessionFolders.h"
#include "SettingsStore.h"
#include "Utility/LAsSessionFolderRemoveSetting.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "os/FolderListing.h"

#include <vector>

namespace Velmora {
namespace {

// Finds the session folder that belongs to a project and clears session folders out of a given
// folder. Both sides rely on the same name ending, so a change to it affects lookup and removal
// together. Removal first asks the remove level, which is held in this cache.
Detail::NumberCache m_removeLevel{Detail::CACHE_UNREAD};

} // namespace

const char16_t* const LAsSessionFolderUtility::SES_FOLDER_POST_FIX_STRING = u"_ses";

LFolder LAsSessionFolderUtility::GetSessionFolder(const LString& projectPath) {
    // The project may be a file or a folder; when it is neither, the search ends before any name
    // is built.
    if (!LFileUtility::IsFileExist(projectPath) && !LFileUtility::IsFolderExist(projectPath)) {
        throw NoSuchElementException("LAsSessionFolderUtility::GetSessionFolder");
    }
    LFile project(projectPath, 0);
    // No separator is added between folder path and title, so the folder path must bring its own.
    LString session = project.GetFolderPath();
    session.Append(project.GetFileTitle());
    session.Append(SES_FOLDER_POST_FIX_STRING);
    if (!LFileUtility::IsFolderExist(session)) {
        throw NoSuchElementException("LAsSessionFolderUtility::GetSessionFolder");
    }
    return LFolder(session);
}

unsigned long LAsSessionFolderRemoveSetting::GetAsSessionRemoveLevel() {
    // The third argument reads the machine-wide setting; the second is the level used as its
    // default.
    return Detail::ReadOnce(m_removeLevel, AS_SES_FOLDER_REMOVE_ONLY_PLOJECT_FOLDER,
                            Detail::MachineNumber(u"AuthoringEngine", u"SessionFolderRemoveLevel"));
}

void Detail::RemoveSessionFolders(const LFolder& folder) {
    // Only the no-folder level stops removal; all other levels behave alike here.
    if (LAsSessionFolderRemoveSetting::GetAsSessionRemoveLevel() ==
        LAsSessionFolderRemoveSetting::AS_SES_FOLDER_REMOVE_NO_FOLDER) {
        return;
    }
    std::vector<Os::FolderEntry> entries;
    std::u16string pattern(u"*");
    pattern += LAsSessionFolderUtility::SES_FOLDER_POST_FIX_STRING;
    // A folder that cannot be listed is treated as having nothing to remove, and the caller is not
    // told.
    if (Os::ListFolder(folder.GetPath().Text(), pattern, entries) != 0) {
        return;
    }
    for (const Os::FolderEntry& entry : entries) {
        if (entry.kind != Os::FolderEntry::Kind::Folder) {
            continue; // files stay, and a link is never followed out of the tree
        }
        LString path(folder.GetPath());
        path.Append(u"/");
        path.Append(LString(entry.name));
        LFolder(path).DestroyFolder();
    }
}

} // namespace Velmora
