// StructSlideCell: the units of a slide and their walk.
#include "StructSlideCell.h"

#include "StructMediaUnit.h"
#include "StructStill.h"
#include "StructStillTransitionUnit.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/Exceptions.h"

#include <new>

namespace Velmora {

// Holds one slide as a media unit, made at construction from the still's picture, and a transition
// unit, made on request, and walks them in that order. The still belongs to its album, so the cell
// keeps a plain pointer beside a liveness token that tells whether the still exists. Either unit
// can be dropped and made again during the cell's life.
StructSlideCell::StructSlideCell(StructBase* slideShow, StructStill* still)
    : StructBase(slideShow), m_still(still) {
    if (still != nullptr) {
        m_stillAlive = still->GetLivenessToken();
    }
    MakeMediaUnit(still != nullptr ? still->GetPicture() : nullptr);
}

StructSlideCell::~StructSlideCell() {
    m_transitionUnit.reset();
    m_mediaUnit.reset();
}

void StructSlideCell::Accept(ILStructVisitor& visitor) {
    if (m_mediaUnit) {
        m_mediaUnit->Accept(visitor);
    }
    if (m_transitionUnit) {
        m_transitionUnit->Accept(visitor);
    }
}

ILStructMediaUnit* StructSlideCell::GetMediaUnit() {
    return m_mediaUnit.get();
}

ILStructStillTransitionUnit* StructSlideCell::GetStillTransitionUnit() {
    return m_transitionUnit.get();
}

ILStructStill* StructSlideCell::GetStill() {
    // The plain pointer can outlive its still, so the token decides whether it is handed out. A
    // cell built with a null still has an empty token, which counts as expired too.
    return m_stillAlive.expired() ? nullptr : m_still;
}

void StructSlideCell::MakeStillTransitionUnit() {
    if (!m_transitionUnit) {
        m_transitionUnit.reset(new (std::nothrow) StructStillTransitionUnit(this));
    }
}

void StructSlideCell::DeleteStillTransitionUnit() {
    m_transitionUnit.reset();
}

void StructSlideCell::MakeMediaUnit(std::shared_ptr<ILAssetItemPicture> picture) {
    // An existing unit is kept and the new picture ignored, so swapping pictures takes
    // DeleteMediaUnit first.
    if (m_mediaUnit) {
        return;
    }
    const LMpegConversionState done(LMpegConversionState::CONVERSION_STRONG_DONE);
    m_mediaUnit.reset(new (std::nothrow) StructMediaUnit(this, picture, nullptr, done));
    if (!m_mediaUnit) {
        throw OutOfMemoryException("StructSlideCell::StructSlideCell");
    }
}

void StructSlideCell::DeleteMediaUnit() {
    m_mediaUnit.reset();
}

} // namespace Velmora
