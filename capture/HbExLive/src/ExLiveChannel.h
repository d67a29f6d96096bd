// CExLiveChannel: one command connection to the live recorder, its line reader and the state
// machine that interprets the recorder's replies.
#pragma once

#include "ExLiveDataReceiver.h"
#include "UiRuntime/Handles.h"

#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {

class CExLiveFunc;

// One reservation of the recorder: its number, start and end.
struct ExLiveReserveItem {
    int32_t number = 0;
    time_t start = 0;
    time_t end = 0;
};

// The recorder's recording format: the video system and the three qualities.
struct ExLiveRecSpec {
    struct Quality {
        int32_t format = 0;
        int32_t bitRate = 0; // bits per second
        std::string frameSize;
    };
    std::string videoSystem;
    Quality high, standard, low; // 'H', 'S', 'L'
};

// Every operation may be called from any thread: the channel's state is guarded by one lock, which the
// reader thread holds while it handles a line. The reader thread and the data receiver's thread end
// before the channel goes (CloseSocket and the destructor join them).
class CExLiveChannel {
public:
    enum State : int {
        kClosed = 0,
        kIdle = 1,
        kInitializing = 4,
        kReserveList = 16,
        kRecSpec = 21,
        kInput = 22,
        kSelectingInput = 23,
        kStarting = 24,
        kStopping = 25,
        kEncoding = 26,
        kFunction = 27,
    };

    explicit CExLiveChannel(int index);
    virtual ~CExLiveChannel();
    CExLiveChannel(const CExLiveChannel&) = delete;
    CExLiveChannel& operator=(const CExLiveChannel&) = delete;

    void SetClient(CExLiveFunc* client);
    void SetResultWindow(HWND window);

    // Connects to `host` (loopback addresses first) on `port`, sends the initialize command and starts
    // the reader. An opening sequence that does not end within `openTimeoutMs`, and a live start not
    // answered within it, fail (code 1 or 14 with -1). False when nothing could be connected or sent.
    bool Open(const std::string& host, const std::string& access, uint16_t port, uint32_t openTimeoutMs);
    // Closes the command connection and waits for the reader; the state stays.
    void CloseSocket();
    // CloseSocket, then ends the data receiver's stream and its thread.
    void Shutdown();

    bool QueryRecSpec();
    bool QueryInput();
    bool GetFunction();
    bool SelectInput(int bit);
    bool GetReserveData();
    bool GetReserveListInterval();
    bool StartRecording(char quality, uint64_t targetSize, uint64_t bytesPerMinute);
    bool StartMonitor(char quality, uint64_t bytesPerMinute);
    bool IsNotStopping() const;
    bool StopLive();
    void SetOutputPath(const std::u16string& path);

    int State() const;
    int InputMask() const;
    int FunctionWord() const;
    ExLiveRecSpec RecSpec() const;
    std::vector<ExLiveReserveItem> ReserveList() const;
    int Index() const { return m_index; }
    // Posts a notification of this channel to the result window.
    void Post(int code, int result) const;
    // Posts as the data receiver does (with channel index 0).
    void PostFromReceiver(int code, int result) const;

    // Line handling, for the reader (and for tests that feed bytes directly).
    void Feed(const char* bytes, size_t count);

private:
    using Clock = std::chrono::steady_clock;

    void reset();
    bool send(const std::string& line);
    bool getReserveList();
    bool innerStop();
    // Asks for a live stream, into the file (`fileMode`) or for the preview only; under the lock.
    bool innerStartLive(char quality, uint64_t bytesPerMinute, bool fileMode);
    void readLines();
    void dispatch(const std::string& line);
    void timedOut();
    void endOpening(int result);
    void setDeadline(bool armed);
    void wake();
    void beginStream();
    void endStream();

    void onInitializing(const std::string& line);
    void onFunction(const std::string& line);
    void onInput(const std::string& line);
    void onRecSpec(const std::string& line);
    void onReserveList(const std::string& line);
    void onSelectingInput(const std::string& line);
    void onStarting(const std::string& line);
    void onStopping(const std::string& line);
    void onEncoding(const std::string& line);
    void onIdle(const std::string& line);

    mutable std::recursive_mutex m_lock;
    CExLiveDataReceiver m_receiver;
    int32_t m_liveId = 0;
    bool m_inputAcknowledged = false;
    uint64_t m_targetSize = 0;
    bool m_initializeAcknowledged = false;
    std::string m_access;
    std::string m_host;
    std::string m_line;
    int32_t m_state = kClosed;
    HWND m_resultWindow;
    bool m_fileMode = false;
    bool m_initializing = false;
    uint64_t m_bytesPerMinute = 0;
    bool m_intervalCheck = false;
    CExLiveFunc* m_client = nullptr;
    const int m_index;
    int32_t m_functionWord = 0;
    ExLiveRecSpec m_recSpec;
    int32_t m_inputMask = -1;
    std::vector<ExLiveReserveItem> m_reserveList;
    int m_socket = -1;

    // The recorder's address and the stream port it named; the deadline of the opening or the live
    // start; a start answered, waiting for the reader to connect the stream outside the lock.
    sockaddr_storage m_peer{};
    socklen_t m_peerLength = 0;
    int m_streamPort = 0;
    uint32_t m_timeoutMs = 30000;
    std::optional<Clock::time_point> m_deadline;
    bool m_beginPending = false;
    bool m_endPending = false;
    int m_wake = -1; // eventfd that wakes the reader when the deadline changes
    std::thread m_reader;
};

} // namespace Velmora
