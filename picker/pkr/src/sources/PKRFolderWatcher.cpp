// The folder change watcher over inotify.
#include "sources/PKRFolderWatcher.h"

#include "Shell/Shell.h"
#include "os/Text.h"
#include "sources/PKRContentsSource.h"
#include "sources/PKRPath.h"
#include "sources/PKRUrl.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Velmora {
namespace {

// A path counts as a folder only when stat succeeds on it, and stat follows links, so a link to a
// folder passes. A folder that can no longer be reached reads the same as a deleted one, and
// OnFolderEvent goes by that.
bool IsFolder(const std::string& nativePath) {
    struct stat info {};
    return !nativePath.empty() && ::stat(nativePath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool SameRecord(const PKRNotification& a, const PKRNotification& b) {
    return a.code == b.code && a.url == b.url && a.urls == b.urls && a.param == b.param;
}

} // namespace

// The threads start in the constructor's body, when the locks, the lists and both descriptors they
// use already exist.
PKRFolderWatcher::PKRFolderWatcher(PKRContentsSource* owner) : owner_(owner) {
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    wakeEvent_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (inotify_ < 0 || wakeEvent_ < 0) {
        return; // no watching, no report
    }
    try {
        watchThread_ = std::thread([this] { WatchThread(); });
        deliveryThread_ = std::thread([this] { DeliveryThread(); });
    } catch (const std::system_error&) {
        // A watch thread without a delivery thread would only fill the queue, so it is stopped and
        // joined again.
        stop_ = 1;
        Wake();
        if (watchThread_.joinable()) {
            watchThread_.join();
        }
    }
}

PKRFolderWatcher::~PKRFolderWatcher() {
    stop_ = 1;
    Wake();
    {
        // The sleeper tests stop_ under this lock. Without it the notify could fall between that
        // test and the wait, and the delivery thread would sleep out its full time.
        std::lock_guard<std::mutex> guard(sleepLock_);
        stopped_.notify_all();
    }
    // Both joins come before the descriptors close, since the watch thread polls and reads them
    // until it ends.
    if (watchThread_.joinable()) {
        watchThread_.join();
    }
    if (deliveryThread_.joinable()) {
        deliveryThread_.join();
    }
    {
        std::lock_guard<std::recursive_mutex> guard(lockB_);
        map_.clear();
        descriptorOf_.clear();
    }
    if (inotify_ >= 0) {
        ::close(inotify_); // closes every watch with it
    }
    if (wakeEvent_ >= 0) {
        ::close(wakeEvent_);
    }
    std::lock_guard<std::recursive_mutex> guard(lockC_);
    queue_.clear();
}

// An eventfd adds up its writes, so several calls before the watch thread reads it make one
// wake-up.
void PKRFolderWatcher::Wake() {
    if (wakeEvent_ >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(wakeEvent_, &one, sizeof one);
    }
}

size_t PKRFolderWatcher::WatchCount() {
    std::lock_guard<std::recursive_mutex> guard(lockB_);
    // A sub-tree watch is one record however many descriptors it holds; the limit counts records
    // in the same way.
    return map_.size();
}

int PKRFolderWatcher::AddWatch(const std::u16string& url, const std::u16string& path, int subtree,
                               uint32_t filter) {
    if (url.empty() || path.empty() || inotify_ < 0) {
        return 0;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(lockA_);
        for (auto it = watchedUrls_.begin(); it != watchedUrls_.end(); ++it) {
            // A URL already listed returns early, so this call's path, subtree and filter are not
            // looked at. Splice moves the node to the back without copying, which leaves the next
            // one to drop at the front.
            if (*it == url) {
                watchedUrls_.splice(watchedUrls_.end(), watchedUrls_, it);
                return 1;
            }
        }
    }
    WatchRecord record{url, path, {}, subtree, filter, {}};
    if (!PKRToNativePath(path, record.nativePath) || !IsFolder(record.nativePath)) {
        return 0;
    }
    // IN_ONLYDIR makes the call fail for anything but a folder, which covers a path replaced after
    // the IsFolder test.
    const uint32_t mask = InotifyMaskOfChangeFilter(filter) | IN_ONLYDIR;
    const int top = ::inotify_add_watch(inotify_, record.nativePath.c_str(), mask);
    if (top < 0) {
        return 0;
    }
    record.descriptors.push_back(top);
    if (subtree) {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator
                 it(record.nativePath, std::filesystem::directory_options::none, error),
             end;
             !error && it != end; it.increment(error)) {
            // Links are left out, so the walk stays in the folder's own tree. A sub-folder that
            // cannot be watched is passed over and the call still succeeds.
            if (it->is_directory(error) && !it->is_symlink(error)) {
                const int below = ::inotify_add_watch(inotify_, it->path().c_str(), mask);
                if (below >= 0 && below != top) {
                    record.descriptors.push_back(below);
                }
            }
        }
    }
    bool inserted = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lockB_);
        // inotify gives the same descriptor for a folder watched twice under two URLs; the later URL
        // takes the folder over.
        auto existing = map_.find(top);
        if (existing != map_.end()) {
            // This is a copy because the record that owns the string is erased before the URL
            // leaves the list.
            const std::u16string oldUrl = existing->second.url;
            for (int d : existing->second.descriptors) {
                descriptorOf_.erase(d);
            }
            map_.erase(existing);
            std::lock_guard<std::recursive_mutex> guardA(lockA_);
            watchedUrls_.remove(oldUrl);
        }
        // An event on a sub-folder has to lead to the record: with 5 for the folder and 6 and 7
        // below it, all three map to 5. This must run before the record is moved into the map.
        for (int d : record.descriptors) {
            descriptorOf_[d] = top;
        }
        inserted = map_.emplace(top, std::move(record)).second;
    }
    if (!inserted) {
        return 0;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(lockA_);
        watchedUrls_.push_back(url);
    }
    // The limit is enforced on the watch thread, so a 63rd watch exists until that thread wakes
    // and drops the oldest.
    Wake();
    return 1;
}

