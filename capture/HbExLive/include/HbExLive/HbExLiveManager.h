// HbExLiveManager: the live recorder on this machine as the analog capture package uses it: open,
// inputs, the recording formats of the three qualities, reservations and disk space, a live
// recording into a temporary "ExLive" file of the work-and-capture folder or a preview-only stream.
#pragma once

#include "HbExLive/ExLiveResult.h"
#include "HbExLive/HbExLiveExport.h"
#include "UiRuntime/Handles.h"

class QelObserver;

namespace Velmora {
class ExLiveManagerCore;
class LFolder;
class LString;
} // namespace Velmora

// The recorder answers through notifications that the observers receive on the manager's result
// thread, each with the manager's ExLiveResult (see there). The operations are called from one thread
// (the caller's); the observers must not block and must not call the manager back.
//
// A manager connects to the recorder named by the registry key `Velmora\HbExLive` (values `Host`,
// default "localhost", loopback addresses first; `Port`, default 3862; `Access`, the access string,
// empty by default and never logged; `OpenTimeout`, in milliseconds, default 30000: an opening or a
// live start the recorder does not answer within it fails). Several managers may live in one process;
// each has its own result window, record and notifications. Not copyable.
class HBEXLIVE_API HbExLiveManager {
public:
    enum REC_QUALITY { REC_QUALITY_HIGH = 0, REC_QUALITY_STANDARD = 1, REC_QUALITY_LONG = 2 };
    enum INPUT_BITS { INPUT_BIT_1 = 1, INPUT_BIT_2 = 2, INPUT_BIT_4 = 4, INPUT_BIT_8 = 8, INPUT_BIT_16 = 16 };
    // The format number the recorder reported for a quality (0: none); REC_FORMAT_NOT_OPEN and
    // REC_FORMAT_BAD_QUALITY are the client's refusals.
    enum REC_FORMAT {
        REC_FORMAT_NOT_OPEN = -3,
        REC_FORMAT_BAD_QUALITY = -2,
        REC_FORMAT_NONE = 0,
        REC_FORMAT_MPEG2 = 2
    };
    enum FLAMESIZE { FLAMESIZE_D1 = 0, FLAMESIZE_HALF_D1 = 1, FLAMESIZE_SIF = 2, FLAMESIZE_OTHER = 3 };

    // Starts the result thread and waits until its window exists (or could not be made). Throws
    // OutOfMemoryException ("HbExLiveManager::HbExLiveManager") when the core cannot be made.
    HbExLiveManager();
    // Closes the connections, ends every thread of the manager and deletes nothing on disk.
    ~HbExLiveManager();
    HbExLiveManager(const HbExLiveManager&) = delete;
    HbExLiveManager& operator=(const HbExLiveManager&) = delete;

    void AddObserver(QelObserver* observer);
    void RemoveObservers();

    // Connects both command channels and starts their opening sequences: 0, or -1 when a channel
    // cannot connect or send. The outcome arrives as code 1: once with 0 when both completed, with the
    // failing result for each channel that failed (-1 no answer, -10 no live function).
    int OpenServer();
    // The window the preview is shown in (null: no preview).
    void SetVideoWnd(Velmora::HWND window);
    // The recorder's input mask (-1 while not reported); -3 when not open.
    int QueryInputResult();
    // Selects one input: -2 for a value that is not one bit of 1..16, -1 when it was not sent, 0 when
    // sent; the outcome arrives as code 13.
    int SelectInput(INPUT_BITS input);
    // The recorder's recording format of `quality`: its bit rate (bits per second), frame size and video
    // system, NTSC or not. Answers the format number, or a refusal.
    REC_FORMAT GetRecSpecResult(REC_QUALITY quality, int& bitRate, FLAMESIZE& frameSize, bool& isNtsc);
    // A preview-only stream: 0 when the start was sent (outcome: code 14), -1 when not, -2 for a
    // bad quality, -3 not open, -9999 while a stream is being stopped.
    int StartMonitor(REC_QUALITY quality);
    // A recording of `minutes` (0..360) into a new "ExLive" file of the work-and-capture folder: -100
    // when no file name can be made; otherwise as StartMonitor. The file is named by code 14, filled
    // while the stream lasts (code 17 progress), stopped when the size of the minutes is reached, and
    // given a proper end after code 16. A recording that is refused, lost or fails leaves no file.
    int Start(REC_QUALITY quality, int minutes);
    // Stops the live stream: 0 when the stop was sent (or is under way), -1 otherwise, and then the
    // recording file is deleted.
    int Stop();
    // Whether a recording of `minutes` (0..367) may start now: 0 yes; the number of a reservation it
    // would overlap (1 for a reservation numbered 0 or below); -4 too little free space; -2 bad
    // arguments or no recording format for the quality; -3 not open; -100 no file name; -9999 the free
    // space cannot be read.
    int CheckReserve(REC_QUALITY quality, int minutes);
    void CloseServer();
    // The recording file's name (empty when none), as of this call.
    const Velmora::LString& GetRecFileName();
    // LUnique's work-and-capture folder.
    const Velmora::LFolder& GetOutputFolder() const;

private:
    Velmora::ExLiveManagerCore* m_core;
};
