// The settings classes' shared plumbing: the product key, registry reads and writes by section, and
// the thread-safe value caches.
#pragma once

#include "CoreKit/LString.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Velmora::Detail {

// The product key below "Software\": "Kovo Corporation\Reelcraft 2\2.4".
extern const char16_t* const PRODUCT_KEY;

// Sections name a sub-key of the product key; nullptr or "" names the product key itself.
// The user-first path (for LRegistry) and the full machine path (for LRegistryLoader).
LString UserSectionPath(const char16_t* section);
LString MachineSectionPath(const char16_t* section);

// User first: the current user's value, else the machine's. Opening the key may throw
// SystemApiErrorException ("LRegistry::LRegistry") as LRegistry does.
bool LoadUserValue(const char16_t* section, const char16_t* name, unsigned long& value);
bool LoadUserValue(const char16_t* section, const char16_t* name, LString& value);
bool SaveUserValue(const char16_t* section, const char16_t* name, unsigned long value);
bool SaveUserValue(const char16_t* section, const char16_t* name, const LString& value);
// Machine only.
bool LoadMachineValue(const char16_t* section, const char16_t* name, unsigned long& value);
bool LoadMachineValue(const char16_t* section, const char16_t* name, LString& value);

// Whether a settings folder is named (VELMORA_REGISTRY_DIR): its settings then stand alone, and no
// installation default fills in what they lack.
bool SettingsFolderNamed();
// The installation's data folder `name` (no trailing '/'): <prefix>/share/velmora/<name> for the
// running program <prefix>/bin/<program>; the build tree has the same layout. Empty when the
// program's path cannot be read.
LString InstalledDataFolder(const char16_t* name);

// Readers of one value, for the cache functions below.
inline auto UserNumber(const char16_t* section, const char16_t* name) {
    return [section, name](unsigned long& value) { return LoadUserValue(section, name, value); };
}
inline auto MachineNumber(const char16_t* section, const char16_t* name) {
    return [section, name](unsigned long& value) { return LoadMachineValue(section, name, value); };
}
inline auto UserText(const char16_t* section, const char16_t* name) {
    return [section, name](LString& value) { return LoadUserValue(section, name, value); };
}

// A cached DWORD. The caches are read and written from any thread; each is one atomic word, and a
// getter only fills a cache that is still unread when its read ends, so a setter that ran meanwhile
// keeps its value.
using NumberCache = std::atomic<uint32_t>;
inline constexpr uint32_t CACHE_UNREAD = 0xFFFFFFFFu; // the "not read yet" sentinel (-1)

// Stores `value` in `cache` when it still holds `unread`; answers what the cache holds afterwards.
uint32_t FillIfUnread(NumberCache& cache, uint32_t unread, uint32_t value);

// Cache kind "once": the first call caches the value or, when missing, the default.
template <class Reader> uint32_t ReadOnce(NumberCache& cache, uint32_t defaultValue, Reader read) {
    uint32_t cached = cache.load(std::memory_order_acquire);
    if (cached != CACHE_UNREAD) {
        return cached;
    }
    unsigned long value = 0;
    uint32_t result = read(value) ? static_cast<uint32_t>(value) : defaultValue;
    return FillIfUnread(cache, CACHE_UNREAD, result);
}

// Cache kind "until found": while the value is missing every call reads again and answers `missing`.
template <class Reader> uint32_t ReadUntilFound(NumberCache& cache, uint32_t missing, Reader read) {
    uint32_t cached = cache.load(std::memory_order_acquire);
    if (cached != CACHE_UNREAD) {
        return cached;
    }
    unsigned long value = 0;
    if (!read(value)) {
        return missing;
    }
    return FillIfUnread(cache, CACHE_UNREAD, static_cast<uint32_t>(value));
}

// Whether a non-zero cache keeps the default of a missing value.
enum class DefaultCaching { Cached, NotCached };

// Cache kind "non-zero": 0 is unread; a stored 0 is answered and read again on the next call.
template <class Reader>
uint32_t ReadNonZero(NumberCache& cache, uint32_t defaultValue, DefaultCaching caching, Reader read) {
    uint32_t cached = cache.load(std::memory_order_acquire);
    if (cached != 0) {
        return cached;
    }
    unsigned long value = 0;
    if (read(value)) {
        return value == 0 ? 0 : FillIfUnread(cache, 0, static_cast<uint32_t>(value));
    }
    if (caching == DefaultCaching::NotCached) {
        return defaultValue;
    }
    return FillIfUnread(cache, 0, defaultValue);
}

// A setter that saves and caches: saves the DWORD for the current user, then caches it.
void SaveAndCache(NumberCache& cache, const char16_t* section, const char16_t* name, uint32_t value);

// Replaces the cache only when it was read already (a setter that must not mark it as read).
void UpdateIfRead(NumberCache& cache, uint32_t value);

// A string cache filled once with a non-empty text; the text never changes afterwards, so the
// reference a getter hands out stays valid and unchanged. The lock serialises the readers that find
// it empty.
struct StringCache {
    std::mutex lock;
    LString value;
    std::atomic<bool> filled{false};
};

// A constant empty text that outlives every caller.
const LString& EmptyText();

// "Read while the cache is empty": the cached text, or the text read now (cached when not empty);
// a missing value gives an empty text.
template <class Reader> const LString& ReadWhileEmpty(StringCache& cache, Reader read) {
    if (cache.filled.load(std::memory_order_acquire)) {
        return cache.value;
    }
    std::lock_guard<std::mutex> guard(cache.lock);
    if (!cache.filled.load(std::memory_order_relaxed)) {
        LString text;
        if (read(text) && !text.IsEmpty()) {
            cache.value = text;
            cache.filled.store(true, std::memory_order_release);
        }
    }
    return cache.filled.load(std::memory_order_relaxed) ? cache.value : EmptyText();
}

} // namespace Velmora::Detail
