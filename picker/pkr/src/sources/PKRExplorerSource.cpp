// The file-system source over the drive map.
#include "sources/PKRExplorerSource.h"

#include "Shell/Shell.h"
#include "TBaseU/TShellLink.h"
#include "databases/PKRMediaInfo.h"
#include "os/DriveMap.h"
#include "os/FolderListing.h"
#include "COM/TaskMemory.h"
#include "os/Text.h"
#include "sources/PKRDrivePoller.h"
#include "sources/PKRFolderWatcher.h"
#include "sources/PKRPath.h"
#include "sources/PKRUrl.h"
#include "sources/PKRUserPlaces.h"
#include "sources/PKRVolumeDate.h"

#include <dirent.h>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// ListFiles sends its findings in groups of this many: a folder of 120 files gives batches of 50,
// 50 and 20.
constexpr size_t BatchSize = 50;

// One setting for the whole process. It is atomic because the worker threads read it while another
// thread may set it. The listings compare it with 1: that value alone brings in the names with a
// leading dot.
std::atomic<int> hiddenFilePolicy{0};

// The listing workers run at the lowest priority (the thread's own nice value), so that the view
// keeps the processor while a large folder is read.
void LowerThisThreadsPriority() {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
}

// A file time that stands for none: 1979-12-31 15:00 UTC.
constexpr uint64_t NoFileTime = 0x01A8E75471EDD800ull;
// 1970-01-01 counted in 100-nanosecond steps from 1601-01-01, which is 11644473600 seconds times
// 10000000.
constexpr uint64_t FileTimeOfUnixEpoch = 116444736000000000ull;

// Turns a Unix stamp into 100-nanosecond steps since 1601: 1 second and 500 nanoseconds give the
// epoch value plus 10000005.
uint64_t FileTimeOf(const struct statx_timestamp& stamp) {
    // A stamp from before 1601 would wrap to a huge unsigned number. It becomes 0 instead, which
    // FillFileProperties skips as no time.
    if (stamp.tv_sec < -static_cast<int64_t>(FileTimeOfUnixEpoch / 10000000)) {
        return 0;
    }
    // Stamps before 1970 are negative here. The cast wraps them modulo 2^64 and the unsigned sum
    // wraps back, so -1 second gives the epoch value minus 10000000.
    return FileTimeOfUnixEpoch + static_cast<uint64_t>(stamp.tv_sec * 10000000 + stamp.tv_nsec / 100);
}

// A closing slash is what marks a folder URL in this source; GetProperties and GetPropertyText
// decide between folder and file by it, without asking the disk. An empty URL counts as a file's.
bool EndsWithSlash(const std::u16string& url) {
    return !url.empty() && url.back() == u'/';
}

// "D:\Trips\" to "D:\Trips"; a drive root keeps its backslash.
std::u16string TrimFolder(std::u16string path) {
    // The limit of 3 units is the length of "D:\", so the loop cannot eat the backslash of a drive
    // root.
    while (path.size() > 3 && (path.back() == u'\\' || path.back() == u'/')) {
        path.pop_back();
    }
    // A bare "D:" is brought to the root form "D:\", so that one drive has one spelling among the
    // items.
    if (path.size() == 2 && path[1] == u':') {
        path += u'\\';
    }
    return path;
}

// The type text of a link out of what the user chose.
constexpr char16_t BrokenLinkType[] = u"Broken link";

// A drive root already ends in a backslash, so "C:\" and "a" give "C:\a", while "C:\a" and "b"
// give "C:\a\b". An empty folder gives the name alone.
std::u16string JoinPath(const std::u16string& folder, const std::u16string& name) {
    return folder.empty() || folder.back() == u'\\' ? folder + name : folder + u'\\' + name;
}

// Links are followed, so a link to a folder reads as a folder. A path that has no native form and
// a path that is not there both give false, and `info` counts only after true.
bool StatPath(const std::u16string& path, struct stat& info) {
    std::string native;
    return PKRToNativePath(path, native) && ::stat(native.c_str(), &info) == 0;
}

// Converts unit by unit, for comparisons that ignore case: the ".lnk" ending and the hidden paths.
std::u16string Upper(std::u16string text) {
    for (char16_t& c : text) {
        c = Os::ToUpperUnit(c);
    }
    return text;
}

bool IsHiddenName(const char* name) {
    return name[0] == '.';
}

// The entries of a folder: sub-folders or files, without "." and "..", hidden ones (a leading dot) and
// what is neither a folder nor a regular file.
std::vector<std::u16string> ListEntries(const std::u16string& folder, bool wantFolders, bool includeHidden) {
    std::vector<std::u16string> names;
    std::string native;
    // A path that does not map, or a folder that cannot be opened, gives an empty list. The caller
    // cannot tell this from an empty folder, so such a folder is still reported as listed.
    if (!PKRToNativePath(folder, native)) {
        return names;
    }
    DIR* dir = ::opendir(native.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0 ||
            (!includeHidden && IsHiddenName(entry->d_name))) {
            continue;
        }
        struct stat info {};
        // The entry is examined without following it, or a link could not be told from its target.
        // An entry that vanished since it was read from the directory is passed over.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISLNK(info.st_mode)) {
            // A link is followed only into the folder it lies in; one out of it (or to nothing) is
            // listed among the files, as a broken one, and never as a folder.
            const std::string inside = PKRRealPathInside(native + "/" + entry->d_name, native);
            if (inside.empty() || ::stat(inside.c_str(), &info) != 0) {
                // The folder pass drops the link and the file pass keeps it, so a broken link is
                // told once.
                if (!wantFolders) {
                    names.push_back(Os::Utf8ToUtf16(entry->d_name));
                }
                continue;
            }
        }
        // For a link that passed the check above, `info` now describes the target, so a link to a
        // folder beside it is sorted among the folders and keeps its own name.
        if (wantFolders ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode)) {
            names.push_back(Os::Utf8ToUtf16(entry->d_name));
        }
    }
    ::closedir(dir);
    // The directory is read in no set order; sorting makes repeated listings agree. The order goes
    // by code unit, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

// The folder a shortcut file ("*.lnk") on a fixed drive stands for, or empty: the shell lists such a
// shortcut among the folders, with its target's path.
std::u16string FolderShortcutTarget(const std::u16string& folder, const std::u16string& name) {
    // Five units mean at least one character before ".lnk", and they are tested first because the
    // substr needs four. The folder must be long enough to hold a drive prefix such as "C:\",
    // whose drive type is asked next.
    if (name.size() < 5 || Upper(name.substr(name.size() - 4)) != u".LNK" || folder.size() < 3 ||
        GetDriveTypeW(folder.substr(0, 3).c_str()) != DRIVE_FIXED) {
        return {};
    }
    std::string native;
    TShellLink link;
    std::u16string target;
    if (!PKRToNativePath(JoinPath(folder, name), native) || !link.Load(Os::Utf8ToUtf16(native).c_str()) ||
        !link.Resolve(target, folder)) {
        return {};
    }
    struct stat info {};
    // The target must exist as a folder now. A shortcut to a file, or to a folder since removed,
    // gives an empty result, and ListFolders then leaves it out of the folders.
    return StatPath(target, info) && S_ISDIR(info.st_mode) ? TrimFolder(target) : std::u16string();
}

} // namespace

std::u16string PKRMakeItemUrl(const std::u16string& parentUrl, const std::u16string& displayName,
                              const std::u16string& parsingName, uint32_t attributes) {
    if ((attributes & SFGAO_CANMOVE) == 0) {
        return parentUrl + u"sn:" + displayName + u"/";
    }
    // A movable item is named by its parsing name alone, so without one there is no URL. Callers
    // that have only a display name must pass attributes without the move bit.
    if (parsingName.empty()) {
        return {};
    }
    // A drive root has nothing after its last separator, so the general rule below would give an
    // empty name. The part before the backslash is taken instead: "D:\" becomes "D:/" after the
    // parent.
    if (PKRIsDriveRootPath(parsingName.c_str())) {
        return parentUrl + parsingName.substr(0, parsingName.find_last_of(u'\\')) + u"/";
    }
    // This system's parsing names of folders are POSIX paths: either separator ends a component.
    const size_t cut = parsingName.find_last_of(u"\\/");
    return parentUrl + (cut == std::u16string::npos ? parsingName : parsingName.substr(cut + 1)) + u"/";
}

