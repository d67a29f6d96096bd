// The command connection: connecting, the line reader, sending, and the handlers of each state.
#include "ExLiveChannel.h"

#include "CoreKit/Log.h"
#include "ExLiveFunc.h"
#include "ExLiveProtocol.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

namespace Velmora {

namespace {

constexpr size_t kLineCapacity = 8191;
// How long the stream may take to end by itself after the encoder finished.
constexpr int kEncodeEndGraceMs = 5000;

bool IsLoopback(const addrinfo& address) {
    if (address.ai_family == AF_INET) {
        return (ntohl(reinterpret_cast<const sockaddr_in*>(address.ai_addr)->sin_addr.s_addr) >> 24) == 127;
    }
    if (address.ai_family == AF_INET6) {
        return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(address.ai_addr)->sin6_addr);
    }
    return false;
}

// A connected socket to the first address of `host` that answers on `port`, loopback addresses
// first; -1 when none does.
int ConnectTo(const std::string& host, uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return -1;
    }
    std::vector<const addrinfo*> addresses;
    for (const addrinfo* address = found; address; address = address->ai_next) {
        addresses.push_back(address);
    }
    std::stable_partition(addresses.begin(), addresses.end(),
                          [](const addrinfo* a) { return IsLoopback(*a); });
    int connected = -1;
    for (const addrinfo* address : addresses) {
        const int candidate =
            ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (candidate < 0) {
            continue;
        }
        if (::connect(candidate, address->ai_addr, address->ai_addrlen) == 0) {
            connected = candidate;
            break;
        }
        ::close(candidate);
    }
    ::freeaddrinfo(found);
    return connected;
}

time_t LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm calendar{};
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    calendar.tm_sec = 0;
    calendar.tm_isdst = -1;
    return std::mktime(&calendar);
}

} // namespace

CExLiveChannel::CExLiveChannel(int index) : m_receiver(*this), m_index(index) {
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

CExLiveChannel::~CExLiveChannel() {
    Shutdown();
    if (m_wake >= 0) {
        ::close(m_wake);
    }
}

void CExLiveChannel::SetClient(CExLiveFunc* client) {
    std::lock_guard guard(m_lock);
    m_client = client;
    m_receiver.SetClient(client);
}

void CExLiveChannel::SetResultWindow(HWND window) {
    std::lock_guard guard(m_lock);
    m_resultWindow = window;
}

void CExLiveChannel::reset() {
    m_state = kClosed;
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    m_functionWord = 0;
}

bool CExLiveChannel::Open(const std::string& host, const std::string& access, uint16_t port,
                          uint32_t openTimeoutMs) {
    CloseSocket();
    std::lock_guard guard(m_lock);
    if (m_state != kClosed) {
        reset();
    }
    m_host = host;
    m_access = access;
    m_timeoutMs = openTimeoutMs;
    const int socket = ConnectTo(host, port);
    if (socket < 0) {
        return false;
    }
    m_socket = socket;
    m_peerLength = sizeof m_peer;
    ::getpeername(socket, reinterpret_cast<sockaddr*>(&m_peer), &m_peerLength);
    sockaddr_storage own{};
    socklen_t ownLength = sizeof own;
    uint32_t ownAddress = 0;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&own), &ownLength) == 0 &&
        own.ss_family == AF_INET) {
        ownAddress = ntohl(reinterpret_cast<const sockaddr_in*>(&own)->sin_addr.s_addr);
    }
    m_state = kIdle;
    m_line.clear();

    const uint64_t token = ExLive::InitializeToken(ownAddress, m_access);
    char command[64];
    std::snprintf(command, sizeof command, "Initialize P=%08x%08x\n", static_cast<unsigned>(token >> 32),
                  static_cast<unsigned>(token & 0xFFFFFFFFu));
    m_state = kInitializing;
    m_initializeAcknowledged = false;
    m_initializing = true;
    if (!send(command)) {
        m_initializing = false;
        ::close(m_socket);
        m_socket = -1;
        return false;
    }
    setDeadline(true);
    try {
        m_reader = std::thread([this] { readLines(); });
    } catch (const std::system_error&) {
        m_initializing = false;
        setDeadline(false);
        return false;
    }
    return true;
}

