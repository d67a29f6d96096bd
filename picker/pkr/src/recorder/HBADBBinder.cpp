// The recorder database binding: the search, dlopen by absolute path, binding by name in groups.
#include "recorder/HBADBBinder.h"

#include "os/Text.h"
#include "sources/PKREnvironment.h"

#include <dlfcn.h>

#include <list>

namespace Velmora {

namespace HbadbSlot {
#define PKR_HBADB_SLOT_DEFINE(name, group) decltype(&::name) name = nullptr;
PKR_HBADB_CALLS(PKR_HBADB_SLOT_DEFINE)
#undef PKR_HBADB_SLOT_DEFINE
} // namespace HbadbSlot

namespace {

constexpr char16_t kSearchList[] = u"HKLM\\Software\\Kovo Corporation\\Harbora\\HBADBAPIPATH;"
                                   u"HKLM\\Software\\Kovo Corporation\\Dorrin\\HBADBAPIPATH;.";

} // namespace

DllBinder::DllBinder(std::u16string fileName, std::u16string searchList)
    : fileName_(std::move(fileName)), searchList_(std::move(searchList)) {}

DllBinder::~DllBinder() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (auto& [name, entry] : entries_) {
        if (entry.slot != nullptr) {
            *entry.slot = nullptr;
        }
    }
    if (module_ != nullptr) {
        dlclose(module_);
    }
}

void DllBinder::Register(uint32_t group, const char16_t* name, void** slot) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::u16string key = name != nullptr ? name : u"";
    const auto old = entries_.find(key);
    if (old != entries_.end()) {
        if (old->second.slot != nullptr) {
            *old->second.slot = nullptr;
        }
        entries_.erase(old);
    }
    entries_[key] = Entry{group, key, slot};
}

void DllBinder::SetSearchList(std::u16string list) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    searchList_ = std::move(list);
}

std::string DllBinder::Locate() const {
    std::u16string list;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        list = searchList_;
    }
    std::list<std::u16string> paths;
    PKREnvironment::GetInstance().SearchModuleByRegistryList(list.c_str(), paths);
    return paths.empty() ? std::string() : Os::Utf16ToUtf8(paths.front());
}

bool DllBinder::IsLoaded() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return module_ != nullptr;
}

bool DllBinder::Load(uint32_t mask) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (module_ == nullptr) {
        const std::string path = Locate();
        if (path.empty() || path.front() != '/') {
            return false; // only an absolute path is ever loaded: never the working folder
        }
        module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module_ == nullptr) {
            return false;
        }
    }
    for (auto& [name, entry] : entries_) {
        if ((entry.group & mask) == 0) {
            continue;
        }
        if (entry.slot == nullptr || entry.name.empty()) {
            Unload(mask);
            return false;
        }
        *entry.slot = dlsym(module_, Os::Utf16ToUtf8(entry.name).c_str()); // a missing one stays null
    }
    return true;
}

bool DllBinder::Unload(uint32_t mask) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (module_ == nullptr) {
        return false;
    }
    int left = 0;
    for (auto& [name, entry] : entries_) {
        if ((entry.group & mask) != 0) {
            if (entry.slot != nullptr) {
                *entry.slot = nullptr;
            }
        } else if (entry.slot != nullptr) {
            ++left;
        }
    }
    if (left != 0) {
        return true;
    }
    if (dlclose(module_) != 0) {
        return false;
    }
    module_ = nullptr;
    return true;
}

HBAPQBinder::HBAPQBinder() : DllBinder(u"libHBAPQ.so", kSearchList) {}

HBADBBinder::HBADBBinder() : DllBinder(u"libHBADB.so", kSearchList) {
#define PKR_HBADB_REGISTER(name, group)                                                                      \
    Register(group, u## #name, reinterpret_cast<void**>(&HbadbSlot::name));
    PKR_HBADB_CALLS(PKR_HBADB_REGISTER)
#undef PKR_HBADB_REGISTER
}

HBADBBinder::~HBADBBinder() = default;

bool HBADBBinder::Load(uint32_t mask) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (companion_ == nullptr) {
        companion_ = std::make_unique<HBAPQBinder>();
    }
    if (!companion_->IsLoaded()) {
        // The companion is always the one beside the database library.
        const std::string database = Locate();
        const size_t slash = database.rfind('/');
        if (database.empty() || slash == std::string::npos) {
            return false;
        }
        companion_->SetSearchList(Os::Utf8ToUtf16(database.substr(0, slash + 1) + "libHBAPQ.so"));
        if (!companion_->Load(mask)) {
            return false;
        }
    }
    return DllBinder::Load(mask);
}

bool HBADBBinder::Unload(uint32_t mask) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const bool unloaded = DllBinder::Unload(mask);
    if (companion_ != nullptr && !IsLoaded()) {
        companion_->Unload(HbadbGroup::All);
        companion_.reset();
    }
    return unloaded;
}

bool HBADBBinder::IsAvailable(uint32_t mask) const {
    if (mask == 0) {
        return false;
    }
    constexpr uint32_t kTested =
        0x1 | 0x2 | 0x10 | 0x20 | 0x40 | 0x100 | 0x200 | 0x800 | 0x1000 | 0x2000 | 0x4000;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (const auto& [name, entry] : entries_) {
        if ((entry.group & mask & kTested) != 0 && (entry.slot == nullptr || *entry.slot == nullptr)) {
            return false;
        }
    }
    return true;
}

} // namespace Velmora