namespace {

// The bytes of a counted-item list up to and with its 2-byte end (the items' contents unread).
size_t CountedListSize(const ITEMIDLIST* list) {
    if (list == nullptr) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(list);
    size_t at = 0;
    for (;;) {
        // Each item starts with its own size in two bytes, low byte first, and that size includes
        // those two bytes. Items of 4 and 6 bytes followed by the zero end give 4 + 6 + 2 = 12.
        const size_t count = bytes[at] | static_cast<size_t>(bytes[at + 1]) << 8;
        if (count == 0) {
            return at + 2;
        }
        // A size of 1 could not even cover its own field. Returning 0 makes PKRStrRetToText refuse
        // each offset into such a list.
        if (count < 2) {
            return 0; // not a list
        }
        at += count;
    }
}

} // namespace

// Copies a shell name of any of its three forms into the caller's buffer, cut to fit and always
// ended when `out` is returned. A null result means that the form is unknown, the text could not
// be converted, or an argument was unusable.
char16_t* PKRStrRetToText(char16_t* out, STRRET* name, const ITEMIDLIST* list, unsigned size) {
    if (out == nullptr || name == nullptr || size == 0) {
        return nullptr;
    }
    // Cleared before anything can fail, so that a caller that ignores a null result still finds an
    // ended, empty string.
    out[0] = 0;
    std::u16string text;
    switch (name->uType) {
    case STRRET_WSTR:
        if (name->pOleStr != nullptr) {
            text = name->pOleStr;
            // A wide text comes from the task allocator and is owned by whoever receives the
            // STRRET. It is freed here once copied, and the pointer is cleared so that the same
            // record cannot lead to a second free.
            CoTaskMemFree(name->pOleStr);
            name->pOleStr = nullptr;
        }
        break;
    case STRRET_OFFSET: {
        // The text lies inside the list: read no further than the list's own bytes.
        const size_t listSize = CountedListSize(list);
        // The size is 0 for a null or malformed list, so this one test also refuses those.
        if (name->uOffset >= listSize) {
            return nullptr;
        }
        const char* start = reinterpret_cast<const char*>(list) + name->uOffset;
        // The text need not be ended within the list, so the search for its end stops at the
        // list's last byte.
        const size_t length = strnlen(start, listSize - name->uOffset);
        if (!Os::AnsiToUtf16(std::string_view(start, length), text)) {
            return nullptr;
        }
        break;
    }
    case STRRET_CSTR:
        // The name may fill the array with no terminator, hence the length limited to the array's
        // own size.
        if (!Os::AnsiToUtf16(std::string_view(name->cStr, strnlen(name->cStr, sizeof name->cStr)), text)) {
            return nullptr;
        }
        break;
    default:
        return nullptr;
    }
    // One unit is kept for the terminator: a name of 300 units in a buffer of 260 is cut to 259.
    // The subtraction cannot wrap, as a size of 0 was refused at the top.
    const size_t count = std::min<size_t>(text.size(), size - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count), out);
    out[count] = 0;
    return out;
}

namespace {

// A folder's display name of the given SHGDN_ kind through the task allocator, at most 260 units.
std::u16string ShellNameOf(IShellFolder* folder, LPCITEMIDLIST list, DWORD kind) {
    STRRET name{};
    char16_t text[260];
    // The 260 given here is the length of `text`, and the two must change together. A failure of
    // either call gives an empty name.
    if (folder->GetDisplayNameOf(list, kind, &name) != 0 ||
        PKRStrRetToText(text, &name, list, 260) == nullptr) {
        return {};
    }
    return text;
}

// The display name of the desktop's special folder `csidl` (its ID list freed).
std::u16string SpecialFolderName(IShellFolder* desktop, int csidl) {
    LPITEMIDLIST list = nullptr;
    if (SHGetSpecialFolderLocation(nullptr, csidl, &list) != 0 || list == nullptr) {
        return {};
    }
    std::u16string name = ShellNameOf(desktop, list, SHGDN_INFOLDER);
    ILFree(list);
    return name;
}

} // namespace

// The new value counts from the next listing on; folders that were already listed are not
// announced again.
void PKRSetHiddenFilePolicy(int policy) {
    hiddenFilePolicy.store(policy);
}

int PKRGetHiddenFilePolicy() {
    return hiddenFilePolicy.load();
}

// Construction starts nothing. StartWorkers makes the root items and the listing threads, and
// Start makes the watcher and the poller.
PKRExplorerSource::PKRExplorerSource(uint32_t contentsType) : PKRContentsSource(contentsType) {}

// The watcher and the poller go first, as both were given this object. The flag is then set under
// the lock, so that a worker about to wait cannot miss it, and both threads are joined before the
// members they use are destroyed. A listing in progress runs to its end before its thread sees the
// flag.
PKRExplorerSource::~PKRExplorerSource() {
    Stop();
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    // All waiters must wake: the folder worker may be waiting for its queue or for the file worker
    // to finish.
    changed_.notify_all();
    if (files_.thread.joinable()) {
        files_.thread.join();
    }
    if (folders_.thread.joinable()) {
        folders_.thread.join();
    }
}

int PKRExplorerSource::StartWorkers() {
    // Done before the lock is taken, because MakeRootItems locks the same non-recursive mutex, and
    // before the threads exist, so that their first request already finds the root items.
    MakeRootItems();
    std::lock_guard<std::mutex> guard(lock_);
    // A second call leaves a running thread alone; assigning to a std::thread that is still
    // joinable would end the process.
    if (!folders_.thread.joinable()) {
        folders_.thread = std::thread([this] { FolderWorker(); });
    }
    if (!files_.thread.joinable()) {
        files_.thread = std::thread([this] { FileWorker(); });
    }
    return 1;
}

bool PKRExplorerSource::Start() {
    const bool made = MakeWatcher();
    const std::u16string computerUrl = GetComputerUrl();
    // The computer's URL is known only after StartWorkers has made the root items. Without it the
    // poller works with plain file URLs.
    MakePollerOnce(computerUrl.empty() ? u"file:///" : computerUrl, u"*");
    return made;
}

bool PKRExplorerSource::MakeWatcher() {
    std::lock_guard<std::mutex> guard(helpersLock_);
    // A repeated call replaces the earlier watcher, and the watches added to that one go with it.
    watcher_ = std::make_unique<PKRFolderWatcher>(this);
    return watcher_ != nullptr;
}

void PKRExplorerSource::MakePollerOnce(const std::u16string& baseUrl, const std::u16string& markerPath) {
    std::lock_guard<std::mutex> guard(helpersLock_);
    // The first call's base URL and marker stay in force until Stop; a call after Stop makes a new
    // poller.
    if (!poller_) {
        poller_ = std::make_unique<PKRDrivePoller>(this, baseUrl, markerPath);
    }
}

int PKRExplorerSource::AddFolderWatch(const std::u16string& url, const std::u16string& path, bool subtree) {
    std::lock_guard<std::mutex> guard(helpersLock_);
    // Before Start and after Stop there is no watcher, and the answer is 0.
    return watcher_ ? watcher_->AddWatch(url, path, subtree ? 1 : 0, PKRWatchAllChanges) : 0;
}

int PKRExplorerSource::RemoveFolderWatch(const std::u16string& url) {
    std::lock_guard<std::mutex> guard(helpersLock_);
    return watcher_ ? watcher_->RemoveWatch(url) : 0;
}

