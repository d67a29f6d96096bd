// TResource: the resource module that is current per thread, and the pictures it serves.
#pragma once

#include "Resources/ResourceTable.h"
#include "TBaseU/TBaseUExport.h"
#include "os/Win32Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One embedded resource of a library: its type ("PNG"), its upper-case name ("TEXT_FRAME.PNG") and bytes.
using TResourceEntry = Velmora::ResourceTableEntry;

// A module is an HMODULE of the resource layer (Resources/ResourceModule.h): a module folder that
// LoadResourceModule loaded, or a library's load address (what dladdr reports as dli_fbase for any of
// its symbols; the plug-ins keep it as their resource module), whose embedded table is registered
// while it loads (the generated table of velmora_png_resources does so) and withdrawn when it unloads.
// Each thread has its own stack of current modules; every operation is thread-safe.
class TBASEU_API TResource {
public:
    // Makes `module` the calling thread's current resource module until the matching PopResource.
    static void PushResource(const void* module);
    // Restores the module that was current before the last PushResource (none when the stack empties);
    // without a pushed module it does nothing.
    static void PopResource();
    // The calling thread's current resource module, null when none.
    static const void* GetResource();
    static Velmora::HMODULE GetResourceModule();

    // Registers the `count` entries of the library at `module` (they must stay valid until
    // UnregisterModule); a second table for the same module replaces the first.
    static void RegisterModule(const void* module, const TResourceEntry* entries, size_t count);
    static void UnregisterModule(const void* module);

    // Copies into `bytes` the resource of `type` (an RT_ number or a type text: "PNG") of the current
    // module that `path` names: a MAKEINTRESOURCEW id, or a path whose file name (after the last '/'
    // or '\\') is the resource's name, letters compared in any case. False, `bytes` untouched, when
    // no module is current or it has no such resource.
    static bool Load(const char16_t* type, const char16_t* path, std::vector<uint8_t>& bytes);
};
