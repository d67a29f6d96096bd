// The recorded-TV source.
#include "sources/PKRRecordingFileSource.h"

#include "databases/PKRMediaInfo.h"
#include "os/FolderListing.h"
#include "os/Text.h"
#include "sources/PKREnvironment.h"
#include "sources/PKRPath.h"

#include <string>
#include <vector>

namespace Velmora {
namespace {

constexpr char16_t Root[] = u"mcertv:///";

} // namespace

PKRRecordingFileSource::PKRRecordingFileSource(uint32_t contentsType) : PKRRootedFileSource(contentsType) {}

const char16_t* PKRRecordingFileSource::GetRootUrl() {
    return Root;
}

// The watcher is made before the folders are asked for, so a false from the folder query returns
// with the watcher already in place.
bool PKRRecordingFileSource::Start() {
    if (!MakeWatcher()) {
        return false;
    }
    std::list<std::u16string> folders;
    if (!PKREnvironment::GetInstance().GetMediaCenterWatchedFolders(folders)) {
        return false;
    }
    for (const std::u16string& folder : folders) {
        std::u16string url;
        PathToUrl(&url, folder.c_str());
        // A folder whose path gives no URL is left out; the remaining ones are still watched.
        if (!url.empty()) {
            AddFolderWatch(url, folder, true);
        }
    }
    return true;
}

HRESULT PKRRecordingFileSource::GetChildren(std::list<std::u16string>* urls, const char16_t* url) {
    if (urls == nullptr || url == nullptr) {
        return E_FAIL;
    }
    std::list<std::u16string> paths;
    // The root stands for no folder on disk: its children are the watched folders themselves, so
    // no directory is listed for it.
    if (std::u16string_view(url) == Root) {
        PKREnvironment::GetInstance().GetMediaCenterWatchedFolders(paths);
    } else {
        std::u16string folder;
        UrlToPath(&folder, url);
        // Nothing goes into urls until both listings are done, so a failure here leaves the
        // caller's list as it was.
        if (ListFolderEntries(&paths, folder, u"*.dvr-ms", false) == 0) {
            return E_FAIL;
        }
        // Then the sub-folders, hidden ones too.
        std::string native;
        std::vector<Os::FolderEntry> entries;
        if (PKRToNativePath(folder, native)) {
            Os::ListFolder(Os::Utf8ToUtf16(native), u"*", entries);
        }
        // A drive root such as "T:\" already ends in a backslash; "T:\Clips" gets one, so the
        // entry News becomes "T:\Clips\News".
        const std::u16string base = folder.back() == u'\\' ? folder : folder + u'\\';
        for (const Os::FolderEntry& entry : entries) {
            // Plain files are skipped because the recordings among them were collected by the
            // pattern above and would otherwise appear twice.
            if (entry.kind != Os::FolderEntry::Kind::File) {
                paths.push_back(base + entry.name);
            }
        }
    }
    for (const std::u16string& path : paths) {
        std::u16string childUrl;
        PathToUrl(&childUrl, path.c_str());
        urls->push_back(childUrl);
    }
    return 0;
}

HRESULT PKRRecordingFileSource::GetProperties(PKRPropertySet* set, const char16_t* url) {
    if (set == nullptr || url == nullptr) {
        return E_FAIL;
    }
    set->SetString(PKRPropertyId::ContentsUrl, url);
    std::u16string path;
    UrlToPath(&path, url);
    // Folders are answered by the explorer source; what follows opens the path as a media file.
    if (IsFolderPath(path)) {
        return PKRExplorerSource::GetProperties(set, url);
    }
    PKRMediaFileInfoHolder holder;
    // When the file cannot be opened, the set holds just the URL written above.
    const HRESULT opened = holder.Open(path.c_str());
    if (FAILED(opened)) {
        return opened;
    }
    // The result is held back until the return, so title, size and length are written even when
    // this step fails.
    const HRESULT filled = FillFileProperties(*set, path);
    const PKRMediaFileInfo& info = holder.Info();
    // The title counts only when its flag is set and the pointer is not null; otherwise Title is
    // still written, as empty text.
    set->SetString(PKRPropertyId::Title,
                   (info.flags & PKRMediaInfoFlag::Title) != 0 && info.title ? info.title : u"");
    set->SetInt64(PKRPropertyId::SizeBytes, static_cast<int64_t>(info.fileSize));
    // The length is stored as decimal text in milliseconds: a recording of 90 seconds gives
    // "90000".
    set->SetString(PKRPropertyId::Duration, Os::Utf8ToUtf16(std::to_string(info.durationMs)));
    return filled;
}

} // namespace Velmora