// Adds to `out` without clearing it. The result is 0 just for a missing list or an empty folder
// path; a folder that has no native path gives 1 with nothing added.
int PKRExplorerSource::ListFolderEntries(std::list<std::u16string>* out, const std::u16string& folder,
                                         const std::u16string& pattern, bool includeHidden) {
    if (out == nullptr || folder.empty()) {
        return 0;
    }
    std::string native;
    if (!PKRToNativePath(folder, native)) {
        return 1;
    }
    std::vector<Os::FolderEntry> entries;
    // "*.*" is every name, as the file search reads it.
    Os::ListFolder(Os::Utf8ToUtf16(native), pattern == u"*.*" ? u"*" : pattern, entries);
    for (const Os::FolderEntry& entry : entries) {
        if (!includeHidden && !entry.name.empty() && entry.name[0] == u'.') {
            continue;
        }
        // The results carry the caller's kind of path and not the native one that was searched:
        // "D:\Trips\" and "a.jpg" give "D:\Trips\a.jpg".
        out->push_back(JoinPath(TrimFolder(folder), entry.name));
    }
    return 1;
}

bool PKRExplorerSource::IsFolderPath(const std::u16string& path) {
    struct stat info {};
    return StatPath(path, info) && S_ISDIR(info.st_mode);
}

HRESULT PKRExplorerSource::PropertyTextOf(std::u16string* text, int32_t id, const char16_t* url) {
    PKRPropertySet set;
    // A property that is not in the set is a failure, so that a caller can tell it from one whose
    // text is empty.
    if (text == nullptr || GetProperties(&set, url) != 0 || !set.Exists(id)) {
        return E_FAIL;
    }
    // The first of the value's texts: the value's text form, and a 64-bit number's digits too (a
    // file's size, 0x8F0003ED), which the plain text form leaves empty.
    std::vector<std::u16string> texts;
    set.GetValueAsStrings(&texts, id);
    *text = texts.empty() ? u"" : texts.front();
    return 0;
}

// Both helpers are destroyed under the lock that the watch methods take, so a later call finds
// none. The listing threads are not touched; the destructor ends those. A second call does
// nothing.
void PKRExplorerSource::Stop() {
    std::lock_guard<std::mutex> guard(helpersLock_);
    watcher_.reset();
    poller_.reset();
}

const char16_t* PKRExplorerSource::GetRootUrl() {
    return u"expl:///";
}

// Only queues the request; the list argument is not filled. The children arrive as notifications
// from the workers, so 0 says nothing about whether the URL exists.
HRESULT PKRExplorerSource::GetChildren(std::list<std::u16string>*, const char16_t* url) {
    if (url == nullptr) {
        return E_FAIL;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        folders_.queue.emplace_back(url);
    }
    changed_.notify_all();
    return 0;
}

// Serves the requests in the order they came. A listed folder gives: listing started, its
// sub-folders (601), its file batches (602) from FileWorker, listing ended. A URL that cannot be
// listed gives just the start and the request's end.
void PKRExplorerSource::FolderWorker() {
    LowerThisThreadsPriority();
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return stop_ || !folders_.queue.empty(); });
        // Checked ahead of the queue, so requests still waiting at shutdown are dropped.
        if (stop_) {
            return;
        }
        const std::u16string url = folders_.queue.front();
        folders_.queue.pop_front();
        // The lock must be free here: ListFolders reaches ItemOf, AddItem and IsHiddenPath, which
        // take it themselves, and a listener may call back into this source.
        guard.unlock();
        Notify(PKRNotification(PKRNotifyListingStarted, url, 0));
        std::list<std::u16string> subFolders;
        const bool listed = ListFolders(subFolders, url);
        if (listed) {
            // The folders are told before the file worker is given the folder, so that they come
            // before its first batch.
            Notify(PKRNotification(PKRNotifyChildrenFound, url, subFolders, 601));
            guard.lock();
            files_.queue.push_back(url);
            // Set under the same lock as the push, so the wait below cannot see a false left over
            // from the request before.
            filesPending_ = true;
            changed_.notify_all();
            // The end of a request comes after all of its file batches.
            changed_.wait(guard, [this] { return stop_ || !filesPending_; });
            if (stop_) {
                return;
            }
            guard.unlock();
        }
        Notify(PKRNotification(listed ? PKRNotifyListingEnded : PKRNotifyRequestEnded, url, 0));
        guard.lock();
    }
}

// Lists the files of one folder at a time, handed over by FolderWorker, which waits until this one
// is done.
void PKRExplorerSource::FileWorker() {
    LowerThisThreadsPriority();
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return stop_ || !files_.queue.empty(); });
        if (stop_) {
            return;
        }
        const std::u16string url = files_.queue.front();
        files_.queue.pop_front();
        guard.unlock();
        ListFiles(url);
        guard.lock();
        // Cleared after ListFiles whatever its result, or FolderWorker would wait for good on a
        // folder that could not be read.
        filesPending_ = !files_.queue.empty();
        changed_.notify_all();
    }
}

// True means that the URL could be listed, even when nothing was found. The children are made
// known through AddItem before their URLs go out, since ListFiles and the path lookups find a
// folder's path by its URL.
bool PKRExplorerSource::ListFolders(std::list<std::u16string>& out, const std::u16string& url) {
    if (url == GetRootUrl() && UsesNamespace()) {
        out = RootItemUrls();
        return true;
    }
    if (url == GetRootUrl()) {
        // A source without the namespace (no shell) holds the drives that have a medium at its root.
        for (const Os::DriveEntry& drive : Os::GetDrives()) {
            // Drives with no mount point, and the letters before C, are left out.
            if (drive.mountPoint.empty() || drive.letter < u'C') {
                continue;
            }
            const std::u16string path = std::u16string(1, drive.letter) + u":\\";
            std::u16string driveUrl;
            PKRPathToUrl(driveUrl, path.c_str());
            AddItem(driveUrl, path);
            out.push_back(driveUrl);
        }
        return true;
    }
    // The computer's URL is empty until the root items are made; without the first test an empty
    // request would match it. The network test below needs the same care.
    if (!url.empty() && url == GetComputerUrl()) {
        return ListComputer(out);
    }
    if (!url.empty() && url == GetNetworkUrl()) {
        return true; // no network places on this system
    }
    // More than a question: Exists makes the folder known as an item, walking down to it if need
    // be, and the lookup below depends on that.
    if (!Exists(url.c_str())) {
        return false;
    }
    const PKRShellFolderItem* item = ItemOf(url);
    // Still possible after Exists said yes: the URL may name a file, or lack the closing slash
    // under which the folder was stored.
    if (item == nullptr) {
        return false;
    }
    // The path comes from the item and not from the URL, because the two part at a folder
    // shortcut.
    const std::u16string folder = item->GetPath();
    for (const std::u16string& name : ListEntries(folder, true, PKRGetHiddenFilePolicy() == 1)) {
        const std::u16string path = JoinPath(folder, name);
        if (IsHiddenPath(path)) {
            continue;
        }
        const std::u16string childUrl = url + name + u"/";
        AddItem(childUrl, path);
        out.push_back(childUrl);
    }
    for (const std::u16string& name : ListEntries(folder, false, PKRGetHiddenFilePolicy() == 1)) {
        const std::u16string target = FolderShortcutTarget(folder, name);
        if (target.empty() || IsHiddenPath(JoinPath(folder, name))) {
            continue; // not a shortcut to a folder, or a damaged one
        }
        const std::u16string childUrl = url + name + u"/";
        // The child keeps the shortcut's name in its URL but the target's path: "Old.lnk/" may
        // stand for "D:\Trips". Later listings below this URL then read the target.
        AddItem(childUrl, target);
        out.push_back(childUrl);
    }
    return true;
}

