// ILPreviewer: starts and stops the disc preview and hands out the preview player. Lent by
// ILDiscFlowKeeper::GetPreviewer for the facade's lifetime. UI thread.
#pragma once

#include "DiscFlowKeeper/DiscFlowKeeperExport.h"

namespace Velmora {

class ILDvdPreviewPlayer;

class DISCFLOWKEEPER_API ILPreviewer {
public:
    virtual void StartPreview() = 0;
    virtual void Reserved() = 0;
    // The preview manager's player (the manager is made on first use); it lives as long as the facade.
    virtual ILDvdPreviewPlayer* GetPreviewPlayer() = 0;
    // True.
    virtual bool StopPreview() = 0;

protected:
    virtual ~ILPreviewer();
};

} // namespace Velmora
