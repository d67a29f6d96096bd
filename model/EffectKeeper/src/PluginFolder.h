// Where the effect plug-ins are looked for, and which files there may be loaded as code.
// (Exported for the tests.)
#pragma once


#include <string>
#include <string_view>
#include <vector>

namespace Velmora::PluginFolder {

// The path of the running program's file (/proc/self/exe); empty when it cannot be read.
std::u16string ProgramPath();

// The installation's plug-in folder for a program at `programPath`: the folder above the program's
// folder, then "lib/velmora/TransitionPlugins/" (a program in <prefix>/bin finds <prefix>/lib/...; the
// build tree has the same layout). `programPath` is absolute; empty gives empty.
std::u16string DefaultFolder(std::u16string_view programPath);

// The folder to scan, with a trailing '/': `configured` (the registry value; empty when none) when it
// names an existing folder that others cannot write, else the default folder of `programPath`.
std::u16string Choose(const std::u16string& configured, std::u16string_view programPath);

// An existing folder (a link to one is followed) whose write bit for others is clear.
bool IsSafeFolder(const std::u16string& folder);

// Why a file in a plug-in folder may not be loaded as code, or null when it may: it must be a regular
// file itself (not a link), owned by the calling user or root, writable by neither group nor others.
const char16_t* RefusalReason(const std::u16string& path);

// The names in `folder` that look like plug-in libraries: files (not folders) matching "*.so" whose
// first two characters are "gm", "sh", "ti" or "sc", letters in any case, in listing order.
std::vector<std::u16string> ListCandidates(const std::u16string& folder);

} // namespace Velmora::PluginFolder
