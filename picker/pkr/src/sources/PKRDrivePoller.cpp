// The drive poller over the drive map.
#include "sources/PKRDrivePoller.h"

#include "sources/PKRExplorerSource.h"

#include "os/DriveMap.h"
#include "sources/PKRContentsSource.h"
#include "sources/PKRPath.h"
#include "sources/PKRUrl.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <system_error>

namespace Velmora {
namespace {

// Changes only the ASCII letters a to z; 32 is the distance between the two cases.
char16_t UpperLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}

// Only the letter and the colon are looked at, so "d:" and "D:\DCIM" both find drive D. `found` is
// left alone when the result is false.
bool FindDrive(const std::u16string& root, Os::DriveEntry& found) {
    if (root.size() < 2 || root[1] != u':') {
        return false;
    }
    for (const Os::DriveEntry& drive : Os::GetDrives()) {
        if (drive.letter == UpperLetter(root[0])) {
            found = drive;
            return true;
        }
    }
    return false;
}

} // namespace

// A drive labelled "Backup" on E gives "Backup (E:)", and an unlabelled fixed one "Local Disk
// (E:)". A drive the map does not list gives an empty name, which PollThread compares like any
// other.
std::u16string PKRGetDriveDisplayName(const std::u16string& root) {
    Os::DriveEntry drive;
    if (!FindDrive(root, drive)) {
        return {};
    }
    std::u16string name = drive.label;
    if (name.empty()) {
        switch (drive.kind) {
        case Os::DriveEntry::Kind::Fixed:
            name = u"Local Disk";
            break;
        case Os::DriveEntry::Kind::Removable:
            name = u"Removable Disk";
            break;
        case Os::DriveEntry::Kind::Optical:
            name = u"CD Drive";
            break;
        }
    }
    return name + u" (" + drive.letter + u":)";
}

PKRDrivePoller::PKRDrivePoller(PKRContentsSource* owner, std::u16string baseUrl, std::u16string markerPath)
    : owner_(owner), baseUrl_(std::move(baseUrl)), markerPath_(std::move(markerPath)) {
    // The first state is taken before the thread starts, so that whatever changes once the poller
    // exists is reported. It asks only the drive map and the drives' roots, which do not block.
    for (char16_t letter = u'C'; letter <= u'Z'; ++letter) { // A: and B: are never polled
        // Each letter gets a record whether or not its drive exists, so an arrival is a change
        // within a record and the table keeps its 24 entries. No lock is needed yet, as the thread
        // does not run.
        DriveRecord record;
        record.root = std::u16string{letter, u':', u'\\'};
        record.displayName = PKRGetDriveDisplayName(record.root);
        record.marker = HasMarker(record.root);
        record.present = IsPresent(record.root);
        table_.push_back(std::move(record));
    }
    // If the thread cannot be created, pollThread_ stays unjoinable and the destructor skips the
    // join.
    try {
        pollThread_ = std::thread([this] { PollThread(); });
    } catch (const std::system_error&) {
        // no polling, no report
    }
}

PKRDrivePoller::~PKRDrivePoller() {
    {
        // Setting the flag under wakeLock_ keeps it from falling between the thread's test and its
        // sleep, where the wake-up would be lost and the join would last up to a full interval.
        // Reports are sent on the poll thread, so the poller must not be destroyed from inside
        // one: the thread would join itself.
        std::lock_guard<std::mutex> guard(wakeLock_);
        stop_ = 1;
    }
    wake_.notify_all();
    if (pollThread_.joinable()) {
        pollThread_.join();
    }
}

// Present means listed in the drive map; the root itself is not opened.
bool PKRDrivePoller::IsPresent(const std::u16string& root) const {
    Os::DriveEntry drive;
    return FindDrive(root, drive);
}

bool PKRDrivePoller::HasMarker(const std::u16string& root) const {
    std::string native;
    // A marker without '*' is one exact path: "DCIM" on "D:\" asks for "D:\DCIM".
    if (markerPath_.find(u'*') == std::u16string::npos) {
        struct stat info {};
        return PKRToNativePath(root + markerPath_, native) && ::stat(native.c_str(), &info) == 0;
    }
    // A pattern: the drive has an entry that matches. Only "*" and "prefix*" occur; the folder part is
    // searched for any entry whose name starts with the text before the '*'.
    const size_t slash = markerPath_.find_last_of(u"\\/");
    // "DCIM\1*" splits into the folder "DCIM\" and the prefix "1". "*" leaves both empty, so any
    // entry in the drive's root matches.
    const std::u16string folder = slash == std::u16string::npos ? u"" : markerPath_.substr(0, slash + 1);
    const std::u16string name = markerPath_.substr(folder.size());
    const std::u16string prefix = name.substr(0, name.find(u'*'));
    if (!PKRToNativePath(root + folder, native)) {
        return false;
    }
    std::error_code error;
    // With the error code, a folder that cannot be opened or read ends the search as "no marker"
    // instead of throwing on the poll thread. The comparison is case-sensitive.
    for (std::filesystem::directory_iterator it(native, error), end; !error && it != end;
         it.increment(error)) {
        const std::u16string entry = it->path().filename().u16string();
        if (entry.compare(0, prefix.size(), prefix) == 0) {
            return true;
        }
    }
    return false;
}

