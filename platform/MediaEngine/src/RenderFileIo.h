// RenderFileIo: a libavformat I/O context over a file descriptor, reading and writing in large
// blocks.
#pragma once

#include <memory>
#include <string>

struct AVFormatContext;
struct AVIOContext;

namespace Velmora {

class RenderFileIo {
public:
    enum class Access { Read, Write };

    // Opens `path` (UTF-8): for reading, or for writing (created or truncated, never through a
    // symbolic link). Throws RenderError (source or output code by `access`) when it cannot.
    static std::unique_ptr<RenderFileIo> Open(const std::string& path, Access access);
    ~RenderFileIo();
    RenderFileIo(const RenderFileIo&) = delete;
    RenderFileIo& operator=(const RenderFileIo&) = delete;

    AVIOContext* Context() const { return m_io; }
    // Flushes what is buffered and closes the file; throws RenderError when a write failed.
    void Close();

private:
    RenderFileIo(int fd, std::string path, Access access);
    static int ReadPacket(void* opaque, uint8_t* buffer, int size);
    static int WritePacket(void* opaque, uint8_t* buffer, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    int m_fd = -1;
    std::string m_path;
    Access m_access;
    AVIOContext* m_io = nullptr;
    int m_writeError = 0; // the first write failure, as an FFmpeg error number
};

// Opens the file at `path` (UTF-8) for demuxing through a new `io` and reads its stream information.
// The caller closes the result with avformat_close_input before `io` goes. Throws RenderError (the
// source's codes).
AVFormatContext* OpenRenderInput(const std::string& path, std::unique_ptr<RenderFileIo>& io);

// The index of the sound stream a clip of `soundStream` (QivClip::GetSoundStream) sounds: the best
// audio stream a decoder is found for (by FFmpeg's choice, related to `related` when that is a
// stream) for -1, else the
// n-th audio stream in the file's order; a negative FFmpeg error when there is none.
int FindSoundStream(AVFormatContext* format, int soundStream, int related);

} // namespace Velmora
