/*
 * Holds the current play list and play state and passes their changes on to an observable.
 * UpdatePosition works out which clip a list frame falls in and only marks the observable changed;
 * a later NotifyCurrent or SetPlayState delivers it. The clip is looked up in the stored list, so
 * the list has to be set before positions are reported.
 */
#include "PlayInfoKeeper.h"

#include "ClipPreviewer/ClipPreviewerCommandId.h"
#include "ClipPreviewer/ILClipPreviewerObservable.h"
#include "ClipPreviewer/LPlaySource.h"
#include "ClipPreviewer/LPlaySourceList.h"

#include "CoreKit/Exceptions.h"
#include "QelThread/QelMonitor.h"

namespace Velmora {

PlayInfoKeeper::PlayInfoKeeper(ILClipPreviewerObservable* observable)
    : m_state(PLAY_STATE_NO_PLAY_LIST), m_observable(observable) {}

PlayInfoKeeper::~PlayInfoKeeper() {
    delete m_list;
}

LClipPreviewerPlayState PlayInfoKeeper::GetPlayState() const {
    QelMonitor monitor(this);
    return m_state;
}

void PlayInfoKeeper::SetPlayState(int32_t code) {
    QelMonitor monitor(this);
    // With a nonzero monitor the call does nothing, so neither the state nor the observers change.
    if (monitor == 0) {
        m_state.SetPlayState(code);
        m_observable->SetChanged();
        m_observable->Notify(&m_state);
    }
}

void PlayInfoKeeper::SetPlaySourceList(LPlaySourceList* list) {
    QelMonitor monitor(this);
    if (monitor == 0) {
        // Handing in the list already held must not delete it; it is kept and its state is
        // published again.
        if (list != m_list) {
            delete m_list;
            m_list = list;
        }
        // Takes the monitor a second time on the same thread, so the monitor has to allow nested
        // entry.
        SetPlayState(PLAY_STATE_NEW_PLAY_LIST);
    }
}

LPlaySourceList& PlayInfoKeeper::GetPlaySourceList() {
    QelMonitor monitor(this);
    if (m_list == nullptr) {
        throw NullPointerException("PlayInfoKeeper::GetPlaySourceList");
    }
    return *m_list;
}

void PlayInfoKeeper::ClearPlaySourceList() {
    QelMonitor monitor(this);
    if (monitor == 0) {
        delete m_list;
        // A later UpdatePosition, or the destructor, would otherwise use the deleted list.
        m_list = nullptr;
    }
}

void PlayInfoKeeper::UpdatePosition(const LVideoTime& position) {
    QelMonitor monitor(this);
    if (monitor != 0) {
        return;
    }
    ClipPlayInfo info;
    info.position = position;
    const long long p = position.GetFrameIndex();
    long long before = 0;
    bool found = false;
    const unsigned count = m_list != nullptr ? m_list->GetSourceCount() : 0;
    // `before` counts the frames ahead of clip i. With clips of 100 and 50 frames, frame 120 fails
    // 0 + 100 > 120 and passes 100 + 50 > 120, giving clip 1 at frame 20.
    for (unsigned i = 0; i < count; ++i) {
        const LPlaySource& source = m_list->GetSource(i);
        const long long frames = source.GetFrameCount();
        if (before + frames > p) {
            info.clipIndex = i;
            info.tag = source.GetTag();
            LVideoTime inClip;
            inClip.SetFrameIndex(p - before);
            info.clipPosition = inClip;
            found = true;
            break;
        }
        before += frames;
    }
    if (!found) {
        // Beyond the last clip: index and tag 0, the position less the whole length.
        LVideoTime inClip;
        inClip.SetFrameIndex(p >= before ? p - before : 0);
        info.clipPosition = inClip;
    }
    m_state.GetPlayInfo() = info;
    m_observable->SetChanged();
}

void PlayInfoKeeper::NotifyCurrent() {
    QelMonitor monitor(this);
    if (monitor == 0) {
        m_observable->Notify(&m_state);
    }
}

void PlayInfoKeeper::PublishState(const LClipPreviewerPlayState& state) {
    QelMonitor monitor(this);
    if (monitor == 0) {
        m_state.SetPlayState(state.GetPlayState());
        m_state.GetErrorFileList() = state.GetErrorFileList();
        m_state.GetPlayInfo() = state.GetPlayInfo();
        m_observable->SetChanged();
        m_observable->Notify(&m_state);
    }
}

void PlayInfoKeeper::PublishError(long code) {
    QelMonitor monitor(this);
    if (monitor == 0) {
        // The error goes on a copy, so m_state keeps its own error code and later notifications do
        // not repeat this one.
        LClipPreviewerPlayState error(m_state);
        error.SetError(static_cast<ERROR_CODE>(CLIPPREVIEWER_ENGINE_ERROR_BASE + code));
        m_observable->SetChanged();
        m_observable->Notify(&error);
    }
}

const TImage* PlayInfoKeeper::GetStillImage() const {
    QelMonitor monitor(this);
    // An empty list has count 0, so index 0 is already out of range here.
    if (monitor != 0 || m_list == nullptr || m_state.GetPlayInfo().clipIndex >= m_list->GetSourceCount()) {
        return nullptr;
    }
    return m_list->GetSource(m_state.GetPlayInfo().clipIndex).GetStillImage();
}

} // namespace Velmora
