// ILClipPreviewerManager: the clip previewer: a play list played into a window, and its observers.
#pragma once

#include "ClipPreviewer/ClipPreviewerExport.h"

#include "os/Win32Records.h"

class QelObserver;

namespace Velmora {

class ILMoviePlayController;
class LPlaySourceList;
class LWindow;
struct ClipPlayInfo;

// Made by CreateClipPreviewerManager, ended by Release. Driven by the caller's thread; observers are
// called on the thread that published (the caller's, or one of the media engine's for positions and
// errors) and must not wait for a thread that needs the manager.
class CLIPPREVIEWER_API ILClipPreviewerManager {
public:
    ILClipPreviewerManager();
    ILClipPreviewerManager(const ILClipPreviewerManager& other);
    ILClipPreviewerManager& operator=(const ILClipPreviewerManager& other);

    virtual void Release() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    virtual ClipPlayInfo& GetPlayInfo(ClipPlayInfo& out) = 0;
    // Milliseconds of the current list; 0 without one.
    virtual long long GetPlayListDuration() = 0;
    // Always takes the list (made with new). With an output window set it becomes the current list
    // (state 13, then the preview is built and stopped); without one it is deleted at once and the
    // controller is reset. Null resets the controller.
    virtual void SetPlaySourceList(LPlaySourceList* list) = 0;
    virtual LWindow* SetOutputWindow(const LWindow& window) = 0;
    // Places the preview and redraws the still; false without clips.
    virtual bool SetOutputRect(const RECT& rect) = 0;
    // Draws the newest frame the playing preview decoded into the output window; call it on the
    // window's thread whenever the position moved. False when no frame waits (or the preview draws
    // no window of its own).
    virtual bool PresentPendingFrame() = 0;
    virtual void ClearPlaySourceList() = 0;
    // Owned by the manager.
    virtual ILMoviePlayController* GetPlayController() = 0;

protected:
    virtual ~ILClipPreviewerManager();
};

// A new manager (state 14, no list); null when memory runs out.
CLIPPREVIEWER_API ILClipPreviewerManager* CreateClipPreviewerManager();

} // namespace Velmora
