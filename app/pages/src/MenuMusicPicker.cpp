// The content picker of the menu music dialog.
#include "ReelcraftPages/MenuMusicPicker.h"

#include <mutex>

namespace Velmora {
namespace {
// Holds the two functions that choose and download menu music, so that the dialog's code can call
// them without knowing who supplied them. SetMenuMusicPicker installs both under one lock; until
// then the calls return empty results.
std::mutex g_pickerLock;
MenuMusicPicker g_picker;
MenuMusicDownloader g_downloader;
} // namespace

void SetMenuMusicPicker(MenuMusicPicker picker, MenuMusicDownloader downloader) {
    std::lock_guard lock(g_pickerLock);
    g_picker = std::move(picker);
    g_downloader = std::move(downloader);
}

MenuMusicPick PickMenuMusic(const MenuMusicRequest& request, CWnd* owner) {
    MenuMusicPicker picker;
    {
        std::lock_guard lock(g_pickerLock);
        // Copied so that the call runs outside the lock: a picker may take long, and one that
        // called SetMenuMusicPicker would otherwise deadlock.
        picker = g_picker;
    }
    return picker ? picker(request, owner) : MenuMusicPick{};
}

std::vector<CString> DownloadMenuMusic(const std::vector<PickedMusic>& items, CWnd* owner) {
    MenuMusicDownloader downloader;
    {
        std::lock_guard lock(g_pickerLock);
        downloader = g_downloader;
    }
    return downloader ? downloader(items, owner) : std::vector<CString>{};
}

CString MusicFileUrl(const CString& path) {
    std::u16string text = path.Str();
    std::u16string url;
    if (text.size() >= 2 && text[0] == u'\\' && text[1] == u'\\') {
        url = u"file://" + text.substr(2);
    } else if (!text.empty() && text[0] == u'/') {
        // A POSIX path is already rooted: its URL has the three slashes with it.
        url = u"file://" + text;
    } else {
        url = u"file:///" + text;
    }
    for (char16_t& unit : url) {
        if (unit == u'\\') {
            unit = u'/';
        }
    }
    return CString(url);
}

} // namespace Velmora
