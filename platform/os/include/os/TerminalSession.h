// Terminal services' session query as the program asks it: the client name of the current session.
// A session reached over SSH is a remote session; its client name is the client's address.
#pragma once

#include "os/OsExport.h"
#include "os/Win32Types.h"

namespace Velmora::Os {

inline constexpr DWORD WTS_CURRENT_SESSION = 0xFFFFFFFFu;
inline constexpr int WTSClientName = 10;

// WTSQuerySessionInformationW on the current server (null) for the current session: the client name
// (empty for a local session) in a buffer WTSFreeMemory frees. FALSE for another server, session or
// information class, or null outputs.
OS_API BOOL WTSQuerySessionInformationW(void* server, DWORD session, int infoClass, char16_t** buffer,
                                        DWORD* bytes);
OS_API void WTSFreeMemory(void* memory);

} // namespace Velmora::Os
