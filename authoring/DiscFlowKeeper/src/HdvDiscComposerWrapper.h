// The HD automatic mode's hold on the HD data-disc creator: made on first use over the drive manager,
// watched by the burning stage's observer, and released with the wrapper.
#pragma once

class QelObserver;

namespace Velmora {

class ControllerManager;
class IHdvDiscComposerMgr;

// Event thread only. The observer must outlive the wrapper's creator (it is taken off in Destroy).
class HdvDiscComposerWrapper {
public:
    HdvDiscComposerWrapper(ControllerManager& controllers, QelObserver& observer)
        : m_controllers(controllers), m_observer(observer) {}
    HdvDiscComposerWrapper(const HdvDiscComposerWrapper&) = delete;
    HdvDiscComposerWrapper& operator=(const HdvDiscComposerWrapper&) = delete;
    // Destroys the creator (which ends a running job first).
    ~HdvDiscComposerWrapper();

    // Nothing when the creator exists; else makes it and adds the observer. OutOfMemoryException
    // "HdvDiscComposerWrapper::createHdvDiscComposer, m_pHdvDiscComposer" when it cannot be made.
    void CreateHdvDiscComposer();
    // Creates when needed, then starts the full estimate of the structure (size, disc count, time).
    void StartEstimation();
    // Takes the observer off and releases the creator, when one exists.
    void DestroyHdvDiscComposer();
    // The creator; null until created.
    IHdvDiscComposerMgr* GetHdvDiscComposer() const { return m_composer; }

private:
    ControllerManager& m_controllers;
    QelObserver& m_observer;
    IHdvDiscComposerMgr* m_composer = nullptr;
};

} // namespace Velmora