// Removing a watch makes inotify send IN_IGNORED, which WatchThread skips, and events still unread
// for these descriptors find no entry in OnFolderEvent. The iterator is dead afterwards, so
// callers leave their loop at once.
void PKRFolderWatcher::CloseRecordLocked(std::map<int, WatchRecord>::iterator it) {
    for (int d : it->second.descriptors) {
        ::inotify_rm_watch(inotify_, d);
        descriptorOf_.erase(d);
    }
    map_.erase(it);
}

int PKRFolderWatcher::RemoveWatch(const std::u16string& url) {
    {
        std::lock_guard<std::recursive_mutex> guard(lockA_);
        auto it = std::find(watchedUrls_.begin(), watchedUrls_.end(), url);
        if (it == watchedUrls_.end()) {
            return 0;
        }
        watchedUrls_.erase(it);
    }
    std::lock_guard<std::recursive_mutex> guard(lockB_);
    // The map is keyed by descriptor, so finding a URL takes a walk over the records.
    for (auto it = map_.begin(); it != map_.end(); ++it) {
        if (it->second.url == url) {
            CloseRecordLocked(it);
            Wake();
            return 1;
        }
    }
    return 0;
}

// Drops one record per round, from the front of the use order, until 62 or fewer remain. Locks A
// and B are both free again when the owner is told.
void PKRFolderWatcher::DropOldestWatches() {
    for (;;) {
        {
            std::lock_guard<std::recursive_mutex> guard(lockB_);
            if (map_.size() <= MaxWatches) {
                return;
            }
        }
        std::u16string url;
        {
            std::lock_guard<std::recursive_mutex> guard(lockA_);
            // With no URL left to pick, the loop would never end, so it gives up even when the map
            // is still too large.
            if (watchedUrls_.empty()) {
                return;
            }
            url = watchedUrls_.front();
            watchedUrls_.pop_front();
        }
        bool dropped = false;
        {
            std::lock_guard<std::recursive_mutex> guard(lockB_);
            for (auto it = map_.begin(); it != map_.end(); ++it) {
                if (it->second.url == url) {
                    CloseRecordLocked(it);
                    dropped = true;
                    break;
                }
            }
        }
        if (dropped && !url.empty() && owner_) {
            owner_->Notify(PKRNotification(PKRNotifyReadAgain, url, 400));
        }
    }
}