bool PKRExplorerSource::ListFiles(const std::u16string& url) {
    const PKRShellFolderItem* item = ItemOf(url);
    if (item == nullptr) {
        return false;
    }
    const std::u16string folder = item->GetPath();
    std::list<std::u16string> batch;
    for (const std::u16string& name : ListEntries(folder, false, PKRGetHiddenFilePolicy() == 1)) {
        const std::u16string path = JoinPath(folder, name);
        if (IsHiddenPath(path)) {
            continue;
        }
        const std::u16string childUrl = url + name;
        PKRPropertySet set;
        set.SetString(PKRPropertyId::ContentsUrl, childUrl);
        // A file that vanished or cannot be read since the folder was scanned is left out of the
        // batch.
        if (FillFileProperties(set, path) != 0) {
            continue;
        }
        {
            std::lock_guard<std::mutex> guard(cacheLock_);
            // Stored before the batch is announced, so that a listener asking for the properties
            // finds them without another read. An entry from an earlier listing is replaced.
            cache_[childUrl] = set;
        }
        batch.push_back(childUrl);
        std::this_thread::yield(); // the view fills while a large folder is read
        if (batch.size() == BatchSize) {
            Notify(PKRNotification(PKRNotifyChildrenFound, url, batch, 602));
            batch.clear();
        }
    }
    // The remainder below a full batch. A folder without files sends no batch at all.
    if (!batch.empty()) {
        Notify(PKRNotification(PKRNotifyChildrenFound, url, batch, 602));
    }
    return true;
}

// The folder that a file may not lead out of: "D:\Trips\a.jpg" gives "D:\Trips\". An empty result
// means no bound, which is the case for folders and for a path without a separator.
std::u16string PKRExplorerSource::ChosenRootOf(const std::u16string& path, bool folder) {
    if (folder) {
        return {}; // a folder of the namespace is the user's choice itself
    }
    const size_t cut = path.find_last_of(u"\\/");
    return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
}

// Tells whether a link leads out of the folder bounding it. If "D:\Trips\a.jpg" is a link to a
// file elsewhere, its real path is not inside "D:\Trips\" and the answer is true; a link to a
// neighbour in the same folder gives false.
bool PKRExplorerSource::IsOutsideChoice(const std::u16string& path, const std::string& native) {
    struct stat link {};
    if (::lstat(native.c_str(), &link) != 0) {
        return false; // nothing there: not a link out, just missing
    }
    struct stat target {};
    const bool folder = !S_ISLNK(link.st_mode) ? S_ISDIR(link.st_mode)
                                                : ::stat(native.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    // A link is treated as a file here even when it points to a folder. Otherwise it would get no
    // bound and pass unchecked.
    const std::u16string root = ChosenRootOf(path, folder && !S_ISLNK(link.st_mode));
    std::string nativeRoot;
    if (root.empty()) {
        return false;
    }
    const size_t cut = path.find_last_of(u"\\/");
    // An ordinary file directly in its bounding folder needs no real path worked out, which spares
    // the common case that cost.
    if (!S_ISLNK(link.st_mode) && cut != std::u16string::npos && root == path.substr(0, cut + 1)) {
        return false; // no link, and bound by its own folder: inside by itself
    }
    // When the bound cannot be turned into a native path, the answer leans to outside.
    return !PKRToNativePath(root, nativeRoot) || PKRRealPathInside(native, nativeRoot).empty();
}

HRESULT PKRExplorerSource::FillFileProperties(PKRPropertySet& set, const std::u16string& path) {
    std::string native;
    if (PKRToNativePath(path, native) && IsOutsideChoice(path, native)) {
        // A link out of what the user chose: listed by its name as a broken one, with no path (so
        // never read, thumbnailed or copied) and nothing read of its target.
        const size_t cut = path.find_last_of(u"\\/");
        // Copy takes its source from this property and Watch its folder, so without it both have
        // nothing to work on.
        set.Remove(PKRPropertyId::Location);
        set.SetString(PKRPropertyId::ClassCode, u"400");
        set.SetString(PKRPropertyId::Title, cut == std::u16string::npos ? path : path.substr(cut + 1));
        set.SetString(PKRPropertyId::TypeText, BrokenLinkType);
        return 0;
    }
    set.SetString(PKRPropertyId::Location, path);
    SHFILEINFOW info{};
    if (SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_TYPENAME | SHGFI_DISPLAYNAME) != 0) {
        set.SetString(PKRPropertyId::TypeText, info.szTypeName);
    }
    struct statx status {};
    // The native path is empty when the path did not map. The location, and perhaps the type text,
    // are in the set by then, so callers must go by the result and not by what the set holds.
    if (native.empty() || ::statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) {
        return E_FAIL;
    }
    const bool folder = S_ISDIR(status.stx_mode);
    set.SetString(PKRPropertyId::ClassCode, folder ? u"403" : u"400");
    // A drive root gets its location, type and class code, but no times.
    if (PKRIsDriveRootPath(path.c_str())) {
        return 0;
    }
    // The times count unless they are 0 or the instant that stands for none; they are kept local.
    const struct {
        // The mask says which times the file system really supplied; a creation time is often
        // missing, and its field would then mean nothing.
        bool known;
        uint64_t time;
        int32_t id;
        // The text properties filled from this time, with 0 for an unused place. The modification
        // time fills two of them.
        int32_t texts[2];
    } times[] = {
        {(status.stx_mask & STATX_BTIME) != 0,
         FileTimeOf(status.stx_btime),
         PKRPropertyId::CreationTime,
         {PKRPropertyId::CreationText, 0}},
        {(status.stx_mask & STATX_MTIME) != 0,
         FileTimeOf(status.stx_mtime),
         PKRPropertyId::ModificationTime,
         {PKRPropertyId::ModificationText, PKRPropertyId::DateTimeText}},
        {(status.stx_mask & STATX_ATIME) != 0,
         FileTimeOf(status.stx_atime),
         PKRPropertyId::AccessTime,
         {PKRPropertyId::AccessText, 0}},
    };
    for (const auto& entry : times) {
        if (!entry.known || entry.time == 0 || entry.time == NoFileTime) {
            continue;
        }
        const uint64_t local = PKRFileTimeToLocal(entry.time);
        // The record holds the 64-bit time as two halves, the low 32 bits first.
        const Os::FileTime record{static_cast<uint32_t>(local), static_cast<uint32_t>(local >> 32)};
        set.SetFileTime(entry.id, &record);
        const std::u16string text = PKRFileTimeText(record);
        for (int32_t id : entry.texts) {
            if (id != 0) {
                set.SetString(id, text);
            }
        }
    }
    // Folders have no size, and their title is set by GetProperties from the item's display name.
    if (folder) {
        return 0;
    }
    const size_t cut = path.find_last_of(u"\\/");
    set.SetString(PKRPropertyId::Title, cut == std::u16string::npos ? path : path.substr(cut + 1));
    // A size whose low 32 bits are all ones is the failure value of the size call: taken as 0.
    uint64_t size = status.stx_size;
    // The rule also catches larger files: 8589934591 (0x1FFFFFFFF) becomes 0, while 8589934592 is
    // kept.
    if ((size & 0xFFFFFFFFu) == 0xFFFFFFFFu) {
        size = 0;
    }
    set.SetInt64(PKRPropertyId::SizeBytes, static_cast<int64_t>(size));
    set.SetString(PKRPropertyId::SizeText, Os::Utf8ToUtf16(std::to_string(size)));
    return 0;
}

HRESULT PKRExplorerSource::GetPropertiesOfUrls(std::list<PKRPropertySet>*, const std::list<std::u16string>*) {
    return E_NOTIMPL;
}

