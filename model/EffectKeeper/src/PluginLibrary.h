// PluginLibrary: one loaded plug-in library (dlopen by absolute path), closed with the object.
#pragma once

#include <string>

namespace Velmora {

// Move-only owner of a dlopen handle. Loading binds every symbol at once (RTLD_NOW) and keeps the
// library's symbols to itself (RTLD_LOCAL), so two plug-ins' exports never meet.
class PluginLibrary {
public:
    PluginLibrary() = default;
    PluginLibrary(PluginLibrary&& other) noexcept;
    PluginLibrary& operator=(PluginLibrary&& other) noexcept;
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;
    ~PluginLibrary();

    // Loads the library at the absolute `path`; false with `error` set when it cannot be loaded.
    bool Load(const std::u16string& path, std::string& error);
    // The address of the export `name` the library defines itself, or null (also when only a library it
    // links defines it).
    void* Find(const char* name) const;
    // Unloads the library (nothing when none is loaded).
    void Close();
    bool IsLoaded() const { return m_handle != nullptr; }

private:
    void* m_handle = nullptr;
};

} // namespace Velmora
