// ILOrbelTuner: one external video input of the live server: its channels, its stream formats, and
// the live download of what it shows.
#pragma once

#include "HomeNetSource/ILOrbelContainer.h"

#include "UiRuntime/Handles.h"

#include <cstdint>

namespace Velmora {

class ILOrbelTunerSetting;
class LFile;
class LString;

// A tuner has no children (GetChild throws NoSuchElementException), is top-level and has no content
// of type 24. Selection calls come from the client's thread.
class HOMENETSOURCE_API ILOrbelTuner : public virtual ILOrbelContainer {
public:
    ILOrbelTuner();
    ILOrbelTuner(const ILOrbelTuner&);
    ILOrbelTuner& operator=(const ILOrbelTuner&);

    virtual bool IsExternalInput() = 0;
    // The channels are the inputs of the server's tuner object, in its order.
    virtual uint32_t GetChannelCount() = 0;
    // Throws ArrayIndexOutOfBoundsException ("LStringArray::GetString") for an index out of range.
    virtual const LString& GetChannelName(uint32_t index) = 0;
    // True when `index` is below the channel count (it is then the selected channel), else false
    // with the selection unchanged.
    virtual bool SelectChannel(uint32_t index) = 0;
    // The window a download shows its preview in; null for none (which also drops the preview).
    virtual void SetPreviewWindow(HWND window) = 0;
    // A download without a duration at 9000000 bit/s (events 210-215), stopped 5 seconds after its
    // stream started; the selected bit rate stays as it was. 0 when it started, else -1 or -2.
    virtual int32_t StartProbeDownload() = 0;
    // Both ask the running download to stop (it then ends by itself and reports its end): 0, or -1
    // when none runs.
    virtual int32_t CancelDownload() = 0;
    // Records the selected channel at the selected setting for `seconds` into a new "VC" file of the
    // work-and-capture folder (events 50-55): 0 when it started; -1 without a selected setting or
    // once the client manager is released; -2 while another download is being made. A download
    // running ends first, without an end event.
    virtual int32_t StartDownload(uint32_t seconds) = 0;
    virtual int32_t StopDownload() = 0;
    // The downloaded file, a null handle before any download; owned by the tuner.
    virtual LFile* GetFile() = 0;
    // Makes the tuner's file handle null.
    virtual void ReleaseFile() = 0;
    // Selects the MPEG-2 format of the highest bit rate not above `maximumBitRate` whose frame rate
    // suits the video system, a format of unknown frame rate suiting both; true when one was found.
    // A failed selection clears an earlier one.
    virtual bool SelectSetting(uint32_t maximumBitRate, bool ntsc) = 0;
    // The bit rate SelectSetting chose, 0 when none.
    virtual uint32_t GetSelectedBitRate() = 0;
    virtual uint32_t GetAvailableSettingCount() = 0;
    // The setting at `index`, in the server's order, owned by the tuner. Throws
    // ArrayIndexOutOfBoundsException ("OrbelTuner::GetAvailableSetting") for an index not below the count.
    virtual ILOrbelTunerSetting* GetAvailableSetting(uint32_t index) = 0;

protected:
    ~ILOrbelTuner() override;
};

} // namespace Velmora
