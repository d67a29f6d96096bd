// StructTransitionUnit: the plain transition unit, a media unit with an effect plug-in and effect id.
#pragma once

#include "StructMediaUnit.h"

#include "DiscLayout/ILStructTransitionUnit.h"

#include "Utility/LGuid.h"

namespace Velmora {

class StructTransitionUnit : public StructMediaUnit, public virtual ILStructTransitionUnit {
public:
    // The default media unit with null identifiers.
    explicit StructTransitionUnit(StructBase* parent);
    // The media unit from parts, then the identifiers.
    StructTransitionUnit(StructBase* parent, const std::shared_ptr<ILAssetItem>& media,
                         std::shared_ptr<ILAssetItem> audio, const LGuid& pluginGuid,
                         const LGuid& transitionGuid, const LMpegConversionState& state);
    StructTransitionUnit(const StructTransitionUnit& other);
    StructTransitionUnit& operator=(const StructTransitionUnit&) = delete;
    ~StructTransitionUnit() override;

    void Accept(ILStructVisitor& visitor) override;
    // OutOfMemoryException "StructTransitionUnit::Clone" when the copy cannot be made.
    StructTransitionUnit* Clone() override;

    void ClearTransitionGuids() override;
    void SetTransitionGuid(const GUID& guid) override;
    void SetTransitionGuid(const LGuid& guid) override;
    const LGuid& GetTransitionGuid() override { return m_transitionGuid; }
    void SetPluginGuid(const GUID& guid) override;
    void SetPluginGuid(const LGuid& guid) override;
    const LGuid& GetPluginGuid() override { return m_pluginGuid; }

private:
    LGuid m_pluginGuid;
    LGuid m_transitionGuid;
};

} // namespace Velmora
