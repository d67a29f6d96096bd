// Ver2ProjectFileListKeeper: the saved projects found below the work-and-capture base folders.
#include "Ver2ProjectFileListKeeper.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LFolderList.h"
#include "CoreKit/LStringArray.h"
#include "Utility/LUnique.h"
#include "Utility/LWorkFolderHistoryLoader.h"

namespace Velmora {

// Keeps a cached list of project files gathered from the recorded base folders and rebuilds it
// only when marked stale. Counting and searching by name refresh the cache first, while fetching
// by index reads it as it stands. Callers should therefore ask for the count before they index,
// and again after marking the list stale.
unsigned Ver2ProjectFileListKeeper::GetProjectFileCount() {
    if (m_stale) {
        rebuild();
    }
    return m_files.GetCount();
}

LFile Ver2ProjectFileListKeeper::GetProjectFile(unsigned index) const {
    if (index >= m_files.GetCount()) {
        throw ArrayIndexOutOfBoundsException("Ver2ProjectFileListKeeper::GetProjectFile");
    }
    return m_files.GetFile(index);
}

// The same file name may occur in several project folders; the first in listing order wins. When
// nothing matches, path is left untouched.
bool Ver2ProjectFileListKeeper::FindByFileName(const LString& name, LString& path) {
    const unsigned count = GetProjectFileCount();
    for (unsigned index = 0; index < count; ++index) {
        const LFile& file = m_files.GetFile(index);
        if (file.GetFileName().Text() == name.Text()) {
            path = file.GetPathName();
            return true;
        }
    }
    return false;
}

void Ver2ProjectFileListKeeper::rebuild() {
    m_files.Clear();
    m_baseFolders.clear();
    LFolderList bases;
    if (!LWorkFolderHistoryLoader::GetFolderList(*LUnique::GetInstance(), bases)) {
        // The stale flag is still set and both lists are already empty, so the next count or
        // search tries the rebuild again.
        throw SystemApiErrorException("Ver2ProjectFileListKeeper::GetProjectFileCount");
    }
    LStringArray extensions;
    extensions.AddString(u"rlq");
    for (unsigned base = 0; base < bases.GetCount(); ++base) {
        // Recorded even when the base folder holds no projects.
        m_baseFolders.push_back(bases.GetFolder(base).GetPath());
        LFolderList projects;
        bases.GetFolder(base).GetFolderList(projects);
        for (unsigned folder = 0; folder < projects.GetCount(); ++folder) {
            LFileList files;
            // Only sub-folders are searched: a matching file lying directly in the base folder is
            // not listed.
            projects.GetFolder(folder).GetFileList(extensions, files);
            for (unsigned file = 0; file < files.GetCount(); ++file) {
                m_files.AddFile(files.GetFile(file));
            }
        }
    }
    m_stale = false;
}

} // namespace Velmora
