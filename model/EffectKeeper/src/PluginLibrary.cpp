// PluginLibrary: dlopen, dlsym and dlclose of one plug-in library.
#include "PluginLibrary.h"

#include "os/Path.h"

#include <dlfcn.h>
#include <link.h>

#include <utility>

namespace Velmora {

// Owns one dlopen handle from Load to Close; a move empties the source, so the handle is closed by
// one owner only. Addresses returned by Find must not be used after Close.
PluginLibrary::PluginLibrary(PluginLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)) {}

PluginLibrary& PluginLibrary::operator=(PluginLibrary&& other) noexcept {
    // Without this test a self-move would close the library it is meant to keep.
    if (this != &other) {
        Close();
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

PluginLibrary::~PluginLibrary() {
    Close();
}

bool PluginLibrary::Load(const std::u16string& path, std::string& error) {
    Close();
    m_handle = dlopen(Os::ToNativePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        const char* message = dlerror();
        // dlerror may return null, which must not be assigned to a std::string.
        error = message != nullptr ? message : "unknown error";
        return false;
    }
    return true;
}

void* PluginLibrary::Find(const char* name) const {
    if (m_handle == nullptr) {
        return nullptr;
    }
    void* address = dlsym(m_handle, name);
    if (address == nullptr) {
        return nullptr;
    }
    // dlsym also searches the libraries the plug-in links: only an export the library defines itself counts.
    link_map* own = nullptr;
    if (dlinfo(m_handle, RTLD_DI_LINKMAP, &own) != 0 || own == nullptr) {
        return nullptr;
    }
    Dl_info info{};
    link_map* defining = nullptr;
    // Each loaded object has its own link_map, so comparing the pointers tells the plug-in's
    // export from one found in a dependency.
    if (dladdr1(address, &info, reinterpret_cast<void**>(&defining), RTLD_DL_LINKMAP) == 0 ||
        defining != own) {
        return nullptr;
    }
    return address;
}

void PluginLibrary::Close() {
    if (m_handle != nullptr) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
}

} // namespace Velmora