void CExLiveChannel::CloseSocket() {
    {
        std::lock_guard guard(m_lock);
        if (m_socket >= 0) {
            ::shutdown(m_socket, SHUT_RDWR);
        }
    }
    if (m_reader.joinable()) {
        m_reader.join();
    }
    std::lock_guard guard(m_lock);
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    m_deadline.reset();
}

void CExLiveChannel::Shutdown() {
    CloseSocket();
    m_receiver.End();
}

bool CExLiveChannel::send(const std::string& line) {
    std::lock_guard guard(m_lock);
    if (m_socket < 0) {
        return false;
    }
    size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t put = ::send(m_socket, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            LFILE_LOG(u"send returned SOCKET_ERROR.(error:%05d)\n", errno);
            return false;
        }
        sent += static_cast<size_t>(put);
    }
    return true;
}

bool CExLiveChannel::QueryRecSpec() {
    std::lock_guard guard(m_lock);
    m_recSpec.high.format = -1;
    m_state = kRecSpec;
    return send("QueryRecSpec\n");
}

bool CExLiveChannel::QueryInput() {
    std::lock_guard guard(m_lock);
    m_inputMask = -1;
    m_state = kInput;
    return send("QueryInput\n");
}

bool CExLiveChannel::GetFunction() {
    std::lock_guard guard(m_lock);
    m_state = kFunction;
    return send("GetFunction\n");
}

bool CExLiveChannel::SelectInput(int bit) {
    std::lock_guard guard(m_lock);
    if (m_state == kClosed) {
        return false;
    }
    m_inputAcknowledged = false;
    m_state = kSelectingInput;
    if (!send("SelectInput " + std::to_string(bit) + "\n")) {
        m_state = kIdle;
        return false;
    }
    return true;
}

bool CExLiveChannel::GetReserveData() {
    std::lock_guard guard(m_lock);
    m_intervalCheck = false;
    return getReserveList();
}

bool CExLiveChannel::GetReserveListInterval() {
    std::lock_guard guard(m_lock);
    m_intervalCheck = true;
    return getReserveList();
}

bool CExLiveChannel::getReserveList() {
    m_state = kReserveList;
    m_reserveList.clear();
    return send("GetReserveList\n");
}

bool CExLiveChannel::StartRecording(char quality, uint64_t targetSize, uint64_t bytesPerMinute) {
    std::lock_guard guard(m_lock);
    m_targetSize = targetSize;
    return innerStartLive(quality, bytesPerMinute, true);
}

bool CExLiveChannel::StartMonitor(char quality, uint64_t bytesPerMinute) {
    std::lock_guard guard(m_lock);
    return innerStartLive(quality, bytesPerMinute, false);
}

bool CExLiveChannel::innerStartLive(char quality, uint64_t bytesPerMinute, bool fileMode) {
    if (m_state == kClosed) {
        return false;
    }
    if (m_liveId != 0) {
        return innerStop();
    }
    m_bytesPerMinute = bytesPerMinute;
    m_fileMode = fileMode;
    m_state = kStarting;
    m_streamPort = 0;
    if (!send(std::string("ExLive ") + quality + "\n")) {
        m_state = kIdle;
        Post(ExLive::kLiveStarted, -1);
        return false;
    }
    setDeadline(true);
    return true;
}

bool CExLiveChannel::IsNotStopping() const {
    std::lock_guard guard(m_lock);
    return m_state != kStopping && m_state != kEncoding;
}

bool CExLiveChannel::StopLive() {
    std::lock_guard guard(m_lock);
    if (m_state == kClosed) {
        return false;
    }
    return innerStop();
}

bool CExLiveChannel::innerStop() {
    if (m_liveId == 0) {
        return false;
    }
    if (m_state == kStopping || m_state == kEncoding) {
        return true;
    }
    const int32_t liveId = m_liveId;
    m_liveId = 0;
    m_state = kStopping;
    return send("ExLiveStop " + std::to_string(liveId) + "\n");
}

