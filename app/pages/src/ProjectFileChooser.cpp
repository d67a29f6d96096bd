// The file-open dialog of the project dialogs.
#include "ReelcraftPages/ProjectFileChooser.h"

#include <mutex>

namespace Velmora {
namespace {
// Keeps one chooser for the whole program behind a lock. ChooseProjectFile copies it under the
// lock and calls the copy unlocked, so an open dialog does not block SetProjectFileChooser.
std::mutex g_chooserLock;
ProjectFileChooser& Chooser() {
    static ProjectFileChooser chooser;
    return chooser;
}
} // namespace

void SetProjectFileChooser(ProjectFileChooser chooser) {
    std::lock_guard lock(g_chooserLock);
    Chooser() = std::move(chooser);
}

bool ChooseProjectFile(const ProjectFileRequest& request, CString& path) {
    ProjectFileChooser chooser;
    {
        std::lock_guard lock(g_chooserLock);
        chooser = Chooser();
    }
    return chooser && chooser(request, path);
}

} // namespace Velmora
