// The disk thumbnail cache: the item table, the job calls and the cache directory with its folder map.
#include "browser/PKRDiskCache.h"

#include "browser/PKRViewItem.h"
#include "sources/PKRPath.h"
#include "sources/PKRText.h"
#include "sources/PKRVolumeDate.h"

#include "Shell/Shell.h"
#include "os/File.h"
#include "os/Text.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace Velmora {

namespace {

constexpr char16_t kCacheMapName[] = u"PKRDIR.MAP";

// The POSIX form of a picker path, as TBaseU and os take it; empty when it cannot be had.
std::u16string DiskCacheNative(std::u16string_view path) {
    std::string native;
    return PKRToNativePath(path, native) ? Os::Utf8ToUtf16(native) : std::u16string();
}

// Folds case for comparison only, so that two spellings of a folder share one record; the stored
// key keeps its own spelling.
std::u16string LowerFolderKey(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& unit : out) {
        unit = Os::ToLowerUnit(unit);
    }
    return out;
}

} // namespace

// --- PKRCacheDirectory ---

PKRCacheDirectory::PKRCacheDirectory() {
    ResetMru();
}

PKRCacheDirectory::~PKRCacheDirectory() = default;

void PKRCacheDirectory::ResetMru() {
    // The lock is recursive because the public methods nest: GetCacheFileName calls FindFolder,
    // which calls MakeFolderKey, which calls GetVolumeKey. A plain mutex would deadlock on the
    // second step.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (std::u16string& key : mruKeys_) {
        // An empty key marks an unused entry, which FindFolder skips.
        key.clear();
    }
    mruNumbers_.fill(0);
    mruNext_ = 0;
}

// A null or empty argument leaves the present root in place. The returned pointer is into root_,
// so it lasts only until the root is set again.
const char16_t* PKRCacheDirectory::SetRoot(const char16_t* root) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (root == nullptr || *root == 0) {
        return nullptr;
    }
    root_ = root;
    if (root_.back() != u'\\' && root_.back() != u'/') {
        root_ += u'\\';
    }
    // The root lies in the user's private temporary folder (0700), which is how the suite hides its
    // files: the file system has no hidden attribute.
    PKRMakeFolders(root_.c_str());
    if (!map_) {
        map_ = std::make_unique<PKRMappedFile>();
    }
    const std::u16string mapPath = root_ + kCacheMapName;
    // Closing first lets the same map object move from one root to another.
    map_->Close();
    map_->Open(mapPath.c_str(), u"rw");
    return root_.c_str();
}

std::u16string PKRCacheDirectory::FolderOfNumber(uint32_t number) const {
    // Eight hex digits with leading zeros: folder 42 is named 0000002a.
    return PKRFormat(u"%s%c%08x", root_, u'\\', number);
}

bool PKRCacheDirectory::GetVolumeKey(const char16_t* path, std::u16string& out) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    out.clear();
    const char16_t first = path != nullptr ? Os::ToLowerUnit(path[0]) : 0;
    const bool lettered = first >= u'a' && first <= u'z';
    // The key is remembered per drive letter, with 'C' and 'c' both at index 2. A path that does
    // not start with a letter is looked up anew each time.
    if (lettered && !volumeKeys_[static_cast<size_t>(first - u'a')].empty()) {
        out = volumeKeys_[static_cast<size_t>(first - u'a')];
        return true;
    }
    if (PKRGetVolumeIdentifier(path, out) == 0 || out.empty()) {
        out.clear();
        return false;
    }
    // Only fixed drives keep their medium: a card or a disc may change under the same letter.
    const std::u16string rootPath = PKRFormat(u"%c:\\", first);
    if (lettered && GetDriveTypeW(rootPath.c_str()) == DRIVE_FIXED) {
        volumeKeys_[static_cast<size_t>(first - u'a')] = out;
    }
    return true;
}

