// PlayInfoKeeper: the current play list and play state under one monitor.
#pragma once

#include "ClipPreviewer/LClipPreviewerPlayState.h"

#include "QelThread/QelSyncObject.h"

class TImage;

namespace Velmora {

class ILClipPreviewerObservable;
class LPlaySourceList;

// Every operation takes the keeper's monitor; observers are called with it held, on the thread that
// published.
class PlayInfoKeeper : public virtual QelSyncObject {
public:
    explicit PlayInfoKeeper(ILClipPreviewerObservable* observable);
    ~PlayInfoKeeper() override;
    PlayInfoKeeper(const PlayInfoKeeper&) = delete;
    PlayInfoKeeper& operator=(const PlayInfoKeeper&) = delete;

    // A copy taken under the monitor: the media engine's thread moves the position on meanwhile.
    LClipPreviewerPlayState GetPlayState() const;
    // Sets the code, marks changed and notifies with the current state.
    void SetPlayState(int32_t code);
    // Deletes the current list, keeps `list`, then SetPlayState(13).
    void SetPlaySourceList(LPlaySourceList* list);
    // Throws NullPointerException ("PlayInfoKeeper::GetPlaySourceList") without a list.
    LPlaySourceList& GetPlaySourceList();
    // Deletes the list (no state is published).
    void ClearPlaySourceList();
    // The play information of the list frame in `position`, stored and marked changed, not notified.
    void UpdatePosition(const LVideoTime& position);
    void NotifyCurrent();
    // Copies the code, failed files and play information of `state`, marks changed and notifies.
    void PublishState(const LClipPreviewerPlayState& state);
    // Notifies a copy of the current state whose error code is 240000 + `code`.
    void PublishError(long code);
    // The still image of the current clip; null without one.
    const TImage* GetStillImage() const;

private:
    LClipPreviewerPlayState m_state;
    ILClipPreviewerObservable* m_observable;
    LPlaySourceList* m_list = nullptr;
};

} // namespace Velmora
