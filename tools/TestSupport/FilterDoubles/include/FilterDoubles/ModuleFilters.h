// Filters of server libraries loaded by their path, and the check of a sink library's registration.
#pragma once

#include "FilterDoubles/ComPtr.h"
#include "FilterGraph/Interfaces.h"

#include <string>

namespace Velmora {

// A new filter of `clsid` from the server library at `path` (empty when it cannot be made).
ComPtr<IBaseFilter> FilterFromModule(const std::string& path, REFCLSID clsid);

// Registers the sink library at `path` (its DllRegisterServer), checks what it wrote and unregisters it
// again. Answers what is wrong, or an empty text when: the registration names `clsid` as `name` with
// merit MERIT_DO_NOT_USE and one pin "Input" (an input, not rendered, exactly one, connecting to
// "Output", one type of `major` type and `subtype`, GUID_NULL for both unless given); CoCreateInstance
// makes the class while it is registered and answers REGDB_E_CLASSNOTREG after DllUnregisterServer;
// and the registration is gone.
std::string SinkRegistrationProblem(const std::string& path, REFCLSID clsid, const std::u16string& name,
                                    REFGUID major = GUID_NULL, REFGUID subtype = GUID_NULL);

} // namespace Velmora
