// The running program's own file (Win32's GetModuleFileName of the program).
#pragma once

#include "os/OsExport.h"

#include <string>

namespace Velmora::Os {

// The program file's path with symbolic links resolved, as /proc/self/exe names it; empty when it
// cannot be had. Thread-safe.
OS_API std::u16string ProgramPath();
// The folder of ProgramPath() without a trailing '/' ("/" for a program at the root); empty when
// the path cannot be had.
OS_API std::u16string ProgramFolder();

} // namespace Velmora::Os
