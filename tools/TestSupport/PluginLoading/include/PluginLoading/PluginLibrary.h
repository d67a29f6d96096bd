// An effect plug-in library loaded in a test, with its two exports.
#pragma once

#include "TransitionInterface/TransitionInfo.h"

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace Velmora::Testing {

// Loaded from `path` (RTLD_NOW, local) and unloaded at the end; IsLoaded() tells whether both exports
// were found. The target PluginLoading links the dynamic loader.
class PluginLibrary {
public:
    explicit PluginLibrary(const std::string& path) : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (m_handle != nullptr) {
            m_info = reinterpret_cast<GetTransitionInfoFunction>(dlsym(m_handle, "GetTransitionInfo"));
            m_create = reinterpret_cast<CreateInstanceFunction>(dlsym(m_handle, "CreateInstance"));
        }
    }
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;
    ~PluginLibrary() {
        if (m_handle != nullptr) {
            dlclose(m_handle);
        }
    }
    bool IsLoaded() const { return m_info != nullptr && m_create != nullptr; }
    // The record as the library fills it, from a cleared record whose size field is `size`.
    TransitionInfo Info(uint32_t size = TransitionInfo::RECORD_SIZE) const {
        TransitionInfo info;
        std::memset(&info, 0, sizeof info);
        info.size = size;
        m_info(&info);
        return info;
    }
    ITransition* Create(const GUID& kind, bool pal) const { return m_create(&kind, pal); }
    ITransition* CreateWithoutKind() const { return m_create(nullptr, false); }

private:
    void* m_handle;
    GetTransitionInfoFunction m_info = nullptr;
    CreateInstanceFunction m_create = nullptr;
};

} // namespace Velmora::Testing