void CExLiveChannel::SetOutputPath(const std::u16string& path) {
    m_receiver.SetOutputPath(path);
}

int CExLiveChannel::State() const {
    std::lock_guard guard(m_lock);
    return m_state;
}

int CExLiveChannel::InputMask() const {
    std::lock_guard guard(m_lock);
    return m_inputMask;
}

int CExLiveChannel::FunctionWord() const {
    std::lock_guard guard(m_lock);
    return m_functionWord;
}

ExLiveRecSpec CExLiveChannel::RecSpec() const {
    std::lock_guard guard(m_lock);
    return m_recSpec;
}

std::vector<ExLiveReserveItem> CExLiveChannel::ReserveList() const {
    std::lock_guard guard(m_lock);
    return m_reserveList;
}

void CExLiveChannel::Post(int code, int result) const {
    std::lock_guard guard(m_lock);
    ExLive::PostNotification(m_resultWindow, m_index, code, result);
}

void CExLiveChannel::PostFromReceiver(int code, int result) const {
    std::lock_guard guard(m_lock);
    ExLive::PostNotification(m_resultWindow, 0, code, result);
}

void CExLiveChannel::setDeadline(bool armed) {
    if (armed) {
        m_deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
    } else {
        m_deadline.reset();
    }
    wake();
}

void CExLiveChannel::wake() {
    if (m_wake >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }
}

void CExLiveChannel::readLines() {
    char buffer[32];
    for (;;) {
        int socket = -1;
        int timeoutMs = -1;
        {
            std::lock_guard guard(m_lock);
            socket = m_socket;
            if (m_deadline) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(*m_deadline - Clock::now()).count();
                timeoutMs = static_cast<int>(std::clamp<long long>(left + 1, 0, INT_MAX));
            }
        }
        if (socket < 0) {
            break;
        }
        pollfd waits[2] = {{socket, POLLIN, 0}, {m_wake, POLLIN, 0}};
        const int ready = ::poll(waits, m_wake >= 0 ? 2 : 1, timeoutMs);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (m_wake >= 0 && (waits[1].revents & POLLIN)) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(m_wake, &count, sizeof count);
        }
        {
            std::lock_guard guard(m_lock);
            if (m_deadline && Clock::now() >= *m_deadline) {
                timedOut();
            }
        }
        if (ready <= 0 || !(waits[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            continue;
        }
        const ssize_t received = ::recv(socket, buffer, sizeof buffer, 0);
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            LFILE_LOG(u"recv returned SOCKET_ERROR.(error:%05d)\n", errno);
            break;
        }
        if (received == 0) {
            break;
        }
        Feed(buffer, static_cast<size_t>(received));
    }
    // The recorder is gone: an opening or a start that waited for it has failed.
    std::lock_guard guard(m_lock);
    if (m_deadline) {
        timedOut();
    }
}

void CExLiveChannel::Feed(const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        std::string line;
        {
            std::lock_guard guard(m_lock);
            const char byte = bytes[i];
            if (byte == '\n') {
                line.swap(m_line);
                dispatch(line);
            } else if (byte == '\b') {
                if (!m_line.empty()) {
                    m_line.pop_back();
                }
                continue;
            } else if (byte == '\r') {
                continue;
            } else {
                if (m_line.size() < kLineCapacity) {
                    m_line.push_back(byte);
                }
                continue;
            }
        }
        // What waits for the data receiver's thread runs outside the lock, which that thread takes.
        bool begin = false;
        bool end = false;
        {
            std::lock_guard guard(m_lock);
            begin = std::exchange(m_beginPending, false);
            end = std::exchange(m_endPending, false);
        }
        if (begin) {
            beginStream();
        }
        if (end) {
            endStream();
        }
    }
}

void CExLiveChannel::timedOut() {
    m_deadline.reset();
    if (m_initializing) {
        m_state = kIdle;
        endOpening(-1);
    } else if (m_state == kStarting) {
        m_state = kIdle;
        Post(ExLive::kLiveStarted, -1);
    }
}