// Putting the volume key in place of the drive letter ties the record to the medium: "C:\Photos"
// becomes the key followed by "\Photos". On failure `out` is empty.
bool PKRCacheDirectory::MakeFolderKey(std::u16string& out, const char16_t* folder) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    out.clear();
    const std::u16string_view path = PKRView(folder);
    if (path.size() >= 5 && PKREqualNoCase(path.substr(0, 5), u"VF://")) {
        out = path;
    } else {
        std::u16string volume;
        if (!GetVolumeKey(folder, volume)) {
            return false;
        }
        out = volume;
        if (path.size() > 2) {
            out += path.substr(2);
        }
    }
    // The record's field holds 160 units with its terminating zero; a longer key could not be told
    // from another with the same first 160 units, so such a folder gets no record and no cache.
    if (out.size() >= kKeyUnits) {
        out.clear();
        return false;
    }
    return true;
}

// Tries the small table, then the map file, then adds a record if asked. A folder for which no key
// can be made falls through to the last step, giving -1 with `create` and 0 without.
int64_t PKRCacheDirectory::FindFolder(const char16_t* folder, bool create) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::u16string key;
    if (MakeFolderKey(key, folder)) {
        const std::u16string lowered = LowerFolderKey(key);
        for (int i = 0; i < kMruSize; ++i) {
            if (!mruKeys_[static_cast<size_t>(i)].empty() &&
                LowerFolderKey(mruKeys_[static_cast<size_t>(i)]) == lowered) {
                return mruNumbers_[static_cast<size_t>(i)];
            }
        }
        if (map_) {
            map_->SetPosition(0);
            uint8_t record[kRecordSize];
            // A short read ends the scan, so an incomplete record at the end of the file is passed
            // over.
            while (map_->Read(kRecordSize, record) == static_cast<int64_t>(kRecordSize)) {
                std::u16string stored;
                for (size_t unit = 0; unit < kKeyUnits; ++unit) {
                    // Units are stored low byte first: the bytes 41 and 00 hex give 'A'. The 160
                    // units fill bytes 0 to 319, which puts the number at offset 320.
                    const char16_t c = static_cast<char16_t>(record[2 * unit] | (record[2 * unit + 1] << 8));
                    if (c == 0) {
                        break;
                    }
                    stored += c;
                }
                if (LowerFolderKey(stored) != lowered) {
                    continue;
                }
                uint32_t number = 0;
                std::memcpy(&number, record + 320, 4);
                if (number == 0) {
                    continue; // numbers start at 1: a damaged record names no folder
                }
                mruKeys_[static_cast<size_t>(mruNext_)] = key;
                mruNumbers_[static_cast<size_t>(mruNext_)] = number;
                // Entries are overwritten in turn, 7 being followed by 0, and a hit in the table
                // does not renew its entry. Only a map hit adds one, so a folder just added enters
                // at its next lookup.
                mruNext_ = (mruNext_ + 1) % kMruSize;
                const std::u16string cacheFolder = FolderOfNumber(number);
                // The record may outlast its folder, for instance after someone empties the cache,
                // so the folder is made again under the same number.
                if (!PKRDirectoryExists(cacheFolder.c_str())) {
                    PKRMakeFolders(cacheFolder.c_str());
                }
                return number;
            }
        }
    }
    return create ? AddFolder(folder) : 0;
}

// Does not look for an existing record, so callers who want no duplicates go through FindFolder
// with `create`.
int64_t PKRCacheDirectory::AddFolder(const char16_t* folder) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::u16string key;
    if (!map_ || root_.empty() || !MakeFolderKey(key, folder)) {
        return -1;
    }
    uint8_t record[kRecordSize] = {};
    for (size_t unit = 0; unit < key.size(); ++unit) {
        record[2 * unit] = static_cast<uint8_t>(key[unit] & 0xFF);
        record[2 * unit + 1] = static_cast<uint8_t>(key[unit] >> 8);
    }
    // The number is chosen by looking at the folders on disk, so it stays free until the folder is
    // made below. If the write fails, no folder is left behind.
    const uint32_t number = NextFreeFolderNumber();
    std::memcpy(record + 320, &number, 4);
    // One write of the whole record at the end of the last whole one: a cut record left by damage
    // would end every later scan before the new record.
    const int64_t size = map_->GetSize();
    // Rounds down to whole records: a size of 700 gives 2 * 324 = 648, so the 52 stray bytes are
    // overwritten.
    const int64_t end =
        size > 0 ? size / static_cast<int64_t>(kRecordSize) * static_cast<int64_t>(kRecordSize) : 0;
    map_->SetPosition(end);
    if (map_->Write(kRecordSize, record) < 0) {
        return -1;
    }
    PKRMakeFolders(FolderOfNumber(number).c_str());
    return number;
}