// A folder, told by its closing slash, is read afresh at each call; a file is answered from the
// cache when it is there. A file that is read here joins the cache.
HRESULT PKRExplorerSource::GetProperties(PKRPropertySet* set, const char16_t* url) {
    if (set == nullptr || url == nullptr) {
        return E_FAIL;
    }
    const std::u16string text(url);
    if (EndsWithSlash(text)) {
        set->SetString(PKRPropertyId::ContentsUrl, text);
        set->SetString(PKRPropertyId::ClassCode, u"403");
        const PKRShellFolderItem* item = ItemOf(text);
        // A folder that no listing has met yet has no item. Exists makes one if the folder is
        // there, so a second lookup follows.
        if (item == nullptr && Exists(url)) {
            item = ItemOf(text);
        }
        if (item == nullptr) {
            return E_FAIL;
        }
        set->SetString(PKRPropertyId::Title, item->GetDisplayName());
        if (item->GetPath().empty()) {
            return 0; // a folder of the namespace alone (the computer, the network places)
        }
        return FillFileProperties(*set, item->GetPath());
    }
    {
        std::lock_guard<std::mutex> guard(cacheLock_);
        auto cached = cache_.find(text);
        // A hit replaces the caller's whole set and does not touch the disk.
        if (cached != cache_.end()) {
            *set = cached->second;
            return 0;
        }
    }
    PKRPropertySet fresh;
    fresh.SetString(PKRPropertyId::ContentsUrl, text);
    std::u16string path;
    if (UrlToPath(&path, url) && FillFileProperties(fresh, path) == 0) {
        std::lock_guard<std::mutex> guard(cacheLock_);
        cache_[text] = fresh;
        *set = fresh;
    }
    // The result is 0 even when the file could not be read, and the caller's set is then
    // unchanged. This is why PropertyTextOf asks whether the property exists instead of relying on
    // the result.
    return 0;
}

HRESULT PKRExplorerSource::GetPropertyStrings(std::list<std::u16string>* texts, int32_t id,
                                              const char16_t* url) {
    std::u16string text;
    const HRESULT result = GetPropertyText(&text, id, url);
    if (texts != nullptr) {
        // One text is added whether or not the lookup succeeded; after a failure it is empty.
        texts->push_back(text);
    }
    return result;
}

// Answers the item handle and the class code itself, and leaves the other properties to
// PropertyTextOf. The text is emptied first, so it stays empty when the first two checks pass but
// no item is found.
HRESULT PKRExplorerSource::GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) {
    if (text == nullptr || url == nullptr) {
        return E_FAIL;
    }
    text->clear();
    const std::u16string target(url);
    // The handle goes out as decimal digits. HasFolderAccess turns them back into a number and
    // finds the item by it.
    if (id == PKRItemHandleProperty) {
        const PKRShellFolderItem* item = ItemOf(target);
        if (item == nullptr && Exists(url)) {
            item = ItemOf(target);
        }
        if (item == nullptr) {
            return E_FAIL;
        }
        *text = Os::Utf8ToUtf16(std::to_string(item->handle));
        return 0;
    }
    // Decided by the closing slash alone, so it also answers for a URL that does not exist.
    if (id == PKRPropertyId::ClassCode) {
        *text = EndsWithSlash(target) ? u"403" : u"400";
        return 0;
    }
    return PropertyTextOf(text, id, url);
}

// Tells whether a URL leads to something, and has effects besides: the first call in the namespace
// announces the root items, and a folder found is made known as an item, so that ItemOf works
// afterwards.
bool PKRExplorerSource::Exists(const char16_t* url) {
    if (url == nullptr) {
        return false;
    }
    if (UsesNamespace()) {
        AnnounceRootsOnce();
        const std::u16string text(url);
        if (text == GetRootUrl() || text == GetComputerUrl() || text == GetNetworkUrl()) {
            return true; // the namespace's own folders, which have no paths
        }
    }
    std::u16string path;
    if (!UrlToPath(&path, url) || path.empty()) {
        return false;
    }
    struct stat info {};
    if (!StatPath(path, info)) {
        return false;
    }
    std::u16string folderUrl(url);
    if (S_ISDIR(info.st_mode)) {
        if (!EndsWithSlash(folderUrl)) {
            folderUrl += u'/';
        }
    } else {
        folderUrl = folderUrl.substr(0, folderUrl.find_last_of(u'/') + 1); // a file's folder
    }
    if (UsesNamespace() && ItemOf(folderUrl) == nullptr &&
        folderUrl.compare(0, std::char_traits<char16_t>::length(GetRootUrl()), GetRootUrl()) == 0) {
        return WalkToFolder(folderUrl); // a folder of the namespace (a "file" URL is made known at once)
    }
    // Outside the walk, only a folder becomes an item; for a file the answer is simply yes.
    if (S_ISDIR(info.st_mode)) {
        AddItem(folderUrl, TrimFolder(path));
    }
    return true;
}

bool PKRExplorerSource::WalkToFolder(const std::u16string& target) {
    // From the root item the folder lies below, one level at a time: each level's folder is made known
    // and announced to its parent; a level that is not there, or is a hidden path, ends the walk.
    std::u16string current;
    std::vector<std::u16string> roots = GetPlaceUrls();
    for (const std::u16string& root : {GetComputerUrl(), GetDocumentsUrl(), GetNetworkUrl()}) {
        roots.push_back(root);
    }
    for (const std::u16string& root : roots) {
        // Where more than one root begins the target, the longest one is kept as the start.
        if (!root.empty() && target.compare(0, root.size(), root) == 0 && root.size() > current.size()) {
            current = root;
        }
    }
    if (current.empty() || ItemOf(current) == nullptr || current == GetNetworkUrl()) {
        return false; // below none of the roots, or below the network places, which hold nothing
    }
    while (current != target) {
        const size_t end = target.find(u'/', current.size());
        if (end == std::u16string::npos) {
            return false;
        }
        const std::u16string child = target.substr(0, end + 1);
        std::u16string childPath;
        // The path of a child is formed from its parent's item, so the levels must be added from
        // the top down. Levels added before a failure stay known.
        if (!NamespaceUrlToPath(childPath, child) || childPath.empty() || !IsFolderPath(childPath) ||
            IsHiddenPath(childPath)) {
            return false;
        }
        AddItem(child, TrimFolder(childPath));
        Notify(PKRNotification(PKRNotifyItemsChanged, current, std::list<std::u16string>{child}, 0));
        current = child;
    }
    return true;
}

// Copies one file before it returns. `destination` names the file to be made, not a folder.
// Listeners hear of the start and the progress, then of either the finish or the failure.
HRESULT PKRExplorerSource::Copy(const char16_t* destination, const char16_t* url, int32_t) {
    if (destination == nullptr || url == nullptr) {
        return E_FAIL;
    }
    std::u16string source;
    // The result can be ignored because the text stays empty on failure, and an empty source is
    // tested before anything is opened.
    GetPropertyText(&source, PKRPropertyId::Location, url);
    Notify(PKRNotification(PKRNotifyCopyStarted, url, 0));
    Notify(PKRNotification(PKRNotifyCopyProgress, url, -1));
    bool copied = false;
    std::string from;
    std::string to;
    std::string root;
    if (!source.empty() && PKRToNativePath(source, from) && PKRToNativePath(destination, to) &&
        PKRToNativePath(ChosenRootOf(source, false), root)) {
        // Read only inside what the user chose, through no link put in its place meanwhile.
        struct stat status {};
        const int in = PKROpenInside(from, root, status);
        // Never over an existing file; with the source's own permissions, never wider than 0644.
        const int out = in >= 0 ? ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                                         PKRCopyMode(status.st_mode))
                                : -1;
        if (out >= 0) {
            copied = true;
            char buffer[64 * 1024];
            for (;;) {
                const ssize_t got = ::read(in, buffer, sizeof buffer);
                if (got == 0) {
                    break;
                }
                // A write that takes less than it was given, as on a full disk, counts as a
                // failure and is not continued.
                if (got < 0 || ::write(out, buffer, static_cast<size_t>(got)) != got) {
                    copied = false;
                    break;
                }
            }
            // Some file systems report a failed write only at the close, so its result decides
            // too.
            if (::close(out) != 0) {
                copied = false;
            }
            if (!copied) {
                ::unlink(to.c_str()); // only the file this copy made
            }
        }
        if (in >= 0) {
            ::close(in);
        }
    }
    if (copied) {
        Notify(PKRNotification(PKRNotifyCopyFinished, url, 0));
    } else {
        Notify(PKRNotification(PKRNotifyCopyFailed, url, 8));
    }
    return copied ? 0 : E_FAIL;
}

