// CExLiveDataReceiver: receives one live stream at a time on the data connection, writes it to the
// recording file, feeds the preview and reports progress.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {

class CExLiveChannel;
class CExLiveFunc;

class CExLiveDataReceiver {
public:
    CExLiveDataReceiver(CExLiveChannel& channel);
    // Closes the data connection and waits for the stream's thread.
    ~CExLiveDataReceiver();
    CExLiveDataReceiver(const CExLiveDataReceiver&) = delete;
    CExLiveDataReceiver& operator=(const CExLiveDataReceiver&) = delete;

    void SetClient(CExLiveFunc* client) { m_client = client; }
    void SetOutputPath(const std::u16string& path);

    // Ends the previous stream's thread, then connects to `port` (1..65535) of `address`, the
    // recorder the command connection reached. False when that fails (no connection then).
    bool Connect(const sockaddr_storage& address, socklen_t length, int port);
    // Shuts the data connection down (the stream's thread sees its end and stops).
    void CloseConnection();
    bool IsConnected() const;
    // Ends the stream's thread and closes the connection: after `graceMs` in which the recorder may
    // still close the stream itself (what it sent before is then all received), by shutting it down.
    void End(int graceMs = 0);
    void StopPreview();
    // Readies a stream: in file mode the output file is created (truncated) now, so that whoever
    // deletes it after the start was reported deletes what the stream fills. False when the file or the
    // buffer cannot be made, or in file mode without an output path.
    bool Begin(uint64_t targetSize, bool fileMode, uint64_t bytesPerCheck);
    // Receives the readied stream on a thread of its own: into the file when in file mode, with a
    // progress notification at each new percentage of the target size, and a reservation check every
    // `bytesPerCheck` bytes (0: none).
    void Run();

private:
    void run();
    void joinThread();
    void closeFile();

    CExLiveChannel& m_channel;
    CExLiveFunc* m_client = nullptr;

    mutable std::mutex m_lock; // the socket and the path
    int m_socket = -1;
    std::u16string m_outputPath;
    std::thread m_thread;
    std::condition_variable m_changed;
    bool m_running = false;

    // Set before the thread starts, then the thread's own.
    uint64_t m_targetSize = 0;
    int m_lastPercent = -1;
    std::atomic<bool> m_previewStarted = false;
    bool m_fileMode = false;
    uint64_t m_sinceCheck = 0;
    uint64_t m_bytesPerCheck = 0;
    int m_file = -1;
    std::vector<uint8_t> m_buffer;
};

} // namespace Velmora