void CExLiveChannel::endOpening(int result) {
    m_initializing = false;
    setDeadline(false);
    Post(ExLive::kOpened, result);
}

void CExLiveChannel::dispatch(const std::string& line) {
    switch (m_state) {
    case kInitializing:
        onInitializing(line);
        break;
    case kFunction:
        onFunction(line);
        break;
    case kInput:
        onInput(line);
        break;
    case kRecSpec:
        onRecSpec(line);
        break;
    case kReserveList:
        onReserveList(line);
        break;
    case kSelectingInput:
        onSelectingInput(line);
        break;
    case kStarting:
        onStarting(line);
        break;
    case kStopping:
        onStopping(line);
        break;
    case kEncoding:
        onEncoding(line);
        break;
    case kIdle:
        onIdle(line);
        break;
    default:
        break;
    }
}

void CExLiveChannel::onInitializing(const std::string& line) {
    if (line == "Initialize OK") {
        m_initializeAcknowledged = true;
    } else if (line == ".") {
        m_state = kIdle;
        const bool acknowledged = std::exchange(m_initializeAcknowledged, false);
        if (!acknowledged || !GetFunction()) {
            endOpening(-1);
        }
    } else {
        m_state = kIdle;
        endOpening(-1);
    }
}

void CExLiveChannel::onFunction(const std::string& line) {
    int word = 0;
    if (std::sscanf(line.c_str(), "Function:%d", &word) == 1) {
        m_functionWord = word;
    } else if (line == ".") {
        m_state = kIdle;
        if (!(m_functionWord & 32)) {
            if (m_initializing) {
                endOpening(-10);
            } else {
                Post(ExLive::kOpened, -10);
            }
        } else if (!QueryInput() && m_initializing) {
            endOpening(-1);
        }
    }
}

void CExLiveChannel::onInput(const std::string& line) {
    int mask = 0;
    if (std::sscanf(line.c_str(), "Input:%d", &mask) == 1) {
        m_inputMask = mask;
    } else if (line == ".") {
        m_state = kIdle;
        if (m_inputMask == -1) {
            Post(ExLive::kInputMissing, -1);
        }
        if (!QueryRecSpec() && m_initializing) {
            endOpening(-1);
        }
    }
}

void CExLiveChannel::onRecSpec(const std::string& line) {
    char system[64] = {};
    ExLiveRecSpec::Quality qualities[3];
    char sizes[3][64] = {};
    if (std::sscanf(line.c_str(), "RecSpec %63s H:%d:%d:%63s S:%d:%d:%63s L:%d:%d:%63s", system,
                    &qualities[0].format, &qualities[0].bitRate, sizes[0], &qualities[1].format,
                    &qualities[1].bitRate, sizes[1], &qualities[2].format, &qualities[2].bitRate,
                    sizes[2]) == 10) {
        m_recSpec.videoSystem = system;
        ExLiveRecSpec::Quality* targets[3] = {&m_recSpec.high, &m_recSpec.standard, &m_recSpec.low};
        for (int i = 0; i < 3; ++i) {
            *targets[i] = qualities[i];
            targets[i]->frameSize = sizes[i];
        }
    } else if (line == ".") {
        m_state = kIdle;
        if (m_recSpec.high.format == -1) {
            Post(ExLive::kRecSpecMissing, -1);
        }
        if (!getReserveList() && m_initializing) {
            endOpening(-1);
        }
    }
}

void CExLiveChannel::onReserveList(const std::string& line) {
    int first = 0;
    int number = 0;
    int start[5] = {};
    int end[5] = {};
    char name[256] = {};
    if (std::sscanf(line.c_str(), "reserve-list:%d %d S=%d/%d/%d,%d:%d E=%d/%d/%d,%d:%d N=%255s", &first,
                    &number, &start[0], &start[1], &start[2], &start[3], &start[4], &end[0], &end[1], &end[2],
                    &end[3], &end[4], name) == 13) {
        m_reserveList.push_back({number, LocalTime(start[0], start[1], start[2], start[3], start[4]),
                                 LocalTime(end[0], end[1], end[2], end[3], end[4])});
    } else if (line == ".") {
        m_state = kIdle;
        if (m_initializing) {
            endOpening(0);
        } else if (m_intervalCheck) {
            if (m_client && m_client->CheckReserveNow() != 0) {
                m_client->Stop();
                Post(ExLive::kIntervalCheck, -6);
            } else {
                Post(ExLive::kIntervalCheck, 0);
            }
        } else {
            Post(ExLive::kReserveList, 0);
        }
    }
}

