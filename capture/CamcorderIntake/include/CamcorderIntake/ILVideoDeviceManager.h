// ILVideoDeviceManager: the camcorder device manager. Every operation is carried to the manager's own
// worker thread and the caller waits until it is done, so any thread may call; one call is served at
// a time. An operation that needs an open device throws IllegalStateException
// "VideoDeviceManagerThread::SendThreadMessage() : VideoDevice is not initialized." when none is open
// or the device failed it, unless its comment names another answer.
#pragma once

#include "UiRuntime/Handles.h"

#include <cstdint>

class QelObserver;

namespace Velmora {

class LFolder;
class LString;

class ILVideoDeviceManager {
public:
    // Ends the manager: the device is released (any capture stops) and the worker ends.
    virtual void Release() = 0;
    // Opens the camcorder the capture library offers (a transport-stream camcorder first, then a DV
    // one), publishes its media state, video system and transport state (kinds 4, 3, 2) and applies
    // the remembered preview window and volume; false when no camcorder could be opened.
    virtual bool InitializeDevice() = 0;
    // Releases the device (0).
    virtual int32_t TerminateDevice() = 0;
    // Whether a device is open; false once the camcorder was unplugged (kind 1).
    virtual bool IsDeviceInitialized() = 0;
    // Observers receive every LCamcorderIntakeResult on the package's threads.
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // Remembered for the next device first; true without a device.
    virtual bool SetPreviewWindow(HWND window) = 0;
    // Remembered for the next device first (100 until set); true without a device.
    virtual bool SetPreviewVolume(uint32_t volume) = 0;
    // The capability bits (1 direct MPEG, 2 transport stream, 4 DV, 8 batch, 16, 32 HDV, 64 MICROMV);
    // 0 without a device.
    virtual uint32_t GetCapabilities() = 0;
    // 0 to 6, as the camcorder reports it.
    virtual int32_t GetDeviceMode() = 0;
    // 0 Unknown, 1 Play, 2 Pause, 3 Stop, 4 Record, 5 RecordPause, 6 FastReverse, 7 FastForward,
    // 8 PlayFastestForward, 9 PlaySlowestForward, 10 PlayFastestReverse, 11 PlaySlowestReverse, 12, 13,
    // 15 PlayReverse.
    virtual int32_t GetTransportState() = 0;
    // 1 NTSC, 2 PAL; 0 when unknown or without a device.
    virtual int32_t GetVideoSystem() = 0;
    // 1 a cassette is loaded, 2 none, 0 unknown (also while an NTSC stream runs, and without a device).
    virtual int32_t GetMediaState() = 0;
    // " HH:MM:SS" ("-" in front when negative), "--:--:--" when it cannot be read; empty without a device.
    virtual void GetTimecode(LString& timecode) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void FastForward() = 0;
    virtual void Rewind() = 0;
    virtual void FrameForward() = 0;
    virtual void FrameRewind() = 0;
    // Capture formats: 0 DV AVI, 1 raw DV, 5 DV as MPEG-2 (DV devices), 6 transport stream (MICROMV
    // and HDV); false for a format the device does not take.
    virtual bool SetCaptureFormat(int32_t format, int32_t bitRate) = 0;
    virtual void SetCaptureFolder(const LFolder& folder) = 0;
    // Bit 0: a new file where the recording date changes; bit 1: start from the tape's beginning;
    // bit 2: the DVD-VR automatic mode.
    virtual void SetCaptureOptions(uint32_t options) = 0;
    virtual uint32_t GetCaptureOptions() = 0;
    virtual bool StartManualCapture() = 0;
    virtual bool StartAutoCapture() = 0;
    // Captures the scanned recordings in pieces of `seconds`.
    virtual bool StartBatchCapture(int32_t seconds) = 0;
    // 0, 1 or 2: how the batch capture goes on.
    virtual int32_t ContinueBatchCapture() = 0;
    virtual void StopCapture() = 0;
    virtual bool StartTapeScan() = 0;
    virtual void AbortTapeScan() = 0;
    // The recorded length the last tape scan found, in milliseconds.
    virtual int32_t GetScannedDuration() = 0;

protected:
    virtual ~ILVideoDeviceManager() = default;
};

} // namespace Velmora
