// RenderError: FFmpeg's error numbers in the renderer's codes.
#include "RenderError.h"

#include "MediaEngine/IQivRenderNotify.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>

namespace Velmora {

int64_t RenderErrorCode(int ffmpegError, int64_t fallback) {
    if (ffmpegError == AVERROR(ENOMEM)) {
        return QIV_RENDER_ERROR_OUT_OF_MEMORY;
    }
    // A used-up quota (EDQUOT) or a file over the size limit (EFBIG) is reported like a full disk.
    if (ffmpegError == AVERROR(ENOSPC) || ffmpegError == AVERROR(EDQUOT) || ffmpegError == AVERROR(EFBIG)) {
        return QIV_RENDER_ERROR_DISK_FULL;
    }
    return fallback;
}

// Zero and positive results pass; a negative one throws, keeping the raw number beside the mapped
// code.
void CheckRender(int ffmpegError, int64_t fallback, int type, const std::string& file) {
    if (ffmpegError < 0) {
        throw RenderError(RenderErrorCode(ffmpegError, fallback), type, ffmpegError, file);
    }
}

// Needs no FFmpeg result, as a null allocation gives none: AVERROR(ENOMEM) is filled in.
void ThrowEncoderOutOfMemory(const std::string& file) {
    throw RenderError(QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_ENCODER, AVERROR(ENOMEM), file);
}

} // namespace Velmora
