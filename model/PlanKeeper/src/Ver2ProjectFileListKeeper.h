// Ver2ProjectFileListKeeper: the list of saved projects in the recorded work-and-capture folders.
#pragma once

#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LString.h"

#include <vector>

namespace Velmora {

// Stale when made; rebuilt on demand. Used from the manager's calling thread only.
class Ver2ProjectFileListKeeper {
public:
    void MarkStale() { m_stale = true; }
    // The ".rlq" files of each immediate sub-folder of each recorded base folder, in listing order;
    // rebuilt first when stale. SystemApiErrorException "Ver2ProjectFileListKeeper::GetProjectFileCount"
    // when the folder history cannot be read.
    unsigned GetProjectFileCount();
    // ArrayIndexOutOfBoundsException "Ver2ProjectFileListKeeper::GetProjectFile" past the end.
    LFile GetProjectFile(unsigned index) const;
    // The listed file whose file name is `name` exactly; false when none.
    bool FindByFileName(const LString& name, LString& path);
    // The base folders of the last rebuild.
    const std::vector<LString>& GetBaseFolders() const { return m_baseFolders; }

private:
    void rebuild();

    bool m_stale = true;
    LFileList m_files;
    std::vector<LString> m_baseFolders;
};

} // namespace Velmora
