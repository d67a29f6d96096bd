// The disk thumbnail cache: PKRDiskCache, the process's owner of every thumbnail item (a stable index
// each) and of the worker that runs their jobs, and PKRCacheDirectory, which maps each source folder
// to a numbered cache folder through the map file "PKRDIR.MAP" (324-byte records: a 320-byte UTF-16
// folder key, zero-filled, and a 32-bit folder number) and names the cache file of a source file.
#pragma once

#include "browser/PKRCacheWorker.h"
#include "controls/PKRUtilities.h"

#include "os/Win32Records.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TImage;

namespace Velmora {

class PKRViewItem;

class PKRCacheDirectory {
public:
    static constexpr size_t kKeyUnits = 160; // a key this long or longer has no record
    static constexpr size_t kRecordSize = 324;
    static constexpr int kMruSize = 8;

    PKRCacheDirectory();
    PKRCacheDirectory(const PKRCacheDirectory&) = delete;
    PKRCacheDirectory& operator=(const PKRCacheDirectory&) = delete;
    virtual ~PKRCacheDirectory();

    // Makes the folder and opens (or creates) its "PKRDIR.MAP"; the stored root (ending with '\'), or
    // null for an empty path.
    const char16_t* SetRoot(const char16_t* root);
    const char16_t* GetRoot() const { return root_.empty() ? nullptr : root_.c_str(); }
    // The cache file of `source`: "<root>\%08x\<name>.pkr". With `create` the folder and its record
    // are made when needed and the file need not exist; without, the file must exist with the
    // source's modification time (a stale one is deleted). 1 with `out` set, else 0.
    int GetCacheFileName(std::u16string& out, const char16_t* source, bool create);
    int HasCacheFile(const char16_t* source);
    int RemoveCacheFile(const char16_t* source);
    // The folder's number: 0 when not found, -1 when no key can be made while adding.
    int64_t FindFolder(const char16_t* folder, bool create);
    int64_t AddFolder(const char16_t* folder);
    uint32_t NextFreeFolderNumber();
    // The key of a folder ("VF://..." itself, else the volume key and the path from its third
    // character); false when the volume has no identifier or the key reaches kKeyUnits.
    bool MakeFolderKey(std::u16string& out, const char16_t* folder);
    bool GetVolumeKey(const char16_t* path, std::u16string& out);
    void ResetMru();

    // The most-recently-used table: entry `index` (0-7) and the entry the next hit overwrites.
    const std::u16string& MruKey(int index) const { return mruKeys_[static_cast<size_t>(index)]; }
    uint32_t MruNumber(int index) const { return mruNumbers_[static_cast<size_t>(index)]; }
    int MruNext() const { return mruNext_; }

private:
    std::u16string FolderOfNumber(uint32_t number) const;

    std::recursive_mutex lock_;
    std::array<std::u16string, kMruSize> mruKeys_;
    std::array<uint32_t, kMruSize> mruNumbers_{};
    int mruNext_ = 0;
    std::array<std::u16string, 26> volumeKeys_;
    std::u16string root_;
    std::unique_ptr<PKRMappedFile> map_;
};

// One per process (GetInstance), or made by a test over a root of its own. Registration, lookups and
// the job calls are for any thread (the item table has its own lock); a job call for an index out of
// range or an unregistered entry does nothing.
class PKRDiskCache {
public:
    // "<temp>\PKR\PKR-DataCache\" in the user's private temporary folder.
    static PKRDiskCache* GetInstance();
    static std::u16string DefaultRoot();

    explicit PKRDiskCache(const char16_t* root);
    PKRDiskCache(const PKRDiskCache&) = delete;
    PKRDiskCache& operator=(const PKRDiskCache&) = delete;
    // Shuts the worker down, then drops every item still held, from the last index to the first.
    virtual ~PKRDiskCache();

    // Appends the item with one reference and gives it its index; -1 for a null item.
    int RegisterItem(PKRViewItem* item);
    void UnregisterItem(int index);
    // The item at `index` with a reference the caller releases, or null.
    PKRViewItem* GetItem(int index);
    bool HoldsItem(int index, const PKRViewItem* item);
    int DrawItem(int index, TImage* target, const RECT& cell, RECT* drawn, int reserved, int fill);
    void QueueMakeThumbnail(int index);
    void QueueMakeLargeImage(int index);
    void QueueWriteDiskCache(int index);
    void CancelItemJobs(int index);
    void PrioritizeItem(int index);
    void CancelAll() { worker_.CancelAll(); }
    bool IsBusy() const { return worker_.IsBusy(); }
    // True when not busy, at once or after `milliseconds`.
    bool WaitIdle(uint32_t milliseconds);
    size_t RegisteredCount();

    PKRCacheWorker& Worker() { return worker_; }
    PKRCacheDirectory& Directory() { return directory_; }

private:
    mutable std::mutex tableLock_;
    std::vector<PKRViewItem*> items_;
    size_t registered_ = 0;
    int drawCounter_ = 0;
    PKRCacheDirectory directory_;
    PKRCacheWorker worker_; // last: its thread ends before the table and the directory go
};

} // namespace Velmora
