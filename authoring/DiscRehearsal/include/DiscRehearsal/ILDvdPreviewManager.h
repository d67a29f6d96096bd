// ILDvdPreviewManager: builds a preview project of the current disc on a thread of its own and
// hands it to the preview player.
#pragma once

#include "DiscRehearsal/DiscRehearsalExport.h"
#include "DiscRehearsal/ILDvdPreviewPlayer.h"
#include "DiscRehearsal/LDvdPreviewCommandResult.h"

class QelObserver;

namespace Velmora {

class ILAssetItemManager;
class ILDvdStructManager;
class ILEffectKeeper;

// Made by CreateDvdPreviewManager, ended with Release. Observers receive LDvdPreviewCommandResult
// records (as void*, command id 7000): 0 started, 1 progress of the generation, 2 the preview is
// ready and playing, 3 aborted (also when a preview that played is stopped), 4 failed with a code
// and the generation's failed files. They arrive on the creation thread or the generator's threads.
// The player's own results are observed through the player.
class DISCREHEARSAL_API ILDvdPreviewManager {
public:
    virtual void Release() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // Stops a creation still running (waiting up to 10 s), then builds a quick preview project and
    // starts playing it. OutOfMemoryException when no thread object can be had.
    virtual void StartQuickPreview(int targetBitrate) = 0;
    // Builds an elaborate preview project with `value`; does not stop a running creation.
    virtual void StartFullPreview(int value) = 0;
    // The player; it lives as long as the manager.
    virtual ILDvdPreviewPlayer* GetPreviewPlayer() = 0;
    // Asks a running creation to stop and stops the player; true.
    virtual bool AbortPreview() = 0;
    virtual void StopPlayer() = 0;
    // Stops a running creation and waits for its end, then stops the player.
    virtual void AbortAndWaitAllFinished() = 0;
    // No creation runs and the player holds neither a project nor a state watcher.
    virtual bool CanFinish() = 0;

protected:
    ILDvdPreviewManager() = default;
    ILDvdPreviewManager(const ILDvdPreviewManager&) {}
    ILDvdPreviewManager& operator=(const ILDvdPreviewManager&) { return *this; }
    virtual ~ILDvdPreviewManager();
};

// A new manager over the borrowed structure, media and effect managers; null when memory cannot be had.
DISCREHEARSAL_API ILDvdPreviewManager* CreateDvdPreviewManager(ILDvdStructManager& structManager,
                                                               ILAssetItemManager& itemManager,
                                                               ILEffectKeeper& effectKeeper);

} // namespace Velmora
