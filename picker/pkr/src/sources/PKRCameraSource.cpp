// The camera-card source and its card scan.
#include "sources/PKRCameraSource.h"

#include "os/FolderListing.h"
#include "os/Text.h"
#include "sources/PKRDrivePoller.h"
#include "sources/PKRPath.h"

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <vector>

namespace Velmora {
namespace {

// Finds the drives whose DCIM folder holds camera-named files and offers one card root for a
// drive. GetChildren on the root URL starts a scan thread and answers from the roots known so far;
// deeper URLs are listed directly and filtered by the naming rule. The scan compares the drives
// with cardRoots_ and sends additions and removals through Notify, which filters them before
// handing them to the base class. scanLock_ guards the thread and its state, rootsLock_ the list;
// the scan holds neither while it notifies.
constexpr char16_t Root[] = u"dcf:///";

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// iswalnum follows the C locale of the process, so which letters beyond ASCII count as name
// characters depends on that locale.
bool IsNameUnit(char16_t c) {
    return c == u'_' || std::iswalnum(static_cast<wint_t>(c)) != 0;
}

std::u16string NameOf(const std::u16string& path) {
    const size_t cut = path.find_last_of(u'\\');
    return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

// The names in `folder` (picker form) that match `pattern`, hidden ones too, as a file search gives them.
std::vector<Os::FolderEntry> Search(const std::u16string& folder, const std::u16string& pattern) {
    // A folder with no native form gives an empty list, so callers can't tell it from an empty
    // folder.
    std::vector<Os::FolderEntry> entries;
    std::string native;
    if (PKRToNativePath(folder, native)) {
        Os::ListFolder(Os::Utf8ToUtf16(native), pattern, entries);
    }
    return entries;
}

// The DCF folders of a drive's DCIM folder.
std::vector<std::u16string> DcfFolders(const std::u16string& driveRoot) {
    std::vector<std::u16string> names;
    for (const Os::FolderEntry& entry : Search(driveRoot + u"DCIM\\", u"*")) {
        // Only plain files are dropped by kind; an entry of another kind goes on to the name test.
        if (entry.kind != Os::FolderEntry::Kind::File && PKRIsDcfFolderName(entry.name)) {
            names.push_back(entry.name);
        }
    }
    return names;
}

bool AnyDcfFile(const std::u16string& folder, const std::u16string& pattern) {
    const std::vector<Os::FolderEntry> entries = Search(folder, pattern);
    return std::any_of(entries.begin(), entries.end(),
                       [](const Os::FolderEntry& e) { return PKRIsDcfFileName(e.name); });
}

} // namespace

// The length is tested first, so the fixed indexes below exist. "100ABCDE" passes; "099ABCDE"
// fails on its first digit and "100ABCD" on its length.
bool PKRIsDcfFolderName(const std::u16string& name) {
    if (name.size() != 8 || name[0] < u'1' || name[0] > u'9' || !IsDigit(name[1]) || !IsDigit(name[2])) {
        return false;
    }
    return std::all_of(name.begin() + 3, name.end(), IsNameUnit);
}

bool PKRIsDcfFileName(const std::u16string& name) {
    // Twelve units are four name characters, four digits and four unchecked ones: "DSC_0001.JPG"
    // passes, "DSC_0001.JPEG" has 13 and fails.
    if (name.size() != 12 || !std::all_of(name.begin(), name.begin() + 4, IsNameUnit) ||
        !std::all_of(name.begin() + 4, name.begin() + 8, IsDigit)) {
        return false;
    }
    return name.compare(4, 4, u"0000") != 0;
}

PKRCameraSource::PKRCameraSource(uint32_t contentsType) : PKRRootedFileSource(contentsType) {}

PKRCameraSource::~PKRCameraSource() {
    // The scan ends at its next check of the stop flag; it is waited for, never ended by force.
    scanStop_ = 1;
    if (scan_.joinable()) {
        // A std::thread destroyed while joinable ends the program, so even a scan that has already
        // finished must be joined.
        scan_.join();
    }
    // The poller and the watcher report to this object: they end while it is whole.
    Stop();
    std::lock_guard<std::mutex> guard(rootsLock_);
    cardRoots_.clear();
}

const char16_t* PKRCameraSource::GetRootUrl() {
    return Root;
}

// The answer tells only whether the watcher was made; the poller's outcome is not part of it.
bool PKRCameraSource::Start() {
    const bool made = MakeWatcher();
    MakePollerOnce(Root, u"DCIM\\");
    return made;
}

// Answers 0 on every path; a bad URL or an unreadable folder shows only as nothing added to the
// list.
HRESULT PKRCameraSource::GetChildren(std::list<std::u16string>* urls, const char16_t* url) {
    if (url == nullptr) {
        return 0;
    }
    if (std::u16string_view(url) == Root) {
        ListCardRoots(urls, url);
        return 0;
    }
    std::u16string path;
    std::string native;
    std::list<std::u16string> entries;
    // The order of the tests matters: UrlToPath fills the path and PKRToNativePath the native form
    // before IsOutsideChoice reads both.
    if (urls == nullptr || !UrlToPath(&path, url) || !PKRToNativePath(path, native) ||
        IsOutsideChoice(path, native)) {
        return 0; // a folder reached through a link off the card is not listed
    }
    ListFolderEntries(&entries, path, u"*.*", false);
    for (const std::u16string& entry : entries) {
        const std::u16string name = NameOf(entry);
        // A link off the card is never a folder to go into; by a file's name it is listed, as broken.
        std::string entryNative;
        const bool folder =
            PKRToNativePath(entry, entryNative) && !IsOutsideChoice(entry, entryNative) && IsFolderPath(entry);
        if (folder ? PKRIsDcfFolderName(name) : PKRIsDcfFileName(name)) {
            std::u16string childUrl;
            PathToUrl(&childUrl, entry.c_str());
            urls->push_back(childUrl);
        }
    }
    return 0;
}

void PKRCameraSource::ListCardRoots(std::list<std::u16string>* urls, const char16_t*) {
    StartScan();
    if (urls != nullptr) {
        std::lock_guard<std::mutex> guard(rootsLock_);
        *urls = cardRoots_;
    }
}

// Keeps at most one scan thread. The lock is held while the thread object is assigned, and the new
// thread needs it only to report its end, so that end cannot overtake the assignment. Answers
// false only when no thread could be made.
bool PKRCameraSource::StartScan() {
    std::unique_lock<std::mutex> guard(scanLock_);
    if (scan_.joinable()) {
        // A running scan is given 100 ms; one that still runs then is left to report by itself.
        if (!scanEnded_.wait_for(guard, std::chrono::milliseconds(100), [this] { return !scanRunning_; })) {
            return true;
        }
        // The thread cleared scanRunning_ under scanLock_, which is held again here, so it has
        // nothing left to lock and the join is short. Without it the assignment to scan_ below
        // would end the program.
        scan_.join();
        scanStop_ = 0;
    }
    // Set before the thread exists; set afterwards, it could overwrite the false of a scan that
    // ended quickly.
    scanRunning_ = true;
    ++scansStarted_;
    try {
        scan_ = std::thread([this] {
            Scan();
            std::lock_guard<std::mutex> ended(scanLock_);
            scanRunning_ = false;
            scanEnded_.notify_all();
        });
    } catch (const std::system_error&) {
        scanRunning_ = false;
        return false;
    }
    return true;
}

void PKRCameraSource::Scan() {
    std::list<std::u16string> presentDrives;
    for (char16_t letter = u'Z'; letter >= u'C'; --letter) {
        // A stopped scan returns instead of leaving the loop: with only part of the drives in
        // presentDrives, the comparison at the end would report cards not yet reached as gone.
        if (scanStop_ != 0) {
            return;
        }
        if (scanDriveHook_) {
            scanDriveHook_(letter);
        }
        const std::u16string name = {letter, u':'};
        const std::u16string driveRoot = name + u"\\";
        std::vector<std::u16string> cards;
        for (const std::u16string& folder : DcfFolders(driveRoot)) {
            if (scanStop_ != 0) {
                return;
            }
            if (AnyDcfFile(driveRoot + u"DCIM\\" + folder + u"\\", u"*")) {
                cards.push_back(driveRoot + u"DCIM\\" + folder);
            }
        }
        if (cards.empty()) {
            continue;
        }
        presentDrives.push_back(name);
        const std::u16string& first = cards.front();
        std::u16string rootUrl;
        // Cuts the folder name off: "D:\DCIM\100ABCDE" becomes "D:\DCIM\", so a card has one root
        // however many picture folders it holds.
        PathToUrl(&rootUrl, first.substr(0, first.find_last_of(u'\\') + 1).c_str());
        bool added = false;
        {
            std::lock_guard<std::mutex> guard(rootsLock_);
            if (std::find(cardRoots_.begin(), cardRoots_.end(), rootUrl) == cardRoots_.end()) {
                cardRoots_.push_back(rootUrl);
                added = true;
            }
        }
        // Only a root that was not yet known is reported, so repeated scans stay quiet about a
        // card that remains in. The call comes after rootsLock_ is released, since a listener may
        // ask for the roots again.
        if (added) {
            Notify(PKRNotification(PKRNotifyItemsChanged, Root, {rootUrl}, 0));
        }
    }
    std::list<std::u16string> gone;
    {
        std::lock_guard<std::mutex> guard(rootsLock_);
        for (const std::u16string& known : cardRoots_) {
            const bool present =
                std::any_of(presentDrives.begin(), presentDrives.end(),
                            [&](const std::u16string& d) { return known.find(d) != std::u16string::npos; });
            if (!present) {
                gone.push_back(known);
            }
        }
    }
    if (!gone.empty()) {
        // The lost roots are not erased here; Notify takes them out of cardRoots_, under the lock
        // that was just released.
        Notify(PKRNotification(PKRNotifyItemsRemoved, Root, gone, 0));
    }
}

// Narrower than the scan's own test: a card holding only "DSC_0001.AVI" enters cardRoots_, but
// Notify does not announce it.
bool PKRCameraSource::HoldsDcfPicture(const std::u16string& driveRoot) {
    for (const std::u16string& folder : DcfFolders(driveRoot)) {
        if (AnyDcfFile(driveRoot + u"DCIM\\" + folder + u"\\", u"*.jpg")) {
            return true;
        }
    }
    return false;
}

// Removals update cardRoots_ before they are passed on, so a listener that lists the cards in
// answer no longer gets the lost ones.
void PKRCameraSource::Notify(PKRNotification notification) {
    if (notification.code == PKRNotifyItemsRemoved) {
        std::lock_guard<std::mutex> guard(rootsLock_);
        for (const std::u16string& url : notification.urls) {
            cardRoots_.remove(url);
        }
    }
    if (notification.url == Root && notification.code == PKRNotifyItemsChanged) {
        // A card is announced only when it holds a camera picture.
        std::list<std::u16string> kept;
        for (const std::u16string& rootUrl : notification.urls) {
            std::u16string path;
            if (UrlToPath(&path, rootUrl.c_str()) && path.size() >= 3 && HoldsDcfPicture(path.substr(0, 3))) {
                kept.push_back(rootUrl);
            }
        }
        // With no card left the whole notification is dropped; an empty URL list would read as a
        // change of the root itself.
        if (kept.empty()) {
            return;
        }
        notification.urls = std::move(kept);
    }
    PKRExplorerSource::Notify(std::move(notification));
}

HRESULT PKRCameraSource::GetProperties(PKRPropertySet* set, const char16_t* url) {
    if (set == nullptr || url == nullptr) {
        return E_FAIL;
    }
    set->SetString(PKRPropertyId::ContentsUrl, url);
    PKRExplorerSource::GetProperties(set, url);
    // A card's folders show the drive's name.
    const std::u16string text(url);
    const size_t at = text.find(u":/DCIM/");
    if ((text.empty() || text.back() == u'/') && at != std::u16string::npos && at > 0) {
        set->SetString(PKRPropertyId::Title,
                       PKRGetDriveDisplayName(std::u16string{text[at - 1], u':', u'\\'}));
    }
    return 0;
}

std::u16string PKRCameraSource::ChosenRootOf(const std::u16string& path, bool) {
    // The card: its drive, folders and files alike.
    return path.size() >= 3 && path[1] == u':' ? path.substr(0, 2) + u"\\" : std::u16string();
}

HRESULT PKRCameraSource::Watch(const char16_t* url, bool) {
    std::u16string path;
    // An item without a location is not watched, yet the answer is still 0.
    if (url == nullptr || GetPropertyText(&path, PKRPropertyId::Location, url) != 0) {
        return 0;
    }
    return AddFolderWatch(url, path, true); // a card is watched with its sub-folders
}

HRESULT PKRCameraSource::StopWatching(const char16_t* url) {
    return url != nullptr ? RemoveFolderWatch(url) : 0;
}

} // namespace Velmora
