// ClipPreviewerManager: the observable, the keeper, the controller and the output window.
#pragma once

#include "ClipPreviewer/ILClipPreviewerManager.h"
#include "ClipPreviewerObservable.h"
#include "PlayInfoKeeper.h"
#include "SkeldaClipPreviewer.h"

#include <memory>

namespace Velmora {

// The parts are held by value of their concrete types, so tests can reach the keeper and
// controller without going through the interface.
class ClipPreviewerManager final : public ILClipPreviewerManager {
public:
    ClipPreviewerManager();

    void Release() override;
    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    ClipPlayInfo& GetPlayInfo(ClipPlayInfo& out) override;
    long long GetPlayListDuration() override;
    void SetPlaySourceList(LPlaySourceList* list) override;
    LWindow* SetOutputWindow(const LWindow& window) override;
    bool SetOutputRect(const RECT& rect) override;
    bool PresentPendingFrame() override;
    void ClearPlaySourceList() override;
    ILMoviePlayController* GetPlayController() override;

    // For tests.
    PlayInfoKeeper& GetKeeper() { return *m_keeper; }
    SkeldaClipPreviewer& GetController() { return *m_controller; }

private:
    // Private, so the manager can only live on the heap and ends through Release.
    ~ClipPreviewerManager() override;

    // The order of these three members matters: they are initialised as declared, and each later
    // one is given a pointer to the one before.
    std::unique_ptr<ClipPreviewerObservable> m_observable;
    std::unique_ptr<PlayInfoKeeper> m_keeper;
    std::unique_ptr<SkeldaClipPreviewer> m_controller;
    // Owned and deleted by hand; null until SetOutputWindow is called.
    LWindow* m_window = nullptr;
};

} // namespace Velmora