void CExLiveChannel::onSelectingInput(const std::string& line) {
    if (line == "OK") {
        m_inputAcknowledged = true;
    } else if (line == ".") {
        m_state = kIdle;
        Post(ExLive::kInputSelected, m_inputAcknowledged ? 0 : -1);
        m_inputAcknowledged = false;
    } else {
        Post(ExLive::kInputSelected, -1);
    }
}

void CExLiveChannel::onStarting(const std::string& line) {
    char word[256] = {};
    int liveId = 0;
    int port = 0;
    if (std::sscanf(line.c_str(), "ExLive:%31s %d %d", word, &liveId, &port) == 3) {
        m_liveId = liveId;
        // The stream comes from the recorder this connection reached, on a real port only.
        m_streamPort = port >= 1 && port <= 65535 ? port : 0;
        m_receiver.CloseConnection();
    } else if (std::sscanf(line.c_str(), "NG %255s", word) == 1) {
        m_state = kIdle;
        setDeadline(false);
        const std::string error = word;
        Post(ExLive::kLiveStarted, error == "E001"   ? -2
                                   : error == "E002" ? -3
                                   : error == "E003" ? -9999
                                                     : -1);
    } else if (line == ".") {
        m_state = kIdle;
        setDeadline(false);
        m_beginPending = true;
    }
}

void CExLiveChannel::beginStream() {
    sockaddr_storage peer{};
    socklen_t peerLength = 0;
    int port = 0;
    {
        std::lock_guard guard(m_lock);
        peer = m_peer;
        peerLength = m_peerLength;
        port = m_streamPort;
    }
    const bool connected = port != 0 && m_receiver.Connect(peer, peerLength, port);
    std::lock_guard guard(m_lock);
    if (!connected || !m_receiver.Begin(m_targetSize, m_fileMode, m_bytesPerMinute)) {
        // No stream can be received or kept: the start failed, and the recorder is told to stop its
        // stream.
        Post(ExLive::kLiveStarted, -1);
        innerStop();
        return;
    }
    Post(ExLive::kLiveStarted, 0);
    m_receiver.Run();
}

void CExLiveChannel::onStopping(const std::string& line) {
    if (line == "ExLive:OK") {
        if (m_client) {
            m_client->HideVideo();
            if (!(m_inputMask & 16)) {
                m_client->StopVideo();
            }
        }
    } else if (line == ".") {
        m_state = kEncoding;
        Post(ExLive::kLiveStopped, 0);
    } else {
        m_receiver.CloseConnection();
        m_receiver.StopPreview();
        Post(ExLive::kLiveStopped, -1);
    }
}

void CExLiveChannel::onEncoding(const std::string& line) {
    if (line == "ExLive:EncodeEnd") {
        m_state = kIdle;
        m_endPending = true;
    }
}

// The encoder has finished: the stream's thread ends (its file closed) before code 16 lets the file be
// repaired.
void CExLiveChannel::endStream() {
    m_receiver.End(kEncodeEndGraceMs);
    std::lock_guard guard(m_lock);
    m_receiver.StopPreview();
    Post(ExLive::kEncodeEnded, 0);
}

void CExLiveChannel::onIdle(const std::string& line) {
    int reason = 0;
    if (std::sscanf(line.c_str(), "LiveLost:%d", &reason) == 1) {
        // The recorder has dropped the stream: its id names nothing a later stop or start could use.
        m_liveId = 0;
        m_state = kEncoding;
        Post(ExLive::kLiveStopped, reason == 3 ? -3 : -9999);
    }
}

} // namespace Velmora