HRESULT PKRExplorerSource::CopyMany(const std::list<std::u16string>*, const std::list<std::u16string>*) {
    return 0;
}

HRESULT PKRExplorerSource::CancelCopy(const char16_t*) {
    return 0;
}

HRESULT PKRExplorerSource::Unlock(const char16_t*, const char16_t*, int32_t) {
    return E_NOTIMPL;
}

HRESULT PKRExplorerSource::Watch(const char16_t* url, bool subtree) {
    std::u16string path;
    // Items without a path, such as the computer, have no location property; for them, as for a
    // null URL, there is nothing to watch.
    if (url == nullptr || GetPropertyText(&path, PKRPropertyId::Location, url) != 0) {
        return 0;
    }
    return AddFolderWatch(url, path, subtree);
}

// The path is kept as given and compared whole, so it must be in the form the listings build:
// "D:\Trips" without a closing backslash. It counts for listings made after this call.
HRESULT PKRExplorerSource::AddHiddenPath(const char16_t* path) {
    if (path == nullptr || *path == 0) {
        return E_FAIL;
    }
    std::lock_guard<std::mutex> guard(lock_);
    hiddenPaths_.emplace_back(path);
    return 0;
}

// Ignores case but matches the whole path: hiding "D:\Trips" does not match "D:\Trips\a" itself.
// Takes `lock_`, so a caller must not hold it.
bool PKRExplorerSource::IsHiddenPath(const std::u16string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    const std::u16string upper = Upper(path);
    return std::any_of(hiddenPaths_.begin(), hiddenPaths_.end(),
                       [&](const std::u16string& hidden) { return Upper(hidden) == upper; });
}

bool PKRExplorerSource::FileUrlToUrl(std::u16string* url, const char16_t* fileUrl) {
    std::u16string path;
    if (fileUrl != nullptr) {
        PKRUrlToPath(path, fileUrl);
    }
    return PathToUrl(url, path.c_str());
}

bool PKRExplorerSource::UrlToPath(std::u16string* path, const char16_t* url) {
    if (path == nullptr || url == nullptr) {
        return false;
    }
    // A network URL is recognised but has no path. It ends here with false and is not tried as a
    // file URL.
    if (NamespaceUrlToPath(*path, url)) {
        return !path->empty();
    }
    PKRUrlToPath(*path, url);
    return !path->empty();
}

// The result is false just for a null `url`. A path with no place in the namespace gives true with
// an empty URL, so callers must look at the text.
bool PKRExplorerSource::PathToUrl(std::u16string* url, const char16_t* path) {
    if (url == nullptr) {
        return false;
    }
    url->clear();
    if (path == nullptr || path[0] == 0 || (path[0] == u'\\' && path[1] == u'\\')) {
        return true; // no network shares here
    }
    std::u16string fileUrl;
    PKRPathToUrl(fileUrl, path);
    struct stat info {};
    // A folder that exists gets the closing slash by which the other methods know it. A path that
    // is not on the disk is left as a file's.
    if (StatPath(path, info) && S_ISDIR(info.st_mode) && !EndsWithSlash(fileUrl)) {
        fileUrl += u'/';
    }
    if (!UsesNamespace()) {
        *url = fileUrl;
        return true;
    }
    // In the namespace: below the documents folder, else below the drive's item of the computer.
    // (The shell's desktop is the home folder, which is the documents folder, so it has no rule of
    // its own.)
    constexpr std::u16string_view fileRoot = u"file:///";
    if (fileUrl.compare(0, fileRoot.size(), fileRoot) != 0) {
        return true;
    }
    std::u16string documentsPath;
    std::u16string documentsUrl;
    std::u16string computerUrl;
    std::vector<Place> places;
    {
        // The values are copied under the lock and worked on after it, so the conversions below do
        // not hold up the workers.
        std::lock_guard<std::mutex> guard(lock_);
        documentsPath = documentsPath_;
        documentsUrl = documentsUrl_;
        computerUrl = computerUrl_;
        places = places_;
    }
    // Below the user's place nearest to the path ("~/Videos/a" under Videos, not under Home or "/").
    std::u16string placeUrl;
    size_t placeLength = 0;
    for (const Place& place : places) {
        std::u16string placeFileUrl;
        PKRPathToUrl(placeFileUrl, place.path.c_str());
        // The slash keeps a place from matching a neighbour whose name merely begins the same, as
        // "Videos" would "Videos2".
        if (!EndsWithSlash(placeFileUrl)) {
            placeFileUrl += u'/';
        }
        // The longest match wins: with places at "D:\" and "D:\Videos", the file "D:\Videos\a.mp4"
        // goes below the second, and the rest of its URL is "a.mp4".
        if (placeFileUrl.size() > placeLength && fileUrl.compare(0, placeFileUrl.size(), placeFileUrl) == 0) {
            placeUrl = place.url;
            placeLength = placeFileUrl.size();
        }
    }
    if (!placeUrl.empty()) {
        *url = placeUrl + fileUrl.substr(placeLength);
        return true;
    }
    std::u16string documentsFileUrl;
    if (!documentsPath.empty()) {
        PKRPathToUrl(documentsFileUrl, documentsPath.c_str());
        if (!EndsWithSlash(documentsFileUrl)) {
            documentsFileUrl += u'/';
        }
    }
    if (!documentsUrl.empty() && !documentsFileUrl.empty() &&
        fileUrl.compare(0, documentsFileUrl.size(), documentsFileUrl) == 0) {
        *url = documentsUrl + fileUrl.substr(documentsFileUrl.size());
    } else if (path[0] != 0 && path[1] == u':') {
        *url = computerUrl + fileUrl.substr(fileRoot.size());
    }
    return true;
}

bool PKRExplorerSource::UsesNamespace() {
    std::lock_guard<std::mutex> guard(lock_);
    // MakeRootItems sets the flag at its start and the URL at its end, so this stays false while
    // the items are being made. If the desktop folder could not be had, it stays false and the
    // source works with drives and file URLs.
    return rootsMade_ && !computerUrl_.empty();
}

std::list<std::u16string> PKRExplorerSource::RootItemUrls() {
    // Copied first because IsHiddenPath, called for each place, takes the same lock.
    std::vector<Place> places;
    {
        std::lock_guard<std::mutex> guard(lock_);
        places = places_;
    }
    std::list<std::u16string> roots;
    for (const Place& place : places) {
        if (!IsHiddenPath(place.path)) {
            roots.push_back(place.url);
        }
    }
    // The computer only when it has a drive that no place stands for (a place is the drive's root
    // folder): its drives are otherwise all reached through the places, by their own names.
    const std::u16string computerUrl = GetComputerUrl();
    for (const Os::DriveEntry& drive : Os::GetDrives()) {
        const std::u16string root = std::u16string(1, drive.letter) + u":\\";
        // If D: is the path of a place and E: is not, E: brings in the computer. One such drive is
        // enough, and the computer is added once.
        if (!computerUrl.empty() && !drive.mountPoint.empty() && drive.letter >= u'C' &&
            std::none_of(places.begin(), places.end(),
                         [&](const Place& place) { return place.path == root; })) {
            roots.push_back(computerUrl);
            break;
        }
    }
    return roots;
}

