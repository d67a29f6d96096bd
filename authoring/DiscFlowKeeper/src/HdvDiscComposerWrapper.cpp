/*
 * Holds at most one creator for the burning stage, made when an estimate or a burn first needs it
 * and reused until it is destroyed. The observer is attached at creation and detached just before
 * release.
 */
#include "HdvDiscComposerWrapper.h"

#include "ControllerManager.h"

#include "CoreKit/Exceptions.h"
#include "HdvDiscComposer/IHdvDiscComposerMgr.h"

#include <utility>

namespace Velmora {

namespace {
// The estimate of size, disc count and time (any other value asks for the medium's capacity only).
constexpr uint64_t kFullEstimate = 0;
} // namespace

HdvDiscComposerWrapper::~HdvDiscComposerWrapper() { DestroyHdvDiscComposer(); }

void HdvDiscComposerWrapper::CreateHdvDiscComposer() {
    if (m_composer != nullptr) {
        return;
    }
    m_composer = m_controllers.MakeHdvDiscComposer();
    // The member stays null on failure, so a later call tries again.
    if (m_composer == nullptr) {
        throw OutOfMemoryException("HdvDiscComposerWrapper::createHdvDiscComposer, m_pHdvDiscComposer");
    }
    // Attached before the creator is handed any work, so the observer is in place for the first
    // result.
    m_composer->AddObserver(&m_observer);
}

void HdvDiscComposerWrapper::StartEstimation() {
    CreateHdvDiscComposer();
    const uint64_t mode = kFullEstimate;
    m_composer->GetEstimationInfo(m_controllers.GetDvdStructManager(), &mode);
}

void HdvDiscComposerWrapper::DestroyHdvDiscComposer() {
    if (m_composer != nullptr) {
        // The member is cleared first, so a second call, or the destructor after an explicit
        // destroy, finds nothing to release.
        IHdvDiscComposerMgr* composer = std::exchange(m_composer, nullptr);
        composer->RemoveObserver(&m_observer);
        composer->Release();
    }
}

} // namespace Velmora
