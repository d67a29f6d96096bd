// The still edit page's picker and dialogs as they are installed.
#include "ReelcraftPages/StillEditDialogs.h"

#include <mutex>

namespace Velmora {
namespace {
// Holds four replaceable callbacks behind one lock and runs them for their callers. The two
// setters install them in pairs, and each run function takes a copy through Current and calls that
// copy. Without an installed callback the caller gets an empty result or IDCANCEL.
std::mutex g_lock;
StillPicker g_picker;
StillDownloader g_downloader;
SlideShowSettingsRunner g_slideShow;
PhotoTrashRunner g_trash;

// Returns by value, so the copy is finished before the lock is released and the callback runs
// without it. A callback may therefore call a setter itself; under the held lock that would
// deadlock, as std::mutex is not recursive.
template <class T> T Current(const T& installed) {
    std::lock_guard lock(g_lock);
    return installed;
}
} // namespace

void SetStillPicker(StillPicker picker, StillDownloader downloader) {
    std::lock_guard lock(g_lock);
    g_picker = std::move(picker);
    g_downloader = std::move(downloader);
}

StillPick PickStills(const StillPickRequest& request, CWnd* owner) {
    const StillPicker picker = Current(g_picker);
    return picker ? picker(request, owner) : StillPick{};
}

std::vector<CString> DownloadStills(const std::vector<PickedStill>& items, CWnd* owner) {
    const StillDownloader downloader = Current(g_downloader);
    return downloader ? downloader(items, owner) : std::vector<CString>{};
}

void SetStillEditDialogs(SlideShowSettingsRunner slideShow, PhotoTrashRunner trash) {
    std::lock_guard lock(g_lock);
    g_slideShow = std::move(slideShow);
    g_trash = std::move(trash);
}

INT_PTR RunSlideShowSettings(bool* firstBrowse, ILPhotoKeeper& keeper, ILAssetItemManager& catalogue,
                             CWnd* owner) {
    const SlideShowSettingsRunner runner = Current(g_slideShow);
    return runner ? runner(firstBrowse, keeper, catalogue, owner) : IDCANCEL;
}

INT_PTR RunPhotoTrash(ILPhotoKeeper& keeper, CWnd* owner) {
    const PhotoTrashRunner runner = Current(g_trash);
    return runner ? runner(keeper, owner) : IDCANCEL;
}

} // namespace Velmora
