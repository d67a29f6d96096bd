// The per-user temporary folder (Win32's GetTempPath).
#pragma once

#include "os/OsExport.h"

#include <string>

namespace Velmora::Os {

// The temporary folder with a trailing '/': $TMPDIR when set, else /tmp/velmora-<uid>/, which is
// created with mode 0700 and must be a folder owned by the user, not a symbolic link. Returns false
// (and leaves `path` empty) when no such folder can be had. Decided again on every call.
OS_API bool GetTempFolder(std::u16string& path);

// The per-user folder of the named objects, which also holds the logs, with a trailing '/':
// $XDG_RUNTIME_DIR/velmora/, else velmora-objects-<uid>/ in the temporary folder; made 0700 and
// refused when it is a symbolic link or another user's. Returns false (and leaves `path` empty) when
// no such folder can be had. Decided again on every call.
OS_API bool GetPrivateFolder(std::u16string& path);

// The all-users application data folder (Win32's CSIDL_COMMON_APPDATA), without a trailing '/':
// $VELMORA_COMMON_APPDATA when set and not empty, else the system's shared data folder /var/lib.
// Returns false (and leaves `path` empty) when the folder is not an existing folder.
OS_API bool GetCommonAppDataFolder(std::u16string& path);

} // namespace Velmora::Os
