// TResource: pictures embedded in a module (a plug-in library) and the module that is current per thread.
#pragma once

#include "TBaseU/TBaseUExport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One embedded resource of a module: its type ("PNG"), its upper-case name ("TEXT_FRAME.PNG") and bytes.
struct TResourceEntry {
    const char* type;
    const char* name;
    const uint8_t* bytes;
    size_t size;
};

// A module is named by its load address (what dladdr reports as dli_fbase for any of its symbols; the
// plug-ins keep it as their resource module). A module's table is registered while it loads (the
// generated table of velmora_png_resources does so) and withdrawn when it unloads. Each thread has its
// own stack of current modules; every operation is thread-safe.
class TBASEU_API TResource {
public:
    // Makes `module` the calling thread's current resource module until the matching PopResource.
    static void PushResource(const void* module);
    // Restores the module that was current before the last PushResource (none when the stack empties);
    // without a pushed module it does nothing.
    static void PopResource();
    // The calling thread's current resource module, null when none.
    static const void* GetResource();

    // Registers the `count` entries of `module` (they must stay valid until UnregisterModule); a second
    // table for the same module replaces the first.
    static void RegisterModule(const void* module, const TResourceEntry* entries, size_t count);
    static void UnregisterModule(const void* module);

    // Copies into `bytes` the resource of `type` of the current module whose name is the file name of
    // `path` (after the last '/' or '\\') with its ASCII letters in upper case. False, `bytes` untouched, when no module is
    // current or it has no such resource.
    static bool Load(const char* type, const char16_t* path, std::vector<uint8_t>& bytes);
};
