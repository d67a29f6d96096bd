// TResource: the table of every loaded module's embedded resources and each thread's current module.
#include "TBaseU/TResource.h"

#include "os/Text.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Table {
    const TResourceEntry* entries = nullptr;
    size_t count = 0;
};

struct Registry {
    std::mutex lock;
    std::map<const void*, Table> modules;
};

// Never destroyed: modules may withdraw their tables while the process ends.
Registry& TheRegistry() {
    static auto* registry = new Registry;
    return *registry;
}

thread_local std::vector<const void*> t_current;

// The file name of `path` in UTF-8 with its ASCII letters in upper case.
std::string ResourceName(const char16_t* path) {
    std::u16string name(path);
    const size_t cut = name.find_last_of(u"/\\");
    if (cut != std::u16string::npos) {
        name.erase(0, cut + 1);
    }
    // ASCII letters only, as the build's resource tables are named.
    for (char16_t& unit : name) {
        if (unit >= u'a' && unit <= u'z') {
            unit = static_cast<char16_t>(unit - u'a' + u'A');
        }
    }
    return Velmora::Os::Utf16ToUtf8(name);
}

} // namespace

void TResource::PushResource(const void* module) {
    t_current.push_back(module);
}

void TResource::PopResource() {
    if (!t_current.empty()) {
        t_current.pop_back();
    }
}

const void* TResource::GetResource() {
    return t_current.empty() ? nullptr : t_current.back();
}

void TResource::RegisterModule(const void* module, const TResourceEntry* entries, size_t count) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.modules[module] = Table{entries, count};
}

void TResource::UnregisterModule(const void* module) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.modules.erase(module);
}

bool TResource::Load(const char* type, const char16_t* path, std::vector<uint8_t>& bytes) {
    const void* module = GetResource();
    if (module == nullptr || type == nullptr || path == nullptr) {
        return false;
    }
    const std::string name = ResourceName(path);
    if (name.empty()) {
        return false;
    }
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    const auto found = registry.modules.find(module);
    if (found == registry.modules.end()) {
        return false;
    }
    for (size_t i = 0; i < found->second.count; ++i) {
        const TResourceEntry& entry = found->second.entries[i];
        if (std::strcmp(entry.type, type) == 0 && name == entry.name) {
            bytes.assign(entry.bytes, entry.bytes + entry.size);
            return true;
        }
    }
    return false;
}
