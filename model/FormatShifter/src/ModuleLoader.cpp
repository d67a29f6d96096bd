// ModuleLoader: the conversion package's objects come from the suite's one module loader.
#include "ModuleLoader.h"

#include "COM/ModuleLoader.h"

namespace Velmora {

HRESULT CreateObjectFromModule(const void* addressInModule, const std::string& fileName, REFCLSID clsid,
                               IUnknown* outer, uint32_t context, REFIID iid, void** object) {
    return CreateInstanceBesideModule(addressInModule, fileName, clsid, outer, context, iid, object);
}

} // namespace Velmora
