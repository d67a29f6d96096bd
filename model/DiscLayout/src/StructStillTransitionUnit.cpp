// StructStillTransitionUnit: the slide transition's own times and items.
#include "StructStillTransitionUnit.h"

namespace Velmora {

// All four setters below mark the unit modified on each call, without comparing old and new value.
// The items are held by shared pointer, so an item lives at least as long as the unit refers to
// it.
StructStillTransitionUnit::StructStillTransitionUnit(StructBase* cell) : StructTransitionUnit(cell) {}

StructStillTransitionUnit::~StructStillTransitionUnit() = default;

void StructStillTransitionUnit::SetFirstTime(LVideoTime time) {
    m_firstTime = time;
    SetModified();
}

void StructStillTransitionUnit::SetSecondTime(LVideoTime time) {
    m_secondTime = time;
    SetModified();
}

void StructStillTransitionUnit::SetFirstItem(std::shared_ptr<ILAssetItem> item) {
    m_firstItem = std::move(item);
    SetModified();
}

void StructStillTransitionUnit::SetSecondItem(std::shared_ptr<ILAssetItem> item) {
    m_secondItem = std::move(item);
    SetModified();
}

} // namespace Velmora
