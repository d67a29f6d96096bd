// StructShakeTransitionUnit: construction, copies and the media list of a shake unit.
#include "StructShakeTransitionUnit.h"

#include "CoreKit/Exceptions.h"

#include <new>

namespace Velmora {

StructShakeTransitionUnit::StructShakeTransitionUnit(StructBase* parent, const LGuid& pluginGuid,
                                                     const LGuid& transitionGuid,
                                                     std::shared_ptr<ILAssetItem> audio,
                                                     const ILAssetItemList& mediaList)
    : StructTransitionUnit(parent, nullptr, std::move(audio), pluginGuid, transitionGuid,
                           LMpegConversionState::CONVERSION_NONE),
      m_mediaList(mediaList) {}

StructShakeTransitionUnit::StructShakeTransitionUnit(const StructShakeTransitionUnit& other)
    : ILStructBase(other), ILStructMediaUnit(other), ILStructTransitionUnit(other),
      ILStructShakeTransitionUnit(other), StructTransitionUnit(other), m_mediaList(other.m_mediaList) {}

StructShakeTransitionUnit::~StructShakeTransitionUnit() = default;

StructShakeTransitionUnit* StructShakeTransitionUnit::Clone() {
    try {
        return new StructShakeTransitionUnit(*this);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("StructShakeTransitionUnit::Clone");
    }
}

void StructShakeTransitionUnit::SetMediaList(const ILAssetItemList* list) {
    if (list == nullptr) {
        throw NullPointerException("StructShakeTransitionUnit::SetMediaList");
    }
    m_mediaList = *list;
    SetModified();
}

} // namespace Velmora