uint32_t PKRCacheDirectory::NextFreeFolderNumber() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Starts at 1 because FindFolder uses 0 for "not found". Each try checks the disk, so the cost
    // grows with the number of folders in use.
    for (uint32_t n = 1; n < 0xFFFFFFFFu; ++n) {
        if (!PKRDirectoryExists(FolderOfNumber(n).c_str())) {
            return n;
        }
    }
    return 0xFFFFFFFFu;
}

int PKRCacheDirectory::GetCacheFileName(std::u16string& out, const char16_t* source, bool create) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::u16string folder;
    std::u16string name;
    PKRGetFolderOfPath(folder, source);
    PKRGetFileName(name, source);
    if (root_.empty() || name.empty()) {
        return 0;
    }
    const int64_t number = FindFolder(folder.c_str(), create);
    // Covers both failures of FindFolder, 0 for not found and -1 for not added.
    if (number <= 0) {
        return 0;
    }
    // The source's full name is kept, extension included, so "a.jpg" and "a.png" get separate
    // files; in folder 42 the first is 0000002a\a.jpg.pkr.
    std::u16string path =
        PKRFormat(u"%s%c%08x%c%s.pkr", root_, u'\\', static_cast<uint32_t>(number), u'\\', name);
    if (create) {
        out = std::move(path);
        return 1;
    }
    if (!PKRIsFile(path.c_str())) {
        return 0;
    }
    // Valid while its modification time is the source's (set after writing); the file system keeps
    // no creation time to compare as well.
    Os::FileInfo cacheInfo;
    Os::FileInfo sourceInfo;
    const std::u16string nativeCache = DiskCacheNative(path);
    // Failing to read either file's details counts as stale too, so a cache file whose source has
    // gone is deleted here.
    if (Os::GetFileInfo(nativeCache, cacheInfo) != 0 ||
        Os::GetFileInfo(DiskCacheNative(PKRView(source)), sourceInfo) != 0 ||
        cacheInfo.modifiedSeconds != sourceInfo.modifiedSeconds) {
        Os::DeleteFile(nativeCache);
        return 0;
    }
    out = std::move(path);
    return 1;
}

int PKRCacheDirectory::HasCacheFile(const char16_t* source) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::u16string name;
    // Uses the full validity check, so merely asking can delete a stale cache file.
    return !root_.empty() && GetCacheFileName(name, source, false) != 0 ? 1 : 0;
}

int PKRCacheDirectory::RemoveCacheFile(const char16_t* source) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::u16string name;
    // A stale file is already deleted by GetCacheFileName, and the result is then 0.
    return GetCacheFileName(name, source, false) != 0 && Os::DeleteFile(DiskCacheNative(name)) == 0 ? 1 : 0;
}

// --- PKRDiskCache ---

std::u16string PKRDiskCache::DefaultRoot() {
    std::u16string root;
    PKRMakeHiddenSubfolder(root, u"PKR-DataCache");
    return root;
}

PKRDiskCache* PKRDiskCache::GetInstance() {
    // Made on first use and deleted when the library unloads.
    static PKRDiskCache instance(DefaultRoot().c_str());
    return &instance;
}

PKRDiskCache::PKRDiskCache(const char16_t* root) {
    // If no root could be had, root_ stays empty and GetCacheFileName answers 0, so the cache
    // simply finds nothing.
    directory_.SetRoot(root);
}

PKRDiskCache::~PKRDiskCache() {
    // The worker stops first so that no job is running while the items are let go.
    worker_.Shutdown();
    std::vector<PKRViewItem*> items;
    {
        std::lock_guard<std::mutex> guard(tableLock_);
        // The table is emptied under the lock but the items are released outside it, because an
        // item's end may call back into the cache.
        items.swap(items_);
    }
    for (auto at = items.rbegin(); at != items.rend(); ++at) {
        if (*at != nullptr) {
            (*at)->SetCacheIndex(-1);
            (*at)->Release();
        }
    }
}