void PKRDrivePoller::PollThread() {
    for (;;) {
        {
            // The predicate makes the wait return true only for a stop; a timeout starts the next
            // pass. The lock is released before the drives are asked, so the destructor can set
            // the flag during a pass.
            std::unique_lock<std::mutex> guard(wakeLock_);
            if (wake_.wait_for(guard, std::chrono::milliseconds(PollIntervalMs),
                               [this] { return stop_ != 0; })) {
                return;
            }
        }
        // Changes are gathered under tableLock_ and reported after its release, so observers do
        // not run while it is held.
        std::vector<std::pair<std::u16string, int>> changes;
        {
            std::lock_guard<std::mutex> guard(tableLock_);
            for (DriveRecord& record : table_) {
                const bool present = IsPresent(record.root);
                const bool marker = HasMarker(record.root);
                // A drive that was absent, still is and has no stored name is not asked for one.
                const std::u16string name = (record.present || !record.displayName.empty() || present)
                                                ? PKRGetDriveDisplayName(record.root)
                                                : std::u16string();
                // 1 marker appeared, 2 marker gone, 3 drive arrived, 4 drive gone, 5 name changed.
                // A drive gets one code per pass, the first that applies: one arriving with its
                // marker and a label reports 3 alone, and all three states are stored together.
                int code = 0;
                if (present != record.present) {
                    code = present ? 3 : 4;
                } else if (marker != record.marker) {
                    code = marker ? 1 : 2;
                } else if (name != record.displayName) {
                    code = 5;
                }
                if (code != 0) {
                    record.present = present;
                    record.marker = marker;
                    // The name follows the drive, so that a relabel after an arrival is not a change.
                    record.displayName = name;
                    changes.emplace_back(record.root, code);
                }
            }
        }
        // Without an owner the table still follows the drives, but nothing is reported.
        if (!owner_) {
            continue;
        }
        for (const auto& [root, code] : changes) {
            // Tested before each report, so a stop waits for the running notification but not for
            // the rest of the list.
            if (stop_) {
                return;
            }
            std::u16string path = root;
            // With the marker "DCIM" the report names "D:\DCIM"; with a pattern it names the root
            // "D:\".
            if (markerPath_.find(u'*') == std::u16string::npos) {
                path += markerPath_;
            }
            // The owner names its own folders ("dcf:///D:/DCIM/" on the camera source).
            std::u16string url;
            if (auto* explorer = dynamic_cast<PKRExplorerSource*>(owner_)) {
                explorer->PathToUrl(&url, path.c_str());
            } else {
                PKRPathToUrl(url, path.c_str());
            }
            std::list<std::u16string> urls;
            if (!url.empty()) {
                urls.push_back(url);
            }
            // With "*" the marker says whether the drive holds anything, so codes 1 and 2 ask for
            // the drive's own URL to be read again. With other markers, or without a URL, they
            // fall through and are reported under baseUrl_ like an arrival or a removal.
            const bool content = markerPath_ == u"*" && !url.empty();
            switch (code) {
            case 1:
                if (content) {
                    owner_->Notify(PKRNotification(PKRNotifyReadAgain, url, {}, 100));
                    break;
                }
                [[fallthrough]];
            case 3:
                owner_->Notify(PKRNotification(PKRNotifyItemsChanged, baseUrl_, urls, 0));
                break;
            case 2:
                if (content) {
                    owner_->Notify(PKRNotification(PKRNotifyReadAgain, url, {}, 401));
                    break;
                }
                [[fallthrough]];
            case 4:
                owner_->Notify(PKRNotification(PKRNotifyItemsRemoved, baseUrl_, urls, 0));
                break;
            case 5:
                owner_->Notify(PKRNotification(PKRNotifyReadAgain, url, {}, 402));
                break;
            default:
                break;
            }
        }
    }
}

} // namespace Velmora
