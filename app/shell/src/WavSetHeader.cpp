// The WAV writer: header, byte-swapped samples into a temporary file beside the target, one rename.
#include "ReelcraftShell/WavSetHeader.h"

#include "os/Path.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Velmora {
namespace {

// A file descriptor closed on every way out.
class WavFd {
public:
    explicit WavFd(int fd) : m_fd(fd) {}
    ~WavFd() { Close(); }
    WavFd(const WavFd&) = delete;
    WavFd& operator=(const WavFd&) = delete;
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    // False when closing reported an error (a write the system could not finish).
    bool Close() {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

void PutWavLE(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Reverses each whole sample of `bytes`; a part sample at the end stays as it is.
void SwapWavSamples(uint8_t* data, size_t length, int sampleBytes) {
    if (sampleBytes <= 1) {
        return;
    }
    const size_t size = static_cast<size_t>(sampleBytes);
    for (size_t at = 0; at + size <= length; at += size) {
        for (size_t low = at, high = at + size - 1; low < high; ++low, --high) {
            std::swap(data[low], data[high]);
        }
    }
}

bool WriteAllWav(int fd, const uint8_t* data, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

CWavSetHeader::CWavSetHeader(const CString& sourcePath, const CString& targetPath, uint16_t bitsPerSample,
                             uint32_t sampleRate, uint16_t channels)
    : m_bitsPerSample(bitsPerSample), m_sampleRate(sampleRate), m_channels(channels),
      m_sourcePath(sourcePath), m_targetPath(targetPath) {
    WavFd source(::open(Os::ToNativePath(m_sourcePath.Str()).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!source.Valid() || ::fstat(source.Get(), &info) != 0) {
        throw std::system_error(errno, std::generic_category(), "CWavSetHeader: the source cannot be opened");
    }
    m_sourceLength = static_cast<uint64_t>(info.st_size);
}

bool CWavSetHeader::WriteWaveFile() {
    const bool knownSize =
        m_bitsPerSample == 8 || m_bitsPerSample == 16 || m_bitsPerSample == 24 || m_bitsPerSample == 32;
    if (!knownSize || m_sourceLength > kMaxSourceLength) {
        return false;
    }
    const std::string source = Os::ToNativePath(m_sourcePath.Str());
    const std::string target = Os::ToNativePath(m_targetPath.Str());
    const std::string temporary = target + ".tmp";

    WavFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.Valid()) {
        return false;
    }
    struct stat info {};
    if (::fstat(in.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    WavFd out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!out.Valid()) {
        return false;
    }

    const int sampleBytes = m_bitsPerSample / 8;
    const uint32_t length = static_cast<uint32_t>(m_sourceLength);
    uint8_t header[kHeaderSize];
    std::memcpy(header, "RIFF", 4);
    PutWavLE(header + 4, length + 36, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutWavLE(header + 16, 16, 4);
    PutWavLE(header + 20, 1, 2);
    PutWavLE(header + 22, m_channels, 2);
    PutWavLE(header + 24, m_sampleRate, 4);
    PutWavLE(header + 28,
             static_cast<uint32_t>(m_channels) * static_cast<uint32_t>(sampleBytes) * m_sampleRate, 4);
    PutWavLE(header + 32, static_cast<uint32_t>(sampleBytes) * m_channels, 2);
    PutWavLE(header + 34, m_bitsPerSample, 2);
    std::memcpy(header + 36, "data", 4);
    PutWavLE(header + 40, length, 4);

    bool ok = WriteAllWav(out.Get(), header, sizeof header);
    std::vector<uint8_t> buffer(static_cast<size_t>(sampleBytes) * 65536);
    while (ok) {
        const ssize_t got = ::read(in.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        SwapWavSamples(buffer.data(), static_cast<size_t>(got), sampleBytes);
        ok = WriteAllWav(out.Get(), buffer.data(), static_cast<size_t>(got));
    }
    ok = ok && ::fsync(out.Get()) == 0;
    ok = out.Close() && ok;
    in.Close();
    // One rename puts the whole file in the target's place: the target (the source too, in place) is
    // either what it was or the finished file, never missing.
    if (!ok || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // A source of its own (not the target under another spelling, which now is the new file) goes.
    struct stat sourceNow {};
    struct stat targetNow {};
    if (::stat(source.c_str(), &sourceNow) != 0) {
        return errno == ENOENT;
    }
    if (::stat(target.c_str(), &targetNow) == 0 && sourceNow.st_dev == targetNow.st_dev &&
        sourceNow.st_ino == targetNow.st_ino) {
        return true;
    }
    return ::unlink(source.c_str()) == 0;
}

} // namespace Velmora
