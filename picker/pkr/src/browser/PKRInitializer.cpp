/*
 * Deletes the picker's hidden folder with a silent shell operation, unless another instance is
 * running. Execute returns 0 when it is refused and 1 otherwise, even when there was no folder to
 * delete.
 */
#include "pkr/PKRInitializer.h"

#include "sources/PKREnvironment.h"
#include "sources/PKRPath.h"

#include "TBaseUShell/TFileOperation.h"

#include <string>

namespace Velmora {

int PKRInitializer::IsSafe() {
    PKRInstanceMutex mutex;
    const bool other = mutex.IsOtherInstanceRunning();
    mutex.Close();
    return other ? 0 : 1;
}

int PKRInitializer::Execute() {
    if (!IsSafe()) {
        return 0;
    }
    // The folder is refused (empty) when it is a link or not the user's own.
    std::u16string folder;
    PKRMakeHiddenSubfolder(folder, nullptr);
    // A path made only of backslashes becomes empty here and is refused below.
    while (!folder.empty() && folder.back() == u'\\') {
        folder.pop_back();
    }
    if (folder.empty()) {
        return 0;
    }
    if (PKRDirectoryExists(folder.c_str())) {
        TFileOperation operation;
        operation.SetDetailFlags(FOF_SILENT | FOF_NOCONFIRMATION);
        operation.AddFromFile(folder.c_str());
        operation.Delete(FALSE);
    }
    return 1;
}

} // namespace Velmora