void PKRExplorerSource::AnnounceRootsOnce() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (rootsAnnounced_) {
            return;
        }
        // Set before the notification, which goes out with the lock released: a listener that
        // calls Exists comes back here and must find the work done.
        rootsAnnounced_ = true;
    }
    Notify(PKRNotification(PKRNotifyItemsChanged, GetRootUrl(), RootItemUrls(), 0));
}

namespace {

std::u16string ReplaceAll(std::u16string text, const std::u16string& from, const std::u16string& to) {
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, or the loop would not end.
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

} // namespace

bool PKRRootedFileSource::UrlToPath(std::u16string* path, const char16_t* url) {
    if (path == nullptr || url == nullptr) {
        return false;
    }
    // This source's URLs differ from file URLs by their root alone, so swapping the root gives one
    // that PKRUrlToPath can read. PathToUrl makes the opposite swap.
    PKRUrlToPath(*path, ReplaceAll(url, GetRootUrl(), u"file:///").c_str());
    return !path->empty();
}

bool PKRRootedFileSource::PathToUrl(std::u16string* url, const char16_t* path) {
    if (!PKRExplorerSource::PathToUrl(url, path)) {
        return false;
    }
    *url = ReplaceAll(*url, u"file:///", GetRootUrl());
    return true;
}

HRESULT PKRRootedFileSource::GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) {
    // Every property is read through the property set, without the base's direct answers for the
    // handle and the class code.
    return PropertyTextOf(text, id, url);
}

HRESULT PKRRootedFileSource::GetPropertiesOfUrls(std::list<PKRPropertySet>*,
                                                 const std::list<std::u16string>*) {
    return E_FAIL;
}

HRESULT PKRRootedFileSource::GetPropertyStrings(std::list<std::u16string>*, int32_t, const char16_t*) {
    return E_FAIL;
}

// The URL must match exactly, closing slash included. No method here erases an item, so the
// pointer can be used after the lock is released.
const PKRShellFolderItem* PKRExplorerSource::ItemOf(const std::u16string& url) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = items_.find(url);
    return it != items_.end() ? it->second.get() : nullptr;
}

const PKRShellFolderItem* PKRExplorerSource::AddItem(const std::u16string& url, const std::u16string& path,
                                                     const std::u16string& displayName) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = items_.find(url);
    // The first registration stands: a later call with another path or name for the same URL gets
    // the existing item unchanged, and its handle stays valid.
    if (it != items_.end()) {
        return it->second.get();
    }
    const size_t cut = path.find_last_of(u'\\', path.size() > 3 ? path.size() - 2 : 0);
    // Without a given name, a drive root "D:\" is called "D:" and "D:\Trips\a" is called "a".
    // Paths come without a closing backslash except for drive roots.
    std::u16string name = !displayName.empty() ? displayName
                          : path.size() <= 3   ? path.substr(0, 2)
                                               : path.substr(cut == std::u16string::npos ? 0 : cut + 1);
    auto item = std::make_unique<PKRShellFolderItem>(url, path, std::move(name), nextHandle_++);
    // `items_` owns the item and this map merely points to it. Moving the unique_ptr on the next
    // line leaves the object where it is, so the pointer stays right.
    handles_[item->handle] = item.get();
    return items_.emplace(url, std::move(item)).first->second.get();
}

void PKRExplorerSource::MakeRootItems() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (rootsMade_ || std::u16string_view(GetRootUrl()) != u"expl:///") {
            return; // once, and only for the shell's own root (not a derived source's)
        }
        // Set before the work, so a second caller returns at once, and a failure to get the
        // desktop folder is not tried again.
        rootsMade_ = true;
    }
    IShellFolder* desktop = nullptr;
    if (SHGetDesktopFolder(&desktop) != 0) {
        return;
    }
    const std::u16string root = u"expl:///";
    // The documents folder. Its URL is always of the "sn:" kind: as a file-system item the shell may
    // call it movable, and a movable item without a parsing name would get no URL at all.
    LPITEMIDLIST list = nullptr;
    ULONG attributes = 0xF2000042;
    std::u16string documentsUrl;
    std::u16string documentsPath;
    if (desktop->ParseDisplayName(nullptr, nullptr, kShellPersonalParsingName, nullptr, &list, &attributes) ==
        0) {
        const std::u16string name = ShellNameOf(desktop, list, SHGDN_INFOLDER);
        char16_t path[260] = {};
        if (SHGetPathFromIDListW(list, path)) {
            documentsPath = PKRFromNativePath(path);
            // A path that has no drive form is kept as the shell gave it.
            if (documentsPath.empty()) {
                documentsPath = path;
            }
        }
        documentsUrl = PKRMakeItemUrl(root, name, {}, attributes & ~static_cast<ULONG>(SFGAO_CANMOVE));
        ILFree(list);
        AddItem(documentsUrl, documentsPath, name);
    }
    const std::u16string computerName = SpecialFolderName(desktop, CSIDL_DRIVES);
    const std::u16string networkName = SpecialFolderName(desktop, CSIDL_NETWORK);
    desktop->Release();
    // The root itself, the top of the explorer's folder tree.
    // (Named for what it holds: the user's places, one of which may be a folder called "Desktop".)
    AddItem(root, {}, u"Places");
    // The attributes given for both items lack the move bit, so the URLs are built from the
    // display names; the empty parsing names could not give one.
    const std::u16string computerUrl = PKRMakeItemUrl(root, computerName, {}, 0xF0000050);
    const std::u16string networkUrl = PKRMakeItemUrl(root, networkName, {}, 0xF0000050);
    AddItem(computerUrl, {}, computerName);
    AddItem(networkUrl, {}, networkName);
    // The user's places, each by a URL of its own name ("sn:Videos"; "/" is "sn:FileSystem"), made
    // unique among the root's URLs.
    std::vector<Place> places;
    for (const PKRUserPlace& place : PKRListUserPlaces()) {
        const std::u16string path = TrimFolder(PKRFromNativePath(Os::Utf8ToUtf16(place.path)));
        if (path.empty() || place.name.empty()) {
            continue;
        }
        const std::u16string token =
            place.kind == PKRUserPlace::Kind::FileSystem ? u"FileSystem" : place.name;
        std::u16string url = PKRMakeItemUrl(root, token, {}, 0);
        // Tries "Music", then "Music (2)", "Music (3)" and so on until no place and neither of the
        // two items above has the URL. Without this, AddItem would hand back the earlier item and
        // the second place would lead to the wrong folder.
        for (int n = 2;
             url == computerUrl || url == networkUrl ||
             std::any_of(places.begin(), places.end(), [&](const Place& p) { return p.url == url; });
             ++n) {
            url = PKRMakeItemUrl(root, token + u" (" + Os::Utf8ToUtf16(std::to_string(n)) + u")", {}, 0);
        }
        AddItem(url, path, place.name);
        places.push_back(Place{url, path});
        if (place.kind == PKRUserPlace::Kind::Home) {
            documentsUrl = url; // the home folder is the documents folder
            documentsPath = path;
        }
    }
    // All the values are published together at the end. From here on UsesNamespace is true, and by
    // now each root URL has its item.
    std::lock_guard<std::mutex> guard(lock_);
    documentsUrl_ = documentsUrl;
    documentsPath_ = documentsPath;
    places_ = std::move(places);
    computerUrl_ = computerUrl;
    networkUrl_ = networkUrl;
}

std::vector<std::u16string> PKRExplorerSource::GetPlaceUrls() {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::u16string> urls;
    for (const Place& place : places_) {
        urls.push_back(place.url);
    }
    return urls;
}

std::u16string PKRExplorerSource::GetDocumentsUrl() {
    std::lock_guard<std::mutex> guard(lock_);
    return documentsUrl_;
}

// Empty until MakeRootItems has finished. An empty string begins every URL, so callers that
// compare prefixes must test for it first.
std::u16string PKRExplorerSource::GetComputerUrl() {
    std::lock_guard<std::mutex> guard(lock_);
    return computerUrl_;
}

