// Keeps a source's folders current: watches them for changes (inotify) and hands the source few, slow
// notifications, so that a burst of file activity reaches the views as one refresh.
#pragma once

#include "sources/PKRNotification.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace Velmora {

class PKRContentsSource;

// The change filter the sources pass: file and folder names, attributes, size and last write.
constexpr uint32_t PKRWatchAllChanges = 31;

// Owns two threads: the watch thread (reads the change events) and the delivery thread (hands the
// queued records to the owner's Notify, one per cycle of 800 ms once the queue has been still for
// 300 ms, duplicates removed). Both stop cooperatively on destruction; neither blocks without a way to
// wake it. AddWatch and RemoveWatch may be called from any thread.
class PKRFolderWatcher {
public:
    // At most this many watches are kept; the least recently added is dropped (code 3, value 400).
    static constexpr size_t MaxWatches = 62;

    explicit PKRFolderWatcher(PKRContentsSource* owner);
    PKRFolderWatcher(const PKRFolderWatcher&) = delete;
    PKRFolderWatcher& operator=(const PKRFolderWatcher&) = delete;
    virtual ~PKRFolderWatcher();

    // Watches `path` (the picker's path form) under `url`; a URL already watched moves to the back of
    // the use order and keeps its watch. 0 for an empty URL or path or a folder that cannot be watched.
    virtual int AddWatch(const std::u16string& url, const std::u16string& path, int subtree, uint32_t filter);
    // Nonzero when a watch was removed.
    virtual int RemoveWatch(const std::u16string& url);

    // The number of watches held (for the owner's tests and diagnostics).
    size_t WatchCount();

private:
    struct WatchRecord {
        std::u16string url;
        std::u16string path;
        std::string nativePath;
        int subtree = 0;
        uint32_t filter = 0;
        std::list<int> descriptors; // the folder's own first, then its sub-folders' for a sub-tree watch
    };

    void WatchThread();
    void DeliveryThread();
    void DropOldestWatches();
    void OnFolderEvent(int descriptor);
    // Removes the record and its inotify watches (lock B held).
    void CloseRecordLocked(std::map<int, WatchRecord>::iterator it);
    void Wake();
    bool SleepUnlessStopped(int milliseconds);

    PKRContentsSource* owner_;
    std::atomic<uint32_t> stop_{0};
    int inotify_ = -1;
    int wakeEvent_ = -1; // eventfd

    std::recursive_mutex lockA_; // the watched URLs
    std::list<std::u16string> watchedUrls_;

    std::recursive_mutex lockB_;      // the watch map
    std::map<int, WatchRecord> map_;  // the folder's own descriptor -> record
    std::map<int, int> descriptorOf_; // every descriptor (sub-folders too) -> the record's key

    std::recursive_mutex lockC_; // the notification queue
    std::list<PKRNotification> queue_;

    std::mutex sleepLock_;
    std::condition_variable stopped_;

    std::thread watchThread_;
    std::thread deliveryThread_;
};

} // namespace Velmora
