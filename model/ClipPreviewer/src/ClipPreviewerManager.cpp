/*
 * Joins the parts of the previewer behind one interface and mostly forwards to them. The
 * controller takes new lists and drives the preview, the keeper holds the current list and play
 * information, and the observable carries what they publish to the observers. Each part works
 * through a bare pointer to the one before it, which fixes the order of construction and
 * destruction. Having no list shows up as a NullPointerException from the keeper, which is turned
 * into a plain answer here.
 */
#include "ClipPreviewerManager.h"

#include "ClipPreviewer/LPlaySourceList.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LWindow.h"
#include "QelThread/QelMonitor.h"

#include <new>

namespace Velmora {

ClipPreviewerManager::ClipPreviewerManager()
    : m_observable(std::make_unique<ClipPreviewerObservable>()),
      m_keeper(std::make_unique<PlayInfoKeeper>(m_observable.get())),
      m_controller(std::make_unique<SkeldaClipPreviewer>(m_keeper.get())) {}

// The parts go in reverse order of making: the controller points to the keeper, and the keeper to
// the observable.
ClipPreviewerManager::~ClipPreviewerManager() {
    delete m_window;
    m_controller.reset();
    m_keeper.reset();
    m_observable.reset();
}

void ClipPreviewerManager::Release() { delete this; }

void ClipPreviewerManager::AddObserver(QelObserver* observer) { m_observable->addObserver(observer); }

void ClipPreviewerManager::RemoveObserver(QelObserver* observer) { m_observable->removeObserver(observer); }

ClipPlayInfo& ClipPreviewerManager::GetPlayInfo(ClipPlayInfo& out) {
    // Copied into the caller's record, so later changes of state do not show in it.
    out = m_keeper->GetPlayState().GetPlayInfo();
    return out;
}

long long ClipPreviewerManager::GetPlayListDuration() {
    try {
        return m_keeper->GetPlaySourceList().GetPlayListDuration();
    } catch (const NullPointerException&) {
        return 0;
    }
}

void ClipPreviewerManager::SetPlaySourceList(LPlaySourceList* list) { m_controller->SetPlaySourceList(list, m_window); }

LWindow* ClipPreviewerManager::SetOutputWindow(const LWindow& window) {
    delete m_window;
    // Cleared before the new window is made: if that throws, the destructor must not delete the
    // old one again.
    m_window = nullptr;
    // A window object of the manager's own around the same handle. The returned pointer is valid
    // until the next call or the manager's end.
    m_window = new LWindow(window.GetHwnd());
    return m_window;
}

bool ClipPreviewerManager::SetOutputRect(const RECT& rect) {
    try {
        // An empty list and no list at all both give false, and the controller is not asked.
        if (m_keeper->GetPlaySourceList().GetSourceCount() == 0) {
            return false;
        }
    } catch (const NullPointerException&) {
        return false;
    }
    m_controller->SetOutputRect(rect);
    return true;
}

bool ClipPreviewerManager::PresentPendingFrame() {
    return m_controller->PresentPendingFrame();
}

void ClipPreviewerManager::ClearPlaySourceList() {
    // The controller is reset while the keeper still has the list; only then is the list dropped.
    m_controller->Reset();
    m_keeper->ClearPlaySourceList();
}

ILMoviePlayController* ClipPreviewerManager::GetPlayController() { return m_controller.get(); }

ILClipPreviewerManager* CreateClipPreviewerManager() {
    return new (std::nothrow) ClipPreviewerManager();
}

} // namespace Velmora
