// Strings of the program's resource modules, read from beside the program only.
#pragma once

#include "CoreKit/LString.h"

#include <cstdint>
#include <optional>

namespace Velmora {

// The folder of the running program's file; empty when it cannot be found.
LString ProgramFolder();
// The folder of resource module `module` for a program in `programFolder`:
// programFolder/../share/velmora/res/module. Never searched for elsewhere.
LString ResourceModuleFolder(const LString& programFolder, const char16_t* module);
// String `id` of the module's table (strings.txt: one "id<TAB>text" per line, UTF-8, with \\ \t \n \r
// escapes); nothing when the table or the id is missing.
std::optional<LString> LoadResourceString(const LString& moduleFolder, uint32_t id);

} // namespace Velmora
