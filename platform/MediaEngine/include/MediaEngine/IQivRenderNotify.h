// IQivRenderNotify: how the media engine's renderer reports the start, progress, end and errors of
// a render to its caller.
#pragma once

#include "MediaEngine/MediaEngineExport.h"

#include <cstdint>

namespace Velmora {

// Notification types of Notify.
enum QivRenderNotifyType : int {
    QIV_NOTIFY_RENDER_STARTED = 1,  // value 0
    QIV_NOTIFY_RENDER_PROGRESS = 2, // value: hundredths of a per cent, 0 to 10000
    QIV_NOTIFY_RENDER_ENDED = 3,    // value: a QivRenderEnd
};

// The value of QIV_NOTIFY_RENDER_ENDED.
enum QivRenderEnd : int {
    QIV_RENDER_END_COMPLETED = 0,
    QIV_RENDER_END_ABORTED = 1, // Stop, or the time limit of Start passed
    QIV_RENDER_END_FAILED = 2,  // an error was reported through Error first
};

// The renderer's error codes, as Error receives them. Failures are non-negative; a negative code is
// a warning about one damaged packet, after which the render goes on when Error returns non-zero.
constexpr int64_t QIV_RENDER_ERROR_WARNING = -1;               // a damaged packet was skipped
constexpr int64_t QIV_RENDER_ERROR_SOURCE = 2;                 // a clip's file cannot be opened or decoded
constexpr int64_t QIV_RENDER_ERROR_ENCODER = 3;                // an encoder refused the request's settings
constexpr int64_t QIV_RENDER_ERROR_OUTPUT = 4;                 // the output cannot be created or written
constexpr int64_t QIV_RENDER_ERROR_DISK_FULL = 5;              // the output's file system is full
constexpr int64_t QIV_RENDER_ERROR_OUT_OF_MEMORY = 0x80000007; // memory ran out
constexpr int64_t QIV_RENDER_ERROR_NOTHING_TO_RENDER = 0x80000008; // no clip with a media object

// Where an error arose.
enum QivRenderErrorType : int {
    QIV_ERROR_IN_SOURCE = 1,
    QIV_ERROR_IN_ENCODER = 2,
    QIV_ERROR_IN_OUTPUT = 3,
};

struct QivRenderErrorInfo {
    int notifyType = 0; // the notification that was due: QIV_NOTIFY_RENDER_STARTED before the
                        // render ran, QIV_NOTIFY_RENDER_PROGRESS during it
    int errorType = 0;  // QivRenderErrorType
    int errorCode = 0;  // FFmpeg's error number (negative errno or tag), 0 when none
    const char16_t* errorFile = nullptr; // the file involved, null when none; valid during the call
};

// Implemented by the renderer's caller. Calls come on the render thread once Start has accepted the
// render, and on the thread of Start for errors that make Start refuse; they must not block for long
// and must not destroy the renderer.
class MEDIAENGINE_API IQivRenderNotify {
public:
    IQivRenderNotify() = default;
    IQivRenderNotify(const IQivRenderNotify&) = delete;
    IQivRenderNotify& operator=(const IQivRenderNotify&) = delete;

    // A notification of QivRenderNotifyType with its value; returns 0 when it was understood.
    virtual int Notify(int type, int value) = 0;
    // An error (see the codes above). For a warning, a non-zero answer lets the render go on and 0
    // ends it as failed; failures end the render whatever the answer.
    virtual int Error(int64_t code, const QivRenderErrorInfo& info) = 0;

    virtual ~IQivRenderNotify();
};

} // namespace Velmora
