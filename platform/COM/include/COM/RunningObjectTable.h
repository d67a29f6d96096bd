// The running object table of this process: objects registered under the class moniker of a class id,
// so that code of the process that knows the id finds them (the shell's AutoPlay query asks it).
#pragma once

#include "COM/ComBase.h"
#include "COM/ComExport.h"
#include "COM/Monikers.h" // MK_E_UNAVAILABLE: no object runs under the moniker

#include <cstdint>

namespace Velmora {

// The table keeps a reference to every object while it is registered, so the flag changes nothing here.
inline constexpr uint32_t ROTFLAGS_REGISTRATIONKEEPSALIVE = 0x1;
// MK_S_MONIKERALREADYREGISTERED: registered, but an object was already there under the same moniker.
inline constexpr HRESULT MK_S_MONIKERALREADYREGISTERED = static_cast<HRESULT>(0x000401E7);

// IRunningObjectTable::Register with the class moniker of `monikerClass`: the cookie (never 0) names
// the registration. E_INVALIDARG for a null object or cookie. Any thread.
COM_API HRESULT RegisterRunningObject(uint32_t flags, IUnknown* object, REFCLSID monikerClass,
                                      uint32_t* cookie);
// IRunningObjectTable::Revoke: drops the registration and its reference; E_INVALIDARG for a cookie
// that names none (a second revoke).
COM_API HRESULT RevokeRunningObject(uint32_t cookie);
// IRunningObjectTable::GetObject: the earliest object registered under the moniker, with a reference
// for the caller; MK_E_UNAVAILABLE (and null) when none.
COM_API HRESULT GetRunningObject(REFCLSID monikerClass, IUnknown** object);

} // namespace Velmora
