// The registry store: two file-backed hives (user and machine) with the Win32 registry's rules, and
// RegistryKey, an open key in the shape of an HKEY.
#pragma once

#include "os/OsExport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Os {

// Value kinds, numbered as the Win32 registry numbers them. Kinds the store does not know are kept
// as they are (kind number and bytes).
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_MULTI_SZ = 7;
inline constexpr uint32_t REG_QWORD = 11;

// The two hives: the user hive stands for HKEY_CURRENT_USER, the machine hive for HKEY_LOCAL_MACHINE.
enum class RegistryHive { CurrentUser, LocalMachine };

// The outcome of a registry operation (the Win32 error codes this store can produce).
enum class RegistryStatus {
    Success,
    NotFound,     // the key or value does not exist
    AccessDenied, // a write to a read-only hive (the machine hive is never written)
    InvalidName,  // an empty key path, or a name the hive file cannot hold (control characters, '\')
    HasSubKeys,   // DeleteKey on a key that still has sub-keys
    NoMoreItems,  // an enumeration index past the end
    IoError,      // the hive file could not be locked, read or replaced; nothing was changed
};

// One value: its name as stored (case kept; empty for the default value), kind and bytes. A REG_SZ
// value's bytes are UTF-16LE with the terminator the writer gave; a REG_DWORD value's are 4 bytes
// little-endian.
struct RegistryValue {
    std::u16string name;
    uint32_t kind = REG_NONE;
    std::vector<uint8_t> data;
};

// The hive file of `hive`: $VELMORA_REGISTRY_DIR/user.reg or machine.reg when that variable is set,
// else $XDG_CONFIG_HOME/velmora/registry/user.reg (XDG_CONFIG_HOME defaults to $HOME/.config) and
// /etc/velmora/registry/machine.reg. Decided again on every call.
OS_API std::string RegistryHivePath(RegistryHive hive);

// One hive file. Key paths are '\'-separated below the hive root ("Software\Kovo Corporation\..."),
// key and value names compare case-insensitively and keep the case they were created with; sub-keys
// enumerate in case-insensitive order, values in the order they were first set.
// Reads parse the file again when it changed on disk (another process or store wrote it). Each write
// takes an exclusive flock on "<hive>.lock", reads the newest file, changes it and renames a new file
// into place, so writers in several processes (or several store objects) never lose each other's
// values and a failed write leaves the old file whole. A missing hive file is an empty hive.
// Thread-safe: one store may be used from several threads.
class OS_API RegistryStore {
public:
    enum class Access { ReadOnly, ReadWrite };

    RegistryStore(std::string hivePath, Access access);
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;
    ~RegistryStore();

    // The process's store of `hive` at the path RegistryHivePath names now (the machine hive is
    // read-only). The reference stays valid for the life of the process.
    static RegistryStore& ForHive(RegistryHive hive);

    const std::string& HivePath() const;
    bool IsWritable() const;

    bool KeyExists(std::u16string_view keyPath) const;
    // Creates the key and any missing parent keys; Success when it exists already.
    RegistryStatus CreateKey(std::u16string_view keyPath);
    RegistryStatus QueryValue(std::u16string_view keyPath, std::u16string_view name,
                              RegistryValue& value) const;
    // Sets (or replaces) a value of an existing key; NotFound when the key does not exist.
    RegistryStatus SetValue(std::u16string_view keyPath, std::u16string_view name, uint32_t kind,
                            const void* data, size_t sizeBytes);
    RegistryStatus ListSubKeys(std::u16string_view keyPath, std::vector<std::u16string>& names) const;
    RegistryStatus ListValues(std::u16string_view keyPath, std::vector<RegistryValue>& values) const;
    RegistryStatus DeleteValue(std::u16string_view keyPath, std::u16string_view name);
    // Deletes a key without sub-keys (HasSubKeys otherwise), as RegDeleteKey.
    RegistryStatus DeleteKey(std::u16string_view keyPath);
    // Deletes a key with everything below it, as RegDeleteTree.
    RegistryStatus DeleteTree(std::u16string_view keyPath);

private:
    friend class RegistryBatch;
    struct State;
    std::unique_ptr<State> state_;
};

// Changes made to `store` while a batch of it is open are kept in the store and written to the hive's
// file once, when the outermost batch ends (each change otherwise replaces the whole file). Meanwhile
// the hive is locked against other processes' writers and the store against other threads. Begun and
// ended on one thread.
class OS_API RegistryBatch {
public:
    explicit RegistryBatch(RegistryStore& store);
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;
    // Ends the batch when End has not.
    ~RegistryBatch();
    // Ends the batch: IoError when the outermost batch could not write what changed (the store then
    // reads the file again, without those changes).
    RegistryStatus End();

private:
    RegistryStore* store_;
};

// An open key: a store and a key path. Cheap to copy; it holds no file open. Operations on a key that
// was deleted after it was opened answer NotFound. Used by one thread at a time.
class OS_API RegistryKey {
public:
    RegistryKey() = default;

    // RegOpenKeyEx: NotFound when the key does not exist.
    static RegistryStatus Open(RegistryHive hive, std::u16string_view keyPath, RegistryKey& key);
    static RegistryStatus Open(RegistryStore& store, std::u16string_view keyPath, RegistryKey& key);
    // RegCreateKeyEx: opens the key, creating it and its parents when missing; AccessDenied on the
    // machine hive.
    static RegistryStatus Create(RegistryHive hive, std::u16string_view keyPath, RegistryKey& key);
    static RegistryStatus Create(RegistryStore& store, std::u16string_view keyPath, RegistryKey& key);

    bool IsOpen() const { return store_ != nullptr; }
    void Close();
    const std::u16string& Path() const { return path_; }

    RegistryStatus QueryValue(std::u16string_view name, RegistryValue& value) const;
    // A REG_SZ value's text up to its first terminator; NotFound for a missing value or another kind.
    RegistryStatus QueryString(std::u16string_view name, std::u16string& text) const;
    // A REG_DWORD value of 4 bytes; NotFound for a missing value or another kind.
    RegistryStatus QueryDword(std::u16string_view name, uint32_t& number) const;

    RegistryStatus SetValue(std::u16string_view name, uint32_t kind, const void* data, size_t sizeBytes);
    // REG_SZ: the text and its terminator.
    RegistryStatus SetString(std::u16string_view name, std::u16string_view text);
    RegistryStatus SetDword(std::u16string_view name, uint32_t number);

    // RegEnumKeyEx / RegEnumValue: NoMoreItems past the end.
    RegistryStatus EnumKey(uint32_t index, std::u16string& name) const;
    RegistryStatus EnumValue(uint32_t index, RegistryValue& value) const;

    RegistryStatus DeleteValue(std::u16string_view name);
    // Deletes the sub-key `name` of this key (it must have no sub-keys itself), as RegDeleteKey.
    RegistryStatus DeleteSubKey(std::u16string_view name);

private:
    RegistryStore* store_ = nullptr;
    std::u16string path_;
};

} // namespace Velmora::Os
