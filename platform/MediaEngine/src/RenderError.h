// RenderError: a failure inside a render, carried from where FFmpeg failed to the renderer, which
// reports it to the notifier. Never leaves the engine.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Velmora {

class RenderError : public std::runtime_error {
public:
    // `code` one of the QIV_RENDER_ERROR_ codes, `type` a QivRenderErrorType, `ffmpegError` FFmpeg's
    // error number (0 when none), `file` the UTF-8 path involved (empty when none).
    RenderError(int64_t code, int type, int ffmpegError, std::string file)
        : std::runtime_error("RenderError"), m_code(code), m_type(type), m_ffmpegError(ffmpegError),
          m_file(std::move(file)) {}

    int64_t Code() const { return m_code; }
    int Type() const { return m_type; }
    int FfmpegError() const { return m_ffmpegError; }
    const std::string& File() const { return m_file; }

private:
    int64_t m_code;
    int m_type;
    int m_ffmpegError;
    std::string m_file;
};

// The renderer's code for FFmpeg's error `ffmpegError`: memory and full disks have their own codes,
// everything else is `fallback`.
int64_t RenderErrorCode(int ffmpegError, int64_t fallback);

// Throws a RenderError when `ffmpegError` is negative.
void CheckRender(int ffmpegError, int64_t fallback, int type, const std::string& file);

// Throws the RenderError of an encoder that could not get memory while writing `file`.
[[noreturn]] void ThrowEncoderOutOfMemory(const std::string& file);

} // namespace Velmora