std::u16string PKRExplorerSource::GetNetworkUrl() {
    std::lock_guard<std::mutex> guard(lock_);
    return networkUrl_;
}

// Asks the shell for the computer's drives and makes an item of each. False means that the shell
// gave no enumeration; a computer with no drives still gives true.
bool PKRExplorerSource::ListComputer(std::list<std::u16string>& out) {
    const std::u16string computerUrl = GetComputerUrl();
    IShellFolder* desktop = nullptr;
    if (SHGetDesktopFolder(&desktop) != 0) {
        return false;
    }
    LPITEMIDLIST computerList = nullptr;
    void* bound = nullptr;
    bool listed = false;
    if (SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computerList) == 0 &&
        desktop->BindToObject(computerList, nullptr, IID_IShellFolder, &bound) == 0) {
        auto* computer = static_cast<IShellFolder*>(bound);
        IEnumIDList* drives = nullptr;
        if (computer->EnumObjects(nullptr, SHCONTF_FOLDERS, &drives) == 0 && drives != nullptr) {
            listed = true;
            LPITEMIDLIST child = nullptr;
            ULONG fetched = 0;
            // Each ID list handed out belongs to this loop and is freed below, also when the drive
            // is hidden or has no parsing name.
            while (drives->Next(1, &child, &fetched) == 0 && fetched == 1) {
                const std::u16string parsing = ShellNameOf(computer, child, SHGDN_FORPARSING);
                if (!parsing.empty() && !IsHiddenPath(parsing)) {
                    // A drive root has every attribute: its URL is the drive's letter and colon.
                    const std::u16string url = PKRMakeItemUrl(computerUrl, {}, parsing, 0xFFFFFFFFu);
                    AddItem(url, parsing, ShellNameOf(computer, child, SHGDN_INFOLDER));
                    out.push_back(url);
                }
                ILFree(child);
            }
            drives->Release();
        }
        computer->Release();
    }
    ILFree(computerList);
    desktop->Release();
    return listed;
}

// Tries three ways in turn: the folder's own item, the parent's item plus the last name, and a
// file URL built from the root it lies below. False means that the URL is outside the namespace or
// has no path, and true with an empty path marks the network places.
bool PKRExplorerSource::NamespaceUrlToPath(std::u16string& path, const std::u16string& url) {
    const std::u16string documentsUrl = GetDocumentsUrl();
    const std::u16string computerUrl = GetComputerUrl();
    const std::u16string networkUrl = GetNetworkUrl();
    auto below = [&](const std::u16string& prefix) {
        return !prefix.empty() && url.compare(0, prefix.size(), prefix) == 0;
    };
    Place place;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (const Place& p : places_) {
            // The place with the longest matching URL is kept.
            if (url.compare(0, p.url.size(), p.url) == 0 && p.url.size() > place.url.size()) {
                place = p;
            }
        }
    }
    if (place.url.empty() && !below(documentsUrl) && !below(computerUrl) && !below(networkUrl)) {
        return false;
    }
    path.clear();
    if (const PKRShellFolderItem* item = ItemOf(url); item != nullptr && EndsWithSlash(url)) {
        path = item->GetPath();
        return !path.empty();
    }
    const size_t cut = url.find_last_of(u'/', url.size() - 2);
    // The parent's own path is preferred to one worked out from the URL, because below a folder
    // shortcut the URL names the shortcut while the item holds the target.
    if (const PKRShellFolderItem* parent = ItemOf(url.substr(0, cut + 1));
        parent != nullptr && !parent->GetPath().empty()) {
        std::u16string last = url.substr(cut + 1);
        if (EndsWithSlash(last)) {
            last.pop_back();
        }
        path = JoinPath(parent->GetPath(), last);
        return true;
    }
    std::u16string fileUrl;
    if (!place.url.empty()) {
        PKRPathToUrl(fileUrl, place.path.c_str());
        if (!EndsWithSlash(fileUrl)) {
            fileUrl += u'/';
        }
        fileUrl += url.substr(place.url.size());
    } else if (below(documentsUrl) && !documentsPath_.empty()) {
        PKRPathToUrl(fileUrl, documentsPath_.c_str());
        if (!EndsWithSlash(fileUrl)) {
            fileUrl += u'/';
        }
        fileUrl += url.substr(documentsUrl.size());
    } else if (below(computerUrl)) {
        fileUrl = u"file:///" + url.substr(computerUrl.size());
    } else {
        return true; // the network places have no paths
    }
    PKRUrlToPath(path, fileUrl.c_str());
    path = TrimFolder(path);
    return !path.empty();
}

PKRShellFolderItem::~PKRShellFolderItem() {
    if (folder_ != nullptr) {
        folder_->Release();
    }
}

// Binds the shell folder on first use and keeps it. The item owns the reference, so callers must
// not release the pointer. A failed attempt gives null and is tried again at the next call.
IShellFolder* PKRShellFolderItem::GetShellFolder() const {
    std::lock_guard<std::mutex> guard(lock_);
    IShellFolder* desktop = nullptr;
    // The desktop is asked for last, so when the folder is already bound or there is no path, no
    // reference has been taken that would need releasing.
    if (folder_ != nullptr || path.empty() || SHGetDesktopFolder(&desktop) != 0) {
        return folder_;
    }
    LPITEMIDLIST list = nullptr;
    if (desktop->ParseDisplayName(nullptr, nullptr, path.c_str(), nullptr, &list, nullptr) == 0) {
        void* bound = nullptr;
        if (desktop->BindToObject(list, nullptr, IID_IShellFolder, &bound) == 0) {
            folder_ = static_cast<IShellFolder*>(bound);
        }
        ILFree(list);
    }
    desktop->Release();
    return folder_;
}

// Read from the shell once and then kept. After a failure the flag stays false and the next call
// asks again; an item without a path is not looked up.
uint32_t PKRShellFolderItem::GetAttributes() const {
    std::lock_guard<std::mutex> guard(lock_);
    if (!attributesRead_ && !path.empty()) {
        SHFILEINFOW info{};
        if (SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_ATTRIBUTES) != 0) {
            attributes_ = info.dwAttributes;
            attributesRead_ = true;
        }
    }
    return attributes_;
}

bool PKRShellFolderItem::IsSameItem(const void* firstList, const void* secondList) const {
    // Fetched without holding the item's lock, since GetShellFolder takes it. An item with no
    // shell folder matches nothing.
    IShellFolder* folder = GetShellFolder();
    return folder != nullptr && folder->CompareIDs(0, static_cast<LPCITEMIDLIST>(firstList),
                                                   static_cast<LPCITEMIDLIST>(secondList)) == 0;
}

// Tests access by having the shell open an enumeration of the sub-folders; no child is fetched.
// Items without a path, such as the computer, have no shell folder and give false.
bool PKRExplorerSource::HasFolderAccess(void* owner, const char16_t* url) {
    std::u16string handle;
    if (GetPropertyText(&handle, PKRItemHandleProperty, url) != 0) {
        return false;
    }
    // The way through the handle also makes the item known when needed, since GetPropertyText
    // calls Exists for a URL it has not met.
    const PKRShellFolderItem* item = FindItemByHandle(std::atoi(Os::Utf16ToUtf8(handle).c_str()));
    IShellFolder* folder = item != nullptr ? item->GetShellFolder() : nullptr;
    IEnumIDList* children = nullptr;
    const bool readable = folder != nullptr && folder->EnumObjects(owner, SHCONTF_FOLDERS, &children) == 0;
    if (children != nullptr) {
        children->Release();
    }
    return readable;
}

// The item stays owned by `items_`, so the caller must not delete it. An unknown handle gives
// null.
const PKRShellFolderItem* PKRExplorerSource::FindItemByHandle(int32_t handle) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = handles_.find(handle);
    return it != handles_.end() ? it->second : nullptr;
}

} // namespace Velmora
