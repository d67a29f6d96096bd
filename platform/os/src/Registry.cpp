// The registry store over hive files, and open keys on it.
#include "os/Registry.h"

#include "FileLock.h"
#include "RegistryTree.h"
#include "os/RegistryHiveFile.h"
#include "os/Text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Velmora::Os {
namespace {

// Keeps a registry hive as a text file with a parsed copy in memory, and offers it through keys
// that hold just a store and a path. Reads compare the file's stamp with the cached one and parse
// again only when the bytes differ. Changes take the store's mutex, then the hive's lock file,
// read the newest text, edit the tree and replace the file as a whole. A batch holds both locks
// from its start to its end, so its changes share one read and one write.
std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// An empty HOME counts as unset; then the user database is asked, and "/" is the last resort.
std::string HomeFolder() {
    std::string home = EnvironmentValue("HOME");
    if (!home.empty()) {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string("/");
}

// What identifies one version of the hive file on disk.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    // Two stamps of a missing file are equal, so an absent hive is not read again at every use.
    bool operator==(const FileStamp& other) const {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileStamp StampOf(const struct stat& info) {
    // The values are placed by position and must follow the order of the fields in FileStamp.
    return FileStamp{true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// Appends to `out` and leaves what it got so far there on an error, so callers must discard the
// text when this fails.
bool ReadAll(int fd, std::string& out) {
    char buffer[16384];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        out.append(buffer, static_cast<size_t>(got));
    }
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // A write may take fewer bytes than asked: if 4096 of 10000 are taken, the next call
        // starts at byte 4096 with 5904 left.
        ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // No progress counts as failure, since going on could loop for ever.
        if (put <= 0) {
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

// Reads the hive file's bytes: a missing file is empty; false when it exists and cannot be read.
bool ReadHiveText(const std::string& path, std::string& text, FileStamp& stamp) {
    text.clear();
    stamp = FileStamp();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file or folder on the way is an empty hive, not an error; its stamp stays at
        // "does not exist".
        return errno == ENOENT || errno == ENOTDIR;
    }
    struct stat info {};
    // The stamp is taken before the bytes are read. If the file changes during the read, the
    // stored stamp is the older one and the next comparison can notice it.
    bool read = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ReadAll(fd, text);
    close(fd);
    if (read) {
        stamp = StampOf(info);
    }
    return read;
}

// File times are coarse (a kernel tick), so a file changed in place within the last moments can keep
// its stamp: such a file is read again and compared.
bool IsRecent(const FileStamp& stamp) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // A file modified at second 100 is recent at 102 but no longer at 103. A modification time in
    // the future also counts as recent, which costs only another read.
    return stamp.exists && now.tv_sec - stamp.modified.tv_sec < 3;
}

// Writes `text` to a new file beside `path` and renames it over `path`: all or nothing.
bool ReplaceFile(const std::string& path, const std::string& text) {
    // The new file must lie in the same folder, because a rename cannot cross file systems;
    // mkostemp replaces the X's in place.
    std::string temporary = path + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The data is forced to disk before the rename, so that a crash does not leave the hive's name
    // on a file whose contents were never written.
    bool written = fchmod(fd, 0600) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    // The close stands first so that it runs after a failed write too; its own error also counts
    // as a failed write.
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        // The old hive is still in place here; only the temporary file has to go.
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // A bare file name lies in the current folder, hence ".".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

// VELMORA_REGISTRY_DIR moves both hives: with "/tmp/r" they are "/tmp/r/user.reg" and
// "/tmp/r/machine.reg". Without it the machine hive has a fixed place, and only the user hive
// follows XDG_CONFIG_HOME or the home folder. Empty variables count as unset.
std::string RegistryHivePath(RegistryHive hive) {
    const char* file = hive == RegistryHive::CurrentUser ? "/user.reg" : "/machine.reg";
    std::string folder = EnvironmentValue("VELMORA_REGISTRY_DIR");
    if (!folder.empty()) {
        return folder + file;
    }
    if (hive == RegistryHive::LocalMachine) {
        return std::string("/etc/velmora/registry") + file;
    }
    std::string config = EnvironmentValue("XDG_CONFIG_HOME");
    if (config.empty()) {
        config = HomeFolder() + "/.config";
    }
    return config + "/velmora/registry" + file;
}

struct RegistryStore::State {
    std::string path;
    bool writable = false;
    // Recursive: a batch holds it from its start to its end, across the changes made in it.
    std::recursive_mutex mutex;
    // True only while `root` stands for a file that was read or written successfully; false makes
    // the next use read and parse again.
    bool loaded = false;
    // The bytes that `root` was parsed from or last saved as, kept to tell whether a new parse is
    // needed.
    std::string text;
    RegistryHiveKey root;
    FileStamp stamp;
    // The open batch (see RegistryBatch): its depth, the hive's lock it holds, whether the hive was
    // locked and read at its start, and whether a change in it is still to be written.
    int batchDepth = 0;
    // Held as a member because it must outlast BeginBatch; a single change uses a local lock
    // instead.
    FileLock batchLock;
    bool batchReady = false;
    bool batchDirty = false;

    // Reads the file and parses it when its bytes differ from the cached ones. An unreadable hive
    // reads as empty (and writes refuse to replace it). Caller holds `mutex`.
    bool Load() {
        std::string newText;
        FileStamp newStamp;
        bool read = ReadHiveText(path, newText, newStamp);
        if (!read) {
            // A failed read may have left part of the file here, which must not be parsed as a
            // hive.
            newText.clear();
        }
        // `loaded` has to be tested as well: after a failed Save the tree holds edits that the
        // file lacks, and equal bytes alone would keep them alive.
        if (!loaded || newText != text) {
            root = ParseRegistryHive(newText);
            text = std::move(newText);
        }
        stamp = newStamp;
        loaded = read;
        return read;
    }

    // Brings the cached tree up to the file on disk; in a batch the cached tree is the newest. Caller
    // holds `mutex`.
    void Refresh() {
        // Reading the file here would throw away the batch's changes that are not written yet.
        if (batchDepth > 0) {
            return;
        }
        struct stat info {};
        FileStamp now = stat(path.c_str(), &info) == 0 ? StampOf(info) : FileStamp();
        // All three conditions must hold to trust the cache; after a failed read `loaded` is
        // false, so each use tries the file again.
        if (loaded && now == stamp && !IsRecent(now)) {
            return;
        }
        Load();
    }

    // Replaces the file with the cached tree. Caller holds `mutex` and the hive's lock.
    bool Save() {
        std::string newText = WriteRegistryHive(root);
        if (!ReplaceFile(path, newText)) {
            // The tree now differs from the file, so it is marked for a new parse and the unsaved
            // edits are dropped at the next load.
            loaded = false;
            return false;
        }
        // Remembering the written bytes lets the next Load see that they match and keep the tree
        // without parsing it.
        text = std::move(newText);
        struct stat info {};
        stamp = stat(path.c_str(), &info) == 0 ? StampOf(info) : FileStamp();
        return true;
    }

    using Edit = std::function<RegistryStatus(RegistryHiveKey&, bool& changed)>;

    // Runs `edit` on the newest hive under the hive's lock and saves the result when it changed (in a
    // batch, when the batch ends).
    RegistryStatus Change(const Edit& edit) {
        if (!writable) {
            return RegistryStatus::AccessDenied;
        }
        std::lock_guard<std::recursive_mutex> guard(mutex);
        if (batchDepth > 0) {
            // The batch could not lock or read the hive at its start, so each change in it fails
            // rather than editing a stale tree.
            if (!batchReady) {
                return RegistryStatus::IoError;
            }
            bool changed = false;
            RegistryStatus status = edit(root, changed);
            // Changes add up: a later edit that fails or changes nothing does not cancel the write
            // owed for an earlier one.
            batchDirty = batchDirty || changed;
            return status;
        }
        FileLock lock;
        // The folder must exist before the lock file can be made in it. The lock is a separate
        // file because Save puts a new file in the hive's place, and a lock on the old one would
        // no longer keep others out.
        if (!MakeFolders(FolderOf(path)) || !lock.Open(path + ".lock") || !lock.LockExclusive()) {
            return RegistryStatus::IoError;
        }
        // Read under the lock, so that the edit builds on what other processes wrote last. A hive
        // that cannot be read is not replaced, as that would lose its contents.
        if (!Load()) {
            return RegistryStatus::IoError;
        }
        bool changed = false;
        RegistryStatus status = edit(root, changed);
        if (status != RegistryStatus::Success || !changed) {
            return status;
        }
        return Save() ? RegistryStatus::Success : RegistryStatus::IoError;
    }

    // Leaves `mutex` locked until EndBatch, so both must run on the same thread. Other threads
    // wait meanwhile, even to read; the batch's own calls get in because the mutex is recursive.
    void BeginBatch() {
        mutex.lock();
        // An inner batch only raises the depth; the outermost one does the locking, reading and
        // saving.
        if (batchDepth++ > 0) {
            return;
        }
        batchDirty = false;
        // Each step needs the one before it. A failure does not undo the batch: it stays open,
        // with `batchReady` false, and still has to be ended.
        batchReady = writable && MakeFolders(FolderOf(path)) && batchLock.Open(path + ".lock") &&
                     batchLock.LockExclusive() && Load();
    }

    // The save must come before the hive's lock is dropped, and `mutex` is let go last. An inner
    // batch returns Success without writing, so only the outermost result tells whether the
    // changes reached the file.
    RegistryStatus EndBatch() {
        RegistryStatus status = RegistryStatus::Success;
        if (--batchDepth == 0) {
            if (batchDirty && !Save()) {
                // What the batch changed is not kept: the next use reads the file again.
                status = RegistryStatus::IoError;
            }
            batchDirty = false;
            batchReady = false;
            batchLock.Close();
        }
        mutex.unlock();
        return status;
    }

    // Runs `read` on the up-to-date cached tree.
    template <class Reader> RegistryStatus Read(const Reader& read) {
        // Held while `read` runs, so results must be copied out; a pointer into the tree may
        // dangle once this returns.
        std::lock_guard<std::recursive_mutex> guard(mutex);
        Refresh();
        return read(static_cast<const RegistryHiveKey&>(root));
    }
};

RegistryStore::RegistryStore(std::string hivePath, Access access) : state_(std::make_unique<State>()) {
    state_->path = std::move(hivePath);
    state_->writable = access == Access::ReadWrite;
}

RegistryStore::~RegistryStore() = default;

// Stores are kept by path, and the path is worked out anew at each call, so a changed environment
// leads to another store. The two hives have different file names and thus never share a store.
// Only the user hive is opened for writing.
RegistryStore& RegistryStore::ForHive(RegistryHive hive) {
    static std::mutex mutex;
    // Never destroyed, so references stay valid during the process's exit as well.
    static auto* stores = new std::map<std::string, std::unique_ptr<RegistryStore>>();
    std::string path = RegistryHivePath(hive);
    std::lock_guard<std::mutex> guard(mutex);
    // The map owns the stores by pointer, so adding an entry does not move those already handed
    // out.
    std::unique_ptr<RegistryStore>& store = (*stores)[path];
    if (!store) {
        Access access = hive == RegistryHive::CurrentUser ? Access::ReadWrite : Access::ReadOnly;
        store = std::make_unique<RegistryStore>(path, access);
    }
    return *store;
}

const std::string& RegistryStore::HivePath() const {
    return state_->path;
}

bool RegistryStore::IsWritable() const {
    return state_->writable;
}

bool RegistryStore::KeyExists(std::u16string_view keyPath) const {
    std::vector<std::u16string_view> path = SplitKeyPath(keyPath);
    return state_->Read([&](const RegistryHiveKey& root) {
        return FindKey(root, path) ? RegistryStatus::Success : RegistryStatus::NotFound;
    }) == RegistryStatus::Success;
}

RegistryStatus RegistryStore::CreateKey(std::u16string_view keyPath) {
    std::vector<std::u16string_view> path = SplitKeyPath(keyPath);
    // All parts are checked before anything is added, so a bad name at the end leaves no half-made
    // path.
    for (std::u16string_view part : path) {
        if (!IsValidRegistryKeyName(part)) {
            return RegistryStatus::InvalidName;
        }
    }
    if (path.empty()) {
        return RegistryStatus::InvalidName;
    }
    // An existing key needs neither the hive's lock nor write access, so this succeeds on a
    // read-only store too.
    if (KeyExists(keyPath)) {
        return RegistryStatus::Success;
    }
    return state_->Change([&](RegistryHiveKey& root, bool& changed) {
        RegistryHiveKey* key = &root;
        for (std::u16string_view part : path) {
            // For "A\B\C" where only A exists, B sets `changed`; this must be asked before the
            // next line adds the key.
            changed = changed || FindSubKey(*key, part) == nullptr;
            key = &FindOrAddSubKey(*key, part);
        }
        return RegistryStatus::Success;
    });
}

RegistryStatus RegistryStore::QueryValue(std::u16string_view keyPath, std::u16string_view name,
                                         RegistryValue& value) const {
    std::vector<std::u16string_view> path = SplitKeyPath(keyPath);
    return state_->Read([&](const RegistryHiveKey& root) {
        const RegistryHiveKey* key = FindKey(root, path);
        if (!key) {
            return RegistryStatus::NotFound;
        }
        for (const RegistryValue& candidate : key->values) {
            // Names match without regard to case, and the value found carries the name as it was
            // stored.
            if (CompareNoCase(candidate.name, name) == 0) {
                value = candidate;
                return RegistryStatus::Success;
            }
        }
        return RegistryStatus::NotFound;
    });
}

RegistryStatus RegistryStore::SetValue(std::u16string_view keyPath, std::u16string_view name, uint32_t kind,
                                       const void* data, size_t sizeBytes) {
    std::vector<std::u16string_view> path = SplitKeyPath(keyPath);
    // The root itself takes no values, and a missing key is reported as NotFound rather than
    // created.
    if (path.empty() || !IsValidRegistryValueName(name)) {
        return RegistryStatus::InvalidName;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Null data gives an empty value whatever `sizeBytes` says.
    std::vector<uint8_t> copy(bytes, bytes + (bytes ? sizeBytes : 0));
    return state_->Change([&](RegistryHiveKey& root, bool& changed) {
        RegistryHiveKey* key = FindKey(root, path);
        if (!key) {
            return RegistryStatus::NotFound;
        }
        // A value set to what it holds leaves the hive's file as it is (a plug-in registers itself at
        // every start).
        const RegistryValue* there = FindValue(*key, name);
        if (there != nullptr && there->kind == kind && there->data == copy) {
            return RegistryStatus::Success;
        }
        // Moving the bytes is possible because Change runs an edit at most once, and the
        // comparison above is already done.
        PutValue(*key, name, kind, std::move(copy));
        changed = true;
        return RegistryStatus::Success;
    });
}

RegistryStatus RegistryStore::ListSubKeys(std::u16string_view keyPath,
                                          std::vector<std::u16string>& names) const {
    // Cleared first, so a missing key leaves an empty list and not the caller's old names.
    names.clear();
    std::vector<std::u16string_view> path = SplitKeyPath(keyPath);
    return state_->Read([&](const RegistryHiveKey& root) {
        const RegistryHiveKey* key = FindKey(root, path);
        if (!key) {
            return RegistryStatus::NotFound;
        }
        for (const RegistryHiveKey& sub : key->subKeys) {
            names.push_back(sub.name);
        }
        return RegistryStatus::Success;
    });
}

RegistryStatus RegistryStore::ListValues(std::u16string_view keyPath,
                                         std::vector<RegistryValue>& values) const {
    values.clear();
    std::vector<std::u16string_view> path = SplitKeyPath(keyPath);
    return state_->Read([&](const RegistryHiveKey& root) {
        const RegistryHiveKey* key = FindKey(root, path);
        if (!key) {
            return RegistryStatus::NotFound;
        }
        values = key->values;
        return RegistryStatus::Success;
    });
}

RegistryStatus RegistryStore::DeleteValue(std::u16string_view keyPath, std::u16string_view name) {
    std::vector<std::u16string_view> path = SplitKeyPath(keyPath);
    return state_->Change([&](RegistryHiveKey& root, bool& changed) {
        RegistryHiveKey* key = FindKey(root, path);
        RegistryValue* value = key ? FindValue(*key, name) : nullptr;
        if (!value) {
            return RegistryStatus::NotFound;
        }
        // `value` points into this vector, so the subtraction gives its index: 2 for the third
        // value.
        key->values.erase(key->values.begin() + (value - key->values.data()));
        changed = true;
        return RegistryStatus::Success;
    });
}

namespace {

// Finds the parent through all parts but the last, since a key is removed from its parent's list.
// For "A\B\C" the parent is "A\B"; a one-part path looks in the root. The root itself cannot be
// removed.
RegistryStatus RemoveKey(RegistryHiveKey& root, const std::vector<std::u16string_view>& path, bool wholeTree,
                         bool& changed) {
    if (path.empty()) {
        return RegistryStatus::InvalidName;
    }
    RegistryHiveKey* parent = FindKey(root, std::vector<std::u16string_view>(path.begin(), path.end() - 1));
    RegistryHiveKey* key = parent ? FindSubKey(*parent, path.back()) : nullptr;
    if (!key) {
        return RegistryStatus::NotFound;
    }
    // Keys hold their sub-keys by value, so erasing one takes everything below it; without
    // `wholeTree` that is refused.
    if (!wholeTree && !key->subKeys.empty()) {
        return RegistryStatus::HasSubKeys;
    }
    parent->subKeys.erase(parent->subKeys.begin() + (key - parent->subKeys.data()));
    changed = true;
    return RegistryStatus::Success;
}

} // namespace

RegistryStatus RegistryStore::DeleteKey(std::u16string_view keyPath) {
    std::vector<std::u16string_view> path = SplitKeyPath(keyPath);
    return state_->Change(
        [&](RegistryHiveKey& root, bool& changed) { return RemoveKey(root, path, false, changed); });
}

RegistryStatus RegistryStore::DeleteTree(std::u16string_view keyPath) {
    std::vector<std::u16string_view> path = SplitKeyPath(keyPath);
    return state_->Change(
        [&](RegistryHiveKey& root, bool& changed) { return RemoveKey(root, path, true, changed); });
}

// RegistryBatch

RegistryBatch::RegistryBatch(RegistryStore& store) : store_(&store) {
    store_->state_->BeginBatch();
}

RegistryBatch::~RegistryBatch() {
    // The result is lost here, so a caller who must know whether the changes were written has to
    // call End itself.
    End();
}

RegistryStatus RegistryBatch::End() {
    if (store_ == nullptr) {
        return RegistryStatus::Success;
    }
    // The pointer is cleared before the batch ends, so that a second End or the destructor does
    // not unlock the store twice.
    return std::exchange(store_, nullptr)->state_->EndBatch();
}

// RegistryKey

RegistryStatus RegistryKey::Open(RegistryHive hive, std::u16string_view keyPath, RegistryKey& key) {
    return Open(RegistryStore::ForHive(hive), keyPath, key);
}

// Closes `key` first, so it stays closed on failure. An open key is just a store and a path: the
// store must outlive it, and if the key is deleted later, its calls report NotFound.
RegistryStatus RegistryKey::Open(RegistryStore& store, std::u16string_view keyPath, RegistryKey& key) {
    key.Close();
    if (!store.KeyExists(keyPath)) {
        return RegistryStatus::NotFound;
    }
    key.store_ = &store;
    key.path_ = std::u16string(keyPath);
    return RegistryStatus::Success;
}

RegistryStatus RegistryKey::Create(RegistryHive hive, std::u16string_view keyPath, RegistryKey& key) {
    return Create(RegistryStore::ForHive(hive), keyPath, key);
}

RegistryStatus RegistryKey::Create(RegistryStore& store, std::u16string_view keyPath, RegistryKey& key) {
    key.Close();
    // Asked before CreateKey, which would accept an existing key; a read-only store thus always
    // refuses Create.
    if (!store.IsWritable()) {
        return RegistryStatus::AccessDenied;
    }
    RegistryStatus status = store.CreateKey(keyPath);
    if (status != RegistryStatus::Success) {
        return status;
    }
    key.store_ = &store;
    key.path_ = std::u16string(keyPath);
    return RegistryStatus::Success;
}

void RegistryKey::Close() {
    store_ = nullptr;
    path_.clear();
}

RegistryStatus RegistryKey::QueryValue(std::u16string_view name, RegistryValue& value) const {
    // A closed key answers like a missing one.
    return store_ ? store_->QueryValue(path_, name, value) : RegistryStatus::NotFound;
}

RegistryStatus RegistryKey::QueryString(std::u16string_view name, std::u16string& text) const {
    RegistryValue value;
    RegistryStatus status = QueryValue(name, value);
    if (status != RegistryStatus::Success) {
        return status;
    }
    if (value.kind != REG_SZ) {
        return RegistryStatus::NotFound;
    }
    text.clear();
    // Units are stored low byte first: 41 00 42 00 00 00 gives "AB". Reading stops at the first
    // zero unit or the end of the data, and an odd last byte is ignored.
    for (size_t i = 0; i + 1 < value.data.size(); i += 2) {
        char16_t unit = static_cast<char16_t>(value.data[i] | (value.data[i + 1] << 8));
        if (unit == 0) {
            break;
        }
        text.push_back(unit);
    }
    return RegistryStatus::Success;
}

RegistryStatus RegistryKey::QueryDword(std::u16string_view name, uint32_t& number) const {
    RegistryValue value;
    RegistryStatus status = QueryValue(name, value);
    if (status != RegistryStatus::Success) {
        return status;
    }
    // A value of another kind or size is reported as missing and `number` keeps its old content.
    if (value.kind != REG_DWORD || value.data.size() != 4) {
        return RegistryStatus::NotFound;
    }
    // The bytes 78 56 34 12 give 0x12345678, on any machine; SetDword writes the same order.
    number = static_cast<uint32_t>(value.data[0]) | static_cast<uint32_t>(value.data[1]) << 8 |
             static_cast<uint32_t>(value.data[2]) << 16 | static_cast<uint32_t>(value.data[3]) << 24;
    return RegistryStatus::Success;
}

RegistryStatus RegistryKey::SetValue(std::u16string_view name, uint32_t kind, const void* data,
                                     size_t sizeBytes) {
    return store_ ? store_->SetValue(path_, name, kind, data, sizeBytes) : RegistryStatus::NotFound;
}

RegistryStatus RegistryKey::SetString(std::u16string_view name, std::u16string_view text) {
    std::vector<uint8_t> bytes = StringValueBytes(text);
    return SetValue(name, REG_SZ, bytes.data(), bytes.size());
}

RegistryStatus RegistryKey::SetDword(std::u16string_view name, uint32_t number) {
    uint8_t bytes[4];
    for (size_t i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(number >> (8 * i));
    }
    return SetValue(name, REG_DWORD, bytes, sizeof bytes);
}

// Lists the keys anew at each call, so an index holds only while nothing changes. After key 0 is
// deleted, the former key 1 has index 0, and a loop that deletes while counting up would skip it.
RegistryStatus RegistryKey::EnumKey(uint32_t index, std::u16string& name) const {
    if (!store_) {
        return RegistryStatus::NotFound;
    }
    std::vector<std::u16string> names;
    RegistryStatus status = store_->ListSubKeys(path_, names);
    if (status != RegistryStatus::Success) {
        return status;
    }
    if (index >= names.size()) {
        return RegistryStatus::NoMoreItems;
    }
    name = names[index];
    return RegistryStatus::Success;
}

RegistryStatus RegistryKey::EnumValue(uint32_t index, RegistryValue& value) const {
    if (!store_) {
        return RegistryStatus::NotFound;
    }
    std::vector<RegistryValue> values;
    RegistryStatus status = store_->ListValues(path_, values);
    if (status != RegistryStatus::Success) {
        return status;
    }
    if (index >= values.size()) {
        return RegistryStatus::NoMoreItems;
    }
    // The list is a copy made for this call, so its entry can be moved out without touching the
    // store.
    value = std::move(values[index]);
    return RegistryStatus::Success;
}

RegistryStatus RegistryKey::DeleteValue(std::u16string_view name) {
    return store_ ? store_->DeleteValue(path_, name) : RegistryStatus::NotFound;
}

RegistryStatus RegistryKey::DeleteSubKey(std::u16string_view name) {
    if (!store_) {
        return RegistryStatus::NotFound;
    }
    if (!IsValidRegistryKeyName(name)) {
        return RegistryStatus::InvalidName;
    }
    // DeleteKey and not DeleteTree, so a key that still has sub-keys is kept and HasSubKeys comes
    // back.
    return store_->DeleteKey(path_ + u"\\" + std::u16string(name));
}

} // namespace Velmora::Os
