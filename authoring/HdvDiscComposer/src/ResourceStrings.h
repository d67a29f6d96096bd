// Strings of the program's resource modules, read from beside the program only.
#pragma once

#include "CoreKit/LString.h"

#include <cstdint>
#include <optional>

namespace Velmora {

// The folder of the running program's file; empty when it cannot be found.
LString ProgramFolder();
// String `id` of resource module `module` of a program in `programFolder` (the module folder
// ResourceModuleFolder of the resource layer, never searched for elsewhere); nothing when the module,
// the string or its text is missing.
std::optional<LString> LoadResourceString(const LString& programFolder, const char16_t* module, uint32_t id);

} // namespace Velmora