void PKRFolderWatcher::OnFolderEvent(int descriptor) {
    std::u16string url;
    std::string nativePath;
    {
        std::lock_guard<std::recursive_mutex> guard(lockB_);
        auto key = descriptorOf_.find(descriptor);
        if (key == descriptorOf_.end()) {
            return;
        }
        // The values are copied out under the lock, as the record may be erased by another thread
        // once it is released.
        const WatchRecord& record = map_.at(key->second);
        url = record.url;
        nativePath = record.nativePath;
    }
    if (url.empty()) {
        return;
    }
    if (IsFolder(nativePath) && owner_) {
        std::lock_guard<std::recursive_mutex> guard(lockC_);
        queue_.emplace_back(PKRNotifyReadAgain, url, std::list<std::u16string>{}, 100);
    }
    // Every watched folder that has gone away leaves, and its parent is read again.
    std::lock_guard<std::recursive_mutex> guardA(lockA_);
    // The URLs are collected first because RemoveWatch erases from the map this loop walks.
    std::vector<std::u16string> vanished;
    {
        std::lock_guard<std::recursive_mutex> guardB(lockB_);
        for (const auto& [top, record] : map_) {
            if (!IsFolder(record.nativePath)) {
                vanished.push_back(record.url);
            }
        }
    }
    for (const std::u16string& gone : vanished) {
        std::u16string parent;
        if (owner_ && PKRMakeContentsUrl(gone.c_str(), parent) && !parent.empty()) {
            std::lock_guard<std::recursive_mutex> guardC(lockC_);
            queue_.emplace_back(PKRNotifyReadAgain, parent, std::list<std::u16string>{gone}, 0);
        }
        // Lock A is already held here and RemoveWatch takes it again, which works only because the
        // mutex is recursive.
        RemoveWatch(gone);
    }
}

void PKRFolderWatcher::WatchThread() {
    alignas(inotify_event) char buffer[16 * 1024];
    while (!stop_) {
        pollfd fds[2] = {{wakeEvent_, POLLIN, 0}, {inotify_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[0].revents & POLLIN) {
            uint64_t count = 0;
            // Reading sets the counter back to zero; otherwise poll would return at once on every
            // round.
            [[maybe_unused]] ssize_t got = ::read(wakeEvent_, &count, sizeof count);
            if (stop_) {
                return;
            }
            DropOldestWatches();
        }
        if (fds[1].revents & POLLIN) {
            std::vector<int> touched;
            // The descriptor does not block, so reading goes on until nothing is left. A hundred
            // events on one folder put its descriptor in the list once and lead to one
            // OnFolderEvent call.
            for (;;) {
                const ssize_t length = ::read(inotify_, buffer, sizeof buffer);
                if (length <= 0) {
                    break;
                }
                for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    if (!(event->mask & IN_IGNORED) &&
                        std::find(touched.begin(), touched.end(), event->wd) == touched.end()) {
                        touched.push_back(event->wd);
                    }
                    // Events vary in length: the name's bytes follow the fixed part, and len
                    // counts them.
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            }
            for (int descriptor : touched) {
                OnFolderEvent(descriptor);
            }
        }
    }
}

// True when the whole time passed, false as soon as stop_ is set; the predicate keeps a spurious
// wake-up from ending the sleep early.
bool PKRFolderWatcher::SleepUnlessStopped(int milliseconds) {
    std::unique_lock<std::mutex> guard(sleepLock_);
    return !stopped_.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return stop_ != 0; });
}

void PKRFolderWatcher::DeliveryThread() {
    while (!stop_) {
        if (!SleepUnlessStopped(500)) {
            return;
        }
        size_t before = 0;
        {
            std::lock_guard<std::recursive_mutex> guard(lockC_);
            before = queue_.size();
        }
        if (!SleepUnlessStopped(300)) {
            return;
        }
        std::lock_guard<std::recursive_mutex> guard(lockC_);
        // Only the count is compared. Any growth during the 300 ms starts the whole cycle again,
        // so a steady stream of events holds delivery back.
        if (queue_.size() != before) {
            continue; // still filling
        }
        // Records of one URL come together (a later one in front of the first of its URL), then
        // repeats of the same record go.
        std::list<PKRNotification> grouped;
        // For records A1, B1, A2 the list grows as A1, then A1 B1, then A2 A1 B1. A URL not seen
        // yet gives end(), so its record is appended.
        while (!queue_.empty()) {
            auto first = std::find_if(grouped.begin(), grouped.end(),
                                      [&](const PKRNotification& n) { return n.url == queue_.front().url; });
            grouped.splice(first, queue_, queue_.begin());
        }
        queue_ = std::move(grouped);
        for (auto it = queue_.begin(); it != queue_.end();) {
            auto next = std::next(it);
            // The iterator stays put after an erase, so a run of three equal records shrinks to
            // one. Records of one URL that differ in code, urls or param all stay.
            if (next != queue_.end() && SameRecord(*it, *next)) {
                queue_.erase(next);
            } else {
                it = next;
            }
        }
        if (!queue_.empty() && owner_ && !stop_) {
            PKRNotification front = std::move(queue_.front());
            queue_.pop_front();
            // The address is cut down to its root only on delivery, after grouping, so the
            // grouping above still worked with the full URLs.
            if (front.url.find(u"mcertv:///") != std::u16string::npos) {
                front.url = u"mcertv:///";
            }
            owner_->Notify(std::move(front));
        }
    }
}

} // namespace Velmora
