// StructTransitionUnit: identifiers, copies and the visit of a transition unit.
#include "StructTransitionUnit.h"

#include "DiscLayout/ILStructVisitor.h"

#include "CoreKit/Exceptions.h"

#include <new>

namespace Velmora {

StructTransitionUnit::StructTransitionUnit(StructBase* parent) : StructMediaUnit(parent) {}

StructTransitionUnit::StructTransitionUnit(StructBase* parent, const std::shared_ptr<ILAssetItem>& media,
                                           std::shared_ptr<ILAssetItem> audio, const LGuid& pluginGuid,
                                           const LGuid& transitionGuid, const LMpegConversionState& state)
    : StructMediaUnit(parent, media, std::move(audio), state), m_pluginGuid(pluginGuid),
      m_transitionGuid(transitionGuid) {}

// The virtual interface bases are listed because the most derived class has to construct them; a
// derived class such as the titler lists them again in its own copy constructor.
StructTransitionUnit::StructTransitionUnit(const StructTransitionUnit& other)
    : ILStructBase(other), ILStructMediaUnit(other), ILStructTransitionUnit(other), StructMediaUnit(other),
      m_pluginGuid(other.m_pluginGuid), m_transitionGuid(other.m_transitionGuid) {}

StructTransitionUnit::~StructTransitionUnit() = default;

// Visit and leave follow each other directly, with nothing walked in between. A titler inherits
// this, so its overlapped unit does not show up in a walk.
void StructTransitionUnit::Accept(ILStructVisitor& visitor) {
    visitor.VisitStructTransitionUnit(this);
    visitor.LeaveStructTransitionUnit(this);
}

// Copies only the transition unit's own part; a derived class that does not override this yields a
// plain transition unit.
StructTransitionUnit* StructTransitionUnit::Clone() {
    try {
        return new StructTransitionUnit(*this);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("StructTransitionUnit::Clone");
    }
}

void StructTransitionUnit::ClearTransitionGuids() {
    m_pluginGuid.ClearGuid();
    m_transitionGuid.ClearGuid();
}

// The explicit LGuid selects the other overload, which stores the value and marks the unit, so
// both ways in behave alike. SetPluginGuid is built the same way.
void StructTransitionUnit::SetTransitionGuid(const GUID& guid) {
    SetTransitionGuid(LGuid(guid));
}

void StructTransitionUnit::SetTransitionGuid(const LGuid& guid) {
    m_transitionGuid = guid;
    SetModified();
}

void StructTransitionUnit::SetPluginGuid(const GUID& guid) {
    SetPluginGuid(LGuid(guid));
}

void StructTransitionUnit::SetPluginGuid(const LGuid& guid) {
    m_pluginGuid = guid;
    SetModified();
}

} // namespace Velmora
