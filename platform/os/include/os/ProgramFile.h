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
// The folder, symbolic links resolved, of the loaded library (or program) file holding `address`,
// an object of it, as dladdr finds it; empty when none holds it. Thread-safe. (The address of a
// library's exported function, taken in a program, may be the program's own stub of it: a library
// names itself by an object of its own.)
OS_API std::u16string LibraryFolder(const void* address);
// The installation folder of the library (or program) file holding `address`: <prefix> of
// <prefix>/lib/velmora/<file> (installed) or of <prefix>/lib/<file> (the build tree), the folder
// above any other file's folder; empty when none holds it. Its share/velmora is the data of the
// tree the library belongs to, wherever the program lies.
OS_API std::u16string LibraryPrefix(const void* address);

} // namespace Velmora::Os
