// RenderFileIo: file descriptors behind libavformat, with a 1 MiB buffer.
#include "RenderFileIo.h"

#include "FormatInput.h"

#include "MediaEngine/IQivRenderNotify.h"
#include "RenderError.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora {

namespace {
// Gives libavformat a file to read or write through three callbacks on a descriptor, and opens a
// render's source on top of it. libavformat fills or drains the block buffer and calls back with
// the object as its opaque pointer, so the object must outlive the format context that uses it. A
// failed write is remembered in the object and comes out as an exception in Close, which a writer
// has to call, since the destructor neither flushes nor reports.
constexpr int kBlockBytes = 1 << 20;
} // namespace

std::unique_ptr<RenderFileIo> RenderFileIo::Open(const std::string& path, Access access) {
    const bool write = access == Access::Write;
    const int flags =
        write ? (O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC) : (O_RDONLY | O_CLOEXEC);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        throw RenderError(write ? QIV_RENDER_ERROR_OUTPUT : QIV_RENDER_ERROR_SOURCE,
                          write ? QIV_ERROR_IN_OUTPUT : QIV_ERROR_IN_SOURCE, AVERROR(errno), path);
    }
    // The constructor owns the descriptor from here and closes it itself when it fails.
    return std::unique_ptr<RenderFileIo>(new RenderFileIo(fd, path, access));
}

RenderFileIo::RenderFileIo(int fd, std::string path, Access access)
    : m_fd(fd), m_path(std::move(path)), m_access(access) {
    // Comes from av_malloc because libavformat may free or replace the buffer with its own
    // allocator.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBlockBytes));
    const bool write = access == Access::Write;
    if (buffer) {
        m_io = avio_alloc_context(buffer, kBlockBytes, write ? 1 : 0, this, write ? nullptr : &ReadPacket,
                                  write ? &WritePacket : nullptr, &Seek);
    }
    // A throwing constructor runs no destructor, so buffer and descriptor are released here.
    if (!m_io) {
        av_free(buffer);
        ::close(m_fd);
        throw RenderError(QIV_RENDER_ERROR_OUT_OF_MEMORY, write ? QIV_ERROR_IN_OUTPUT : QIV_ERROR_IN_SOURCE,
                          AVERROR(ENOMEM), m_path);
    }
}

RenderFileIo::~RenderFileIo() {
    if (m_io) {
        // Freed through the context, since the buffer may no longer be the one the constructor
        // allocated.
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void RenderFileIo::Close() {
    if (m_access == Access::Write && m_io) {
        avio_flush(m_io);
    }
    // Read after the flush, which can itself be the write that fails.
    const int error = m_writeError ? m_writeError : (m_io ? m_io->error : 0);
    const int closed = m_fd >= 0 ? ::close(m_fd) : 0;
    // Cleared before anything throws, so that the destructor or a second Close does not close the
    // descriptor again.
    m_fd = -1;
    if (error < 0) {
        throw RenderError(RenderErrorCode(error, QIV_RENDER_ERROR_OUTPUT), QIV_ERROR_IN_OUTPUT, error,
                          m_path);
    }
    // A file system may report a delayed write failure only at close; for a file that was read the
    // result does not matter.
    if (closed != 0 && m_access == Access::Write) {
        throw RenderError(RenderErrorCode(AVERROR(errno), QIV_RENDER_ERROR_OUTPUT), QIV_ERROR_IN_OUTPUT,
                          AVERROR(errno), m_path);
    }
}

int RenderFileIo::ReadPacket(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<RenderFileIo*>(opaque);
    const ssize_t got = ::read(self->m_fd, buffer, static_cast<size_t>(size));
    if (got < 0) {
        return AVERROR(errno);
    }
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

int RenderFileIo::WritePacket(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<RenderFileIo*>(opaque);
    int done = 0;
    // write may take part of a block: of 1048576 bytes it may accept 600000, and the next turn
    // offers the remaining 448576.
    while (done < size) {
        const ssize_t put = ::write(self->m_fd, buffer + done, static_cast<size_t>(size - done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            // Kept, because libavformat does not hand every write failure back to its caller.
            self->m_writeError = AVERROR(put < 0 ? errno : ENOSPC);
            return self->m_writeError;
        }
        done += static_cast<int>(put);
    }
    return size;
}

int64_t RenderFileIo::Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<RenderFileIo*>(opaque);
    // A question for the file's size, which must leave the position where it is.
    if (whence & AVSEEK_SIZE) {
        struct stat status {};
        return ::fstat(self->m_fd, &status) == 0 ? static_cast<int64_t>(status.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is libavformat's own flag and would make the whence value invalid for lseek.
    const off_t at = ::lseek(self->m_fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

AVFormatContext* OpenRenderInput(const std::string& path, std::unique_ptr<RenderFileIo>& io) {
    io = RenderFileIo::Open(path, RenderFileIo::Access::Read);
    AVFormatContext* format = avformat_alloc_context();
    if (!format) {
        throw RenderError(QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_SOURCE, AVERROR(ENOMEM), path);
    }
    format->pb = io->Context();
    // Makes avformat_close_input leave the I/O context alone, which belongs to io.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // avformat_open_input frees the context when it fails.
    AVDictionary* options = nullptr;
    SetKnownInputOptions(&options);
    int result = avformat_open_input(&format, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result >= 0) {
        BoundPcmDataProbe(format);
        result = avformat_find_stream_info(format, nullptr);
        if (result < 0) {
            avformat_close_input(&format);
        }
    }
    // One check for both steps: by now a failure of either has freed the format context.
    CheckRender(result, QIV_RENDER_ERROR_SOURCE, QIV_ERROR_IN_SOURCE, path);
    return format;
}

int FindSoundStream(AVFormatContext* format, int soundStream, int related) {
    if (soundStream < 0) {
        // Of the streams a decoder is found for: a stream no decoder reads is never the main one.
        const AVCodec* decoder = nullptr;
        return av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, related, &decoder, 0);
    }
    int seen = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        // The count goes up only on audio streams: with video, audio, subtitle, audio, a
        // soundStream of 1 gives index 3.
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && seen++ == soundStream) {
            return static_cast<int>(i);
        }
    }
    return AVERROR_STREAM_NOT_FOUND;
}

} // namespace Velmora
