// A string of a resource module, through the resource layer.
#include "ResourceStrings.h"

#include "Resources/ResourceModule.h"
#include "os/ProgramFile.h"

namespace Velmora {

// Finds the folder of the running program and reads single strings out of a resource module, which
// is loaded for that one call and freed before it returns.
LString ProgramFolder() {
    return LString(Os::ProgramFolder());
}

std::optional<LString> LoadResourceString(const LString& programFolder, const char16_t* module, uint32_t id) {
    const std::u16string folder = ResourceModuleFolder(programFolder.Text(), module);
    const HMODULE handle = folder.empty() ? nullptr : LoadResourceModule(folder.c_str());
    if (handle == nullptr) {
        return std::nullopt;
    }
    const char16_t* text = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the module's own text, which need
    // not end in a null, and returns its length; the copy must therefore be made before the module
    // is freed.
    const int length = LoadStringW(handle, id, reinterpret_cast<char16_t*>(&text), 0);
    std::optional<LString> found;
    if (length > 0) {
        found = LString(std::u16string(text, static_cast<size_t>(length)));
    }
    FreeResourceModule(handle);
    return found;
}

} // namespace Velmora
