// ILCamcorderIntake: the capture pages' door to the camcorder: its states and transport commands, and
// the starts of a capture into the work-and-capture folder in the format the settings ask for. Lent
// by ILDiscFlowKeeper::GetCamcorderIntake for the facade's lifetime. UI thread.
#pragma once

#include "DiscFlowKeeper/DiscFlowKeeperExport.h"

#include "UiRuntime/Handles.h"

#include <cstdint>

namespace Velmora {

class LString;

// Unless stated, an operation on a camcorder that is not there (no device, or no device manager yet)
// answers 0 or false.
class DISCFLOWKEEPER_API ILCamcorderIntake {
public:
    // Hands the value to the device unchanged; its exceptions pass.
    virtual void DeviceOperation7(int32_t value) = 0;
    virtual int32_t GetCamcorderMode() = 0;
    virtual int32_t GetDeviceValue12() = 0;
    virtual int32_t GetConnectionState() = 0;
    virtual int32_t GetDeviceValue10() = 0;
    // The transport commands; true when the device took them.
    virtual bool DeviceCommand14(int32_t value) = 0;
    virtual bool DeviceCommand15() = 0;
    virtual bool DeviceCommand16() = 0;
    virtual bool DeviceCommand17() = 0;
    virtual bool DeviceCommand18() = 0;
    virtual bool DeviceCommand19() = 0;
    virtual bool DeviceCommand20() = 0;
    virtual bool DeviceCommand21() = 0;
    // Captures at the edit mode's bit rate of `quality` (an LEditModeBitrateValueSetting quality);
    // true, and event 402 posted, when the capture started.
    virtual bool StartCapture(int32_t quality) = 0;
    // The same with the capture split at recording breaks when `split` is set; 0 and event 401 when it
    // started, 420010 when the movie folders are full, else 10000.
    virtual int32_t StartCaptureChecked(bool split, int32_t quality) = 0;
    // Stops the capture and posts event 421; false when the device could not be told.
    virtual bool StopCapture() = 0;
    // The device's capability flags (1 MPEG, 2 HDV, 4 DV capture type 1, 8 batch capture, 0x20 a
    // 25 Mbit/s stream, 0x40 the second form of the checked start).
    virtual uint32_t GetDeviceFlags() = 0;
    virtual bool IsDeviceReady() = 0;
    // The minutes of camcorder capture that fit the disc at the bit rate (bit/s), twice as many on
    // a disc of 8 GB or more.
    virtual int32_t GetCaptureLength(uint32_t bitRate) = 0;

    // The pages' view of the open camcorder. Its kind: 0 none, 1 a camcorder whose tape transport the
    // program drives (a tape mode), 2 one captured without transport control (camera modes 2, 4, 6).
    virtual int32_t GetDeviceKind() = 0;
    // For kind 1: 2 when the tape can be played, 1 when no cassette is loaded; 0 without a camcorder.
    virtual int32_t GetDeviceMode() = 0;
    // The camcorder package's transport state (1 play, 2 pause, 3 stop, 6 and 15 rewind, 7 fast
    // forward, ...), the value GetCamcorderMode answers.
    virtual int32_t GetTransportState() = 0;
    // 1 when the open camcorder offers none of the capture formats the starts set (MPEG, transport
    // stream, DV), else 0, also without a camcorder.
    virtual int32_t GetCaptureCondition() = 0;
    // Whether a camcorder is open (IsDeviceReady).
    virtual bool HasDevice() = 0;
    // Hands the monitor window to the device manager, which keeps it for the next camcorder too; a
    // null window detaches the preview. False before the device manager was made.
    virtual bool SetPreviewWindow(HWND window) = 0;
    // The camcorder's time code as the device manager gives it (" HH:MM:SS", "--:--:--" when it
    // cannot be read); false, and `text` untouched, without a camcorder.
    virtual bool GetTimeCodeText(LString& text) = 0;

protected:
    virtual ~ILCamcorderIntake();
};

} // namespace Velmora