// Takes its own reference, which UnregisterItem or the destructor gives back. The index is the
// position at the end of the table.
int PKRDiskCache::RegisterItem(PKRViewItem* item) {
    if (item == nullptr) {
        return -1;
    }
    item->AddRef();
    std::lock_guard<std::mutex> guard(tableLock_);
    items_.push_back(item);
    ++registered_;
    const int index = static_cast<int>(items_.size() - 1);
    item->SetCacheIndex(index);
    return index;
}

void PKRDiskCache::UnregisterItem(int index) {
    PKRViewItem* item = nullptr;
    {
        std::lock_guard<std::mutex> guard(tableLock_);
        if (index < 0 || static_cast<size_t>(index) >= items_.size() ||
            items_[static_cast<size_t>(index)] == nullptr) {
            return;
        }
        item = items_[static_cast<size_t>(index)];
        // The slot is emptied rather than erased, which keeps the other items' indexes valid. A
        // second call for the same index finds null and returns, so the reference is dropped once.
        items_[static_cast<size_t>(index)] = nullptr;
        --registered_;
    }
    // Released outside the lock: this may be the last reference, and the item's end may reach the
    // cache again.
    item->Release();
}

PKRViewItem* PKRDiskCache::GetItem(int index) {
    std::lock_guard<std::mutex> guard(tableLock_);
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) {
        return nullptr;
    }
    PKRViewItem* item = items_[static_cast<size_t>(index)];
    if (item != nullptr) {
        // The reference must be taken under the lock; otherwise another thread could unregister
        // the item and drop its last reference before the caller has one.
        item->AddRef();
    }
    return item;
}

bool PKRDiskCache::HoldsItem(int index, const PKRViewItem* item) {
    std::lock_guard<std::mutex> guard(tableLock_);
    // The null test keeps a null `item` from matching an emptied slot.
    return index >= 0 && static_cast<size_t>(index) < items_.size() &&
           items_[static_cast<size_t>(index)] == item && item != nullptr;
}

size_t PKRDiskCache::RegisteredCount() {
    std::lock_guard<std::mutex> guard(tableLock_);
    // The table's size would be too large here, as it still counts emptied slots.
    return registered_;
}

int PKRDiskCache::DrawItem(int index, TImage* target, const RECT& cell, RECT* drawn, int reserved, int fill) {
    // The reference keeps the item alive while it draws, without holding the table lock. An empty
    // cell draws nothing and leaves `drawn` untouched.
    if (PKRViewItem* item = GetItem(index)) {
        if (cell.right > cell.left && cell.bottom > cell.top) {
            item->DrawToImage(target, cell, drawn, reserved, fill);
        }
        item->Release();
    }
    return drawCounter_;
}

void PKRDiskCache::QueueMakeThumbnail(int index) {
    if (PKRViewItem* item = GetItem(index)) {
        worker_.PushRequest(item);
        item->Release();
    }
}

void PKRDiskCache::QueueMakeLargeImage(int index) {
    if (PKRViewItem* item = GetItem(index)) {
        // Goes to the front of the queue, ahead of waiting requests, unlike QueueMakeThumbnail.
        worker_.PushRequestFront(item);
        item->Release();
    }
}

void PKRDiskCache::QueueWriteDiskCache(int index) {
    if (PKRViewItem* item = GetItem(index)) {
        worker_.PushCacheWrite(item);
        item->Release();
    }
}

void PKRDiskCache::CancelItemJobs(int index) {
    PKRViewItem* item = GetItem(index);
    worker_.CancelJobsOf(item);
    if (item != nullptr) {
        item->Release();
    }
}

void PKRDiskCache::PrioritizeItem(int index) {
    if (PKRViewItem* item = GetItem(index)) {
        worker_.MoveJobsToFront(item, true);
        item->Release();
    }
}

bool PKRDiskCache::WaitIdle(uint32_t milliseconds) {
    if (!IsBusy()) {
        return true;
    }
    // One sleep for the full time, with no early wake: work that ends after 5 of 500 milliseconds
    // still costs the caller 500.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return !IsBusy();
}

} // namespace Velmora
