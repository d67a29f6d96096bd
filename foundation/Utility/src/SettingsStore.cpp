// The settings classes' shared plumbing.
#include "SettingsStore.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LRegistryLoader.h"
#include "os/Path.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace Velmora::Detail {

const char16_t* const PRODUCT_KEY = u"Kovo Corporation\\Reelcraft 2\\2.4";

LString UserSectionPath(const char16_t* section) {
    LString path(PRODUCT_KEY);
    // Without a section no backslash is added, so the path ends at the product key; "General"
    // gives the product key followed by \General.
    if (section != nullptr && section[0] != 0) {
        path.Append(u"\\");
        path.Append(section);
    }
    return path;
}

LString MachineSectionPath(const char16_t* section) {
    LString path(u"Software\\");
    path.Append(UserSectionPath(section));
    return path;
}

bool LoadUserValue(const char16_t* section, const char16_t* name, unsigned long& value) {
    LRegistry registry(UserSectionPath(section));
    return registry.Load(LString(name), value);
}

bool LoadUserValue(const char16_t* section, const char16_t* name, LString& value) {
    LRegistry registry(UserSectionPath(section));
    return registry.Load(LString(name), value);
}

bool SaveUserValue(const char16_t* section, const char16_t* name, unsigned long value) {
    LRegistry registry(UserSectionPath(section));
    return registry.Save(LString(name), value);
}

bool SaveUserValue(const char16_t* section, const char16_t* name, const LString& value) {
    LRegistry registry(UserSectionPath(section));
    return registry.Save(LString(name), value);
}

bool LoadMachineValue(const char16_t* section, const char16_t* name, unsigned long& value) {
    return LRegistryLoader(MachineSectionPath(section)).Load(LString(name), value);
}

bool LoadMachineValue(const char16_t* section, const char16_t* name, LString& value) {
    return LRegistryLoader(MachineSectionPath(section)).Load(LString(name), value);
}

// A variable that is set but empty counts as not named.
bool SettingsFolderNamed() {
    const char* folder = std::getenv("VELMORA_REGISTRY_DIR");
    return folder != nullptr && folder[0] != 0;
}

LString InstalledDataFolder(const char16_t* name) {
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the text is built from the returned length. A
    // failure gives -1, which the next test turns into an empty folder.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return LString();
    }
    std::string program(buffer, static_cast<size_t>(length));
    // <prefix>/bin/<program>: two steps up; a program directly in "/" has the root as its prefix.
    for (int step = 0; step < 2; ++step) {
        // Each step cuts the last part: /opt/app/bin/reel becomes /opt/app/bin, then /opt/app, and
        // the result is /opt/app/share/velmora/ plus the name. For /reel the first step leaves an
        // empty text, and the second finds no slash and keeps it empty, so the result starts at
        // /share.
        const size_t slash = program.rfind('/');
        program.erase(slash == std::string::npos ? 0 : slash);
    }
    LString folder(Os::FromNativePath(program));
    folder.Append(u"/share/velmora/");
    folder.Append(name);
    return folder;
}

// A failed exchange writes the value it found into `expected`, so the caller gets what the cache
// really holds. If a reader brings 4 while a setter has stored 7, the exchange fails, 7 stays and
// 7 is answered.
uint32_t FillIfUnread(NumberCache& cache, uint32_t unread, uint32_t value) {
    uint32_t expected = unread;
    if (cache.compare_exchange_strong(expected, value, std::memory_order_acq_rel)) {
        return value;
    }
    return expected; // a setter or another reader got there first
}

// The cache takes the value even when the save fails, and this function doesn't report that
// failure.
void SaveAndCache(NumberCache& cache, const char16_t* section, const char16_t* name, uint32_t value) {
    SaveUserValue(section, name, static_cast<unsigned long>(value));
    cache.store(value, std::memory_order_release);
}

void UpdateIfRead(NumberCache& cache, uint32_t value) {
    uint32_t current = cache.load(std::memory_order_acquire);
    // The weak exchange can fail for no reason or because another thread stored first. Either way
    // it reloads `current`, and the loop tests again for the unread mark before it retries. An
    // unread cache is left alone, so the next getter still reads the registry.
    while (current != CACHE_UNREAD &&
           !cache.compare_exchange_weak(current, value, std::memory_order_acq_rel)) {
    }
}

const LString& EmptyText() {
    // A function-local static is initialised once even when several threads arrive together, and
    // it lives until the program ends, so the reference can be handed out freely.
    static const LString empty;
    return empty;
}

} // namespace Velmora::Detail
