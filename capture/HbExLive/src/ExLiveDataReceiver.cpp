// The stream receiver: the data connection and the run of one live stream.
#include "ExLiveDataReceiver.h"

#include "CoreKit/Log.h"
#include "ExLiveChannel.h"
#include "ExLiveFunc.h"
#include "ExLiveProtocol.h"
#include "os/Path.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <new>
#include <system_error>
#include <vector>

namespace Velmora {

namespace {

constexpr size_t kBlockBytes = 1048576;
constexpr uint64_t kPreviewStartBytes = 524288;

bool WriteAll(int file, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(file, bytes, count);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

CExLiveDataReceiver::CExLiveDataReceiver(CExLiveChannel& channel) : m_channel(channel) {}

CExLiveDataReceiver::~CExLiveDataReceiver() {
    End();
}

void CExLiveDataReceiver::SetOutputPath(const std::u16string& path) {
    std::lock_guard guard(m_lock);
    m_outputPath = path;
}

void CExLiveDataReceiver::joinThread() {
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        m_thread.join();
    }
}

void CExLiveDataReceiver::End(int graceMs) {
    std::unique_lock guard(m_lock);
    if (graceMs > 0) {
        m_changed.wait_for(guard, std::chrono::milliseconds(graceMs), [this] { return !m_running; });
    }
    if (m_socket >= 0) {
        ::shutdown(m_socket, SHUT_RDWR);
    }
    guard.unlock();
    joinThread();
    guard.lock();
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

bool CExLiveDataReceiver::Connect(const sockaddr_storage& address, socklen_t length, int port) {
    End();
    if (port < 1 || port > 65535) {
        return false;
    }
    sockaddr_storage target = address;
    if (target.ss_family == AF_INET) {
        reinterpret_cast<sockaddr_in*>(&target)->sin_port = htons(static_cast<uint16_t>(port));
    } else if (target.ss_family == AF_INET6) {
        reinterpret_cast<sockaddr_in6*>(&target)->sin6_port = htons(static_cast<uint16_t>(port));
    } else {
        return false;
    }
    const int socket = ::socket(target.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return false;
    }
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&target), length) != 0) {
        ::close(socket);
        return false;
    }
    std::lock_guard guard(m_lock);
    m_socket = socket;
    return true;
}

void CExLiveDataReceiver::CloseConnection() {
    std::lock_guard guard(m_lock);
    if (m_socket >= 0) {
        ::shutdown(m_socket, SHUT_RDWR);
    }
}

bool CExLiveDataReceiver::IsConnected() const {
    std::lock_guard guard(m_lock);
    return m_socket >= 0;
}

void CExLiveDataReceiver::StopPreview() {
    if (m_client) {
        m_client->StopVideo();
    }
    m_previewStarted = false;
    if (m_client) {
        m_client->CloseVideo();
    }
}

bool CExLiveDataReceiver::Begin(uint64_t targetSize, bool fileMode, uint64_t bytesPerCheck) {
    std::lock_guard guard(m_lock);
    if ((fileMode && m_outputPath.empty()) || m_running || m_thread.joinable()) {
        return false;
    }
    m_targetSize = targetSize;
    m_fileMode = fileMode;
    m_bytesPerCheck = bytesPerCheck;
    m_sinceCheck = 0;
    m_lastPercent = -1;
    m_previewStarted = false;
    if (fileMode) {
        m_file =
            ::open(Os::ToNativePath(m_outputPath).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_file < 0) {
            return false;
        }
    }
    try {
        m_buffer.resize(kBlockBytes);
    } catch (const std::bad_alloc&) {
        closeFile();
        return false;
    }
    return true;
}

void CExLiveDataReceiver::closeFile() {
    if (m_file >= 0) {
        ::close(m_file);
        m_file = -1;
    }
}

void CExLiveDataReceiver::Run() {
    std::lock_guard guard(m_lock);
    try {
        m_running = true;
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        m_running = false;
        closeFile();
    }
}

void CExLiveDataReceiver::run() {
    int socket = -1;
    {
        std::lock_guard guard(m_lock);
        socket = m_socket;
    }
    const int file = m_file;
    std::vector<uint8_t>& buffer = m_buffer;
    uint64_t written = 0;
    uint64_t previewed = 0;
    bool reached = false;
    while (socket >= 0) {
        const ssize_t received = ::recv(socket, buffer.data(), buffer.size(), 0);
        if (received < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (!reached) {
                LFILE_LOG(u"recv returned SOCKET_ERROR.(error:%05d)\n", errno);
            }
            break;
        }
        if (received == 0) {
            break;
        }
        const size_t count = static_cast<size_t>(received);
        if (m_fileMode) {
            if (WriteAll(file, buffer.data(), count)) {
                written += count;
            } else {
                m_fileMode = false;
                m_channel.StopLive();
            }
        }
        if (m_client) {
            m_client->PutData(buffer.data(), count);
        }
        previewed += count;
        if (m_targetSize > 0) {
            const int percent = static_cast<int>(std::min<uint64_t>(written * 100 / m_targetSize, 100));
            if (percent != m_lastPercent) {
                m_lastPercent = percent;
                m_channel.PostFromReceiver(ExLive::kProgress, percent);
            }
        }
        if (m_fileMode && !reached && written >= m_targetSize) {
            reached = true;
            m_channel.StopLive();
        }
        if (!m_previewStarted && previewed > kPreviewStartBytes && m_client) {
            if (m_client->StartVideo() == 0) {
                m_previewStarted = true;
            } else {
                m_channel.PostFromReceiver(ExLive::kLiveStarted, -10);
            }
        }
        if (m_bytesPerCheck != 0 && m_client) {
            m_sinceCheck += count;
            if (m_sinceCheck > m_bytesPerCheck) {
                m_sinceCheck -= m_bytesPerCheck;
                m_client->GetReserveList_Interval();
            }
        }
    }
    std::lock_guard guard(m_lock);
    closeFile();
    m_running = false;
    m_changed.notify_all();
}

} // namespace Velmora
