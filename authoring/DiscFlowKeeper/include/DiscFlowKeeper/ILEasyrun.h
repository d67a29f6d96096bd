// ILEasyrun: the one-touch automatic mode for the user interface: the starts from a camcorder tape,
// an analog or TV recording, files or collected sources (after their checks of the device, the medium
// in the writer, the card's stills and the work space), the estimates of the collected sources, the
// switch to recording straight onto DVD-VR, the HD data-disc steps and the drive controller's
// switches. Lent by ILDiscFlowKeeper::GetEasyrun for the facade's lifetime. UI thread.
#pragma once

#include "DiscFlowKeeper/DiscFlowKeeperExport.h"

#include <cstdint>

namespace Velmora {

class ILEasyrunSettings;
class LVideoSourceList;

// `overwrite` is the permission to overwrite a disc that holds data. A refusal is never answered: it
// is reported as event 107 with its code and command id 1 (120101 a camcorder without MPEG capture,
// 120102 MPEG capture off, 120012 too many stills on the card, 120013 none, 6 too little work space),
// or as event 1209 with command id 1 and the medium check's own code.
class DISCFLOWKEEPER_API ILEasyrun {
public:
    // Posts 900 (straight onto DVD-VR) or 500; `force` skips the medium check.
    virtual void StartFromCamcorder(bool overwrite, bool force) = 0;
    // Posts 108.
    virtual void AbortAuthoring() = 0;
    // Timed: only the timed capture event of `minutes` (901 on DVD-VR, else 501). Otherwise posts 432.
    virtual void StartFromAnalog(bool overwrite, int32_t minutes, bool timed, bool force) = 0;
    // Posts the capture start 503.
    virtual void StartFromFiles(bool overwrite) = 0;
    virtual void AddSources(const LVideoSourceList& sources) = 0;
    virtual void ClearSources() = 0;
    // Hands the collected sources to the automatic run and posts 502.
    virtual void StartFromSources(bool overwrite) = 0;
    // The collected sources' DVD at 9000000 bit/s, in bytes; 0 without sources.
    virtual uint64_t GetSourcesTotalSize() = 0;
    // Their DVD contents for the disc in the writer, in bytes; 0 without sources.
    virtual uint64_t GetSourcesContentsSize() = 0;
    // Seconds the automatic run of the collected sources takes; 0 without sources.
    virtual uint32_t EstimateTime() = 0;
    virtual bool IsSourcesBitRateSufficient() = 0;
    // Outside the DVD-VR mode posts 1207; in it, posts 902 once the drive information is refreshed
    // (nothing while a refresh runs). `force` skips the medium check.
    virtual void SwitchToDvdVr(bool overwrite, bool force) = 0;
    virtual ILEasyrunSettings* GetSettings() = 0;
    // Shows the camcorder communicator's error display.
    virtual int32_t SendCamcorderError() = 0;
    virtual int32_t CamLinkOperation11() = 0;
    // Releases the writer drive from both engines; false when COM cannot be had on this thread.
    virtual bool ReleaseDrives() = 0;
    virtual void SwitchToDvdDriveController() = 0;
    // Posts 1100; `force` skips the medium check.
    virtual void StartHdDataDisc(bool overwrite, bool force) = 0;
    // Posts 1108 (the disc-count estimate).
    virtual void EndHdDataDisc() = 0;
    // The answer to the creator's question about the next disc: 1104 yes, 1103 no.
    virtual void HdDataDiscAnswer(int32_t unused, bool yes) = 0;
    // Withdraws the error state SendCamcorderError showed: the camcorder's status back to the normal
    // one (0). 0 when the camcorder took it.
    virtual int32_t ClearErrorOnDevice() = 0;

protected:
    virtual ~ILEasyrun();
};

} // namespace Velmora
