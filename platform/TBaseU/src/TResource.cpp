// TResource: each thread's current module, over the resource layer's modules.
#include "TBaseU/TResource.h"
#include "TBaseU/TString.h"

#include "Resources/ResourceModule.h"
#include "os/ResourceNames.h"

#include <string>

namespace {

thread_local std::vector<const void*> t_current;

Velmora::HMODULE AsModule(const void* module) {
    return reinterpret_cast<Velmora::HMODULE>(const_cast<void*>(module));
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

Velmora::HMODULE TResource::GetResourceModule() {
    return AsModule(GetResource());
}

void TResource::RegisterModule(const void* module, const TResourceEntry* entries, size_t count) {
    Velmora::RegisterResourceTable(AsModule(module), entries, count);
}

void TResource::UnregisterModule(const void* module) {
    Velmora::UnregisterResourceTable(AsModule(module));
}

bool TResource::Load(const char16_t* type, const char16_t* path, std::vector<uint8_t>& bytes) {
    const Velmora::HMODULE module = GetResourceModule();
    if (module == nullptr || type == nullptr || path == nullptr) {
        return false;
    }
    std::u16string name;
    if (!Velmora::IS_INTRESOURCE(path)) {
        name = path;
        const size_t cut = name.find_last_of(u"/\\");
        if (cut != std::u16string::npos) {
            name.erase(0, cut + 1);
        }
        if (name.empty()) {
            return false;
        }
    }
    const Velmora::HRSRC found = Velmora::FindResourceW(module, name.empty() ? path : name.c_str(), type);
    const auto* data =
        static_cast<const uint8_t*>(Velmora::LockResource(Velmora::LoadResource(module, found)));
    const Velmora::DWORD size = Velmora::SizeofResource(module, found);
    if (data == nullptr || size == 0) {
        return false;
    }
    bytes.assign(data, data + size);
    return true;
}

bool TString::LoadStringW(unsigned int id) {
    m_text.clear();
    const Velmora::HMODULE module = TResource::GetResourceModule();
    if (module == nullptr) {
        return false;
    }
    // Buffer size 0: the module's own copy, of any length.
    const char16_t* units = nullptr;
    const int length = Velmora::LoadStringW(module, id, reinterpret_cast<char16_t*>(&units), 0);
    if (length <= 0 || units == nullptr) {
        return false;
    }
    m_text.assign(units, static_cast<size_t>(length));
    return true;
}
