// ILStructTransitionUnit: a media unit rendered by an effect plug-in, named by two identifiers.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayout/ILStructMediaUnit.h"

namespace Velmora {

class LGuid;
struct GUID;

// The face of plain, titler, still and shake transition units; visitors see all of them through it.
class DISCLAYOUT_API ILStructTransitionUnit : public virtual ILStructMediaUnit {
public:
    ~ILStructTransitionUnit() override;
    // Both identifiers become null; marks nothing modified.
    virtual void ClearTransitionGuids() = 0;
    // The setters store the identifier and mark the unit modified (also when it is unchanged).
    virtual void SetTransitionGuid(const GUID& guid) = 0;
    virtual void SetTransitionGuid(const LGuid& guid) = 0;
    virtual const LGuid& GetTransitionGuid() = 0;
    virtual void SetPluginGuid(const GUID& guid) = 0;
    virtual void SetPluginGuid(const LGuid& guid) = 0;
    virtual const LGuid& GetPluginGuid() = 0;
};

} // namespace Velmora
