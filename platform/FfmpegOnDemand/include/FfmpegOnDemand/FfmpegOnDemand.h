// FFmpeg's libraries, loaded when the process first calls one of their functions rather than when it
// starts: a program that never decodes (the picker reading its thumbnail cache, a tool that only reads
// a project) starts without the 160 or so libraries FFmpeg brings. Code calls FFmpeg's functions as
// declared in FFmpeg's headers; linking this library in place of FFmpeg's gives the stubs.
#pragma once

#define FFMPEGONDEMAND_API __attribute__((visibility("default")))

namespace Velmora::FfmpegOnDemand {

// Runs `hook` once FFmpeg's libavutil is in the process: at once when it is already, otherwise right
// after it is loaded, before the FFmpeg call that loads it goes on. For settings every later call must
// see (the log callback) that a static constructor would otherwise make at the program's start.
FFMPEGONDEMAND_API void WhenLoaded(void (*hook)());

// Starts loading the libraries a program's first screen decodes with (libavutil, libswresample,
// libavcodec, libavformat) on a thread of its own and returns: their loading runs beside the
// program's other start-up work instead of inside its first FFmpeg call. A call that needs one of them
// meanwhile waits for it, as a first call from two threads does; the hooks run on the loading thread.
// Only the first call in a process starts the thread.
FFMPEGONDEMAND_API void LoadSoon();

} // namespace Velmora::FfmpegOnDemand
