// A live recorder for tests: the recorder service's two command connections and its stream port on
// ephemeral loopback ports, answering from a script and recording what it was sent.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {

// The peer listens on 127.0.0.1 for command connections (numbered 0, 1, ... in the order they are
// accepted, so the client's channel 0 is connection 0) and for stream connections. Each command line
// it receives is recorded (without its line feed and carriage return) and answered with the lines of
// its script entry, each ended by the line ending; "{port}" in a reply line becomes the stream port
// and "{id}" the live id of the start being answered.
//
// The default script answers the opening sequence ("Initialize OK", the function word 33, the input
// mask 22, "RecSpec NTSC H:2:8000000:D1 S:2:4000000:D1 L:2:160000:SIF", the reservation lines, each
// reply ended by "."), "SelectInput" with "OK", "ExLive" with "ExLive:LIVE {id} {port}" (live ids from
// 7 up) and "ExLiveStop" by ending the stream (the stream connection closed once its last block went),
// "ExLive:OK" and "." and then "ExLive:EncodeEnd". A stream connection gets the stream bytes in blocks
// as soon as it is accepted; after the last block it stays open until the stop or EndStream.
//
// Every wait has a time-out; the destructor closes every connection and joins every thread.
class LiveRecorderPeer {
public:
    static constexpr int kAnyConnection = -1;

    LiveRecorderPeer();
    ~LiveRecorderPeer();
    LiveRecorderPeer(const LiveRecorderPeer&) = delete;
    LiveRecorderPeer& operator=(const LiveRecorderPeer&) = delete;

    // The command port, and the stream port that "{port}" names.
    uint16_t Port() const { return m_commandPort; }
    uint16_t StreamPort() const { return m_streamPort; }

    // ---- The script (set before the client sends what it answers) ----
    // The reply of `connection` (or every connection) to a command whose first word is `command`.
    void SetReply(int connection, const std::string& command, std::vector<std::string> lines);
    // `command` on `connection` gets no answer at all.
    void SetSilent(int connection, const std::string& command);
    // `command` on `connection` makes the peer close that connection instead of answering.
    void SetHangUp(int connection, const std::string& command);
    void SetFunctionWord(int word);
    void SetInputMask(int mask);
    void SetRecSpec(const std::string& line);
    // The lines of the reservation list (before its "."), such as from ReservationLine.
    void SetReservations(std::vector<std::string> lines);
    // Each reply goes out one byte per send, so the client's reader sees lines in pieces.
    void SetByteAtATime(bool byteAtATime);
    // "\n" (the default) or "\r\n".
    void SetLineEnding(const std::string& ending);
    // What a stream connection is sent, in blocks of `blockBytes`.
    void SetStream(std::vector<uint8_t> bytes, size_t blockBytes);
    // Whether "ExLive:EncodeEnd" follows the stop reply by itself (true at first).
    void SetEncodeEndAfterStop(bool follows);

    // ---- Acting ----
    // Sends `line` (and the line ending) on a command connection, as an unsolicited line.
    bool Send(int connection, const std::string& line);
    // Ends the stream now: no further block, the stream connection closed.
    void EndStream();

    // ---- What happened ----
    std::vector<std::string> Commands(int connection) const;
    // How often a command beginning with `prefix` came on `connection` (or any).
    int CountCommands(int connection, const std::string& prefix) const;
    int Connections() const;
    // The stream bytes handed to stream connections (each block counted as it is handed over).
    std::vector<uint8_t> StreamSent() const;
    // The stream bytes sent when the "ExLiveStop" command came (0 before).
    uint64_t StreamBytesAtStop() const;
    // Waits until `done` (called under the peer's lock, so it must not call the peer) holds; false after
    // `timeoutMs`.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000);
    bool WaitForCommand(int connection, const std::string& prefix, int count = 1, int timeoutMs = 20000);

    // A reservation line of the list: number, local start and end "yyyy/mm/dd,hh:mm".
    static std::string ReservationLine(int number, const std::string& start, const std::string& end);

private:
    struct Connection;
    void acceptCommands();
    void acceptStreams();
    void serve(Connection& connection);
    void answer(Connection& connection, const std::string& line);
    void stream(int socket);
    bool sendText(Connection& connection, const std::string& text);
    std::vector<std::string> replyFor(int connection, const std::string& command, bool& silent);
    std::string expand(const std::string& line, int liveId) const;
    void stopStreaming();

    int m_commandListener = -1;
    int m_streamListener = -1;
    uint16_t m_commandPort = 0;
    uint16_t m_streamPort = 0;
    std::thread m_commandAcceptor;
    std::thread m_streamAcceptor;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_closing = false;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::map<std::pair<int, std::string>, std::vector<std::string>> m_replies; // (connection, word)
    std::map<std::pair<int, std::string>, bool> m_silent;
    std::map<std::pair<int, std::string>, bool> m_hangUp;
    int m_functionWord = 33;
    int m_inputMask = 22;
    std::string m_recSpec = "RecSpec NTSC H:2:8000000:D1 S:2:4000000:D1 L:2:160000:SIF";
    std::vector<std::string> m_reservations;
    bool m_byteAtATime = false;
    std::string m_lineEnding = "\n";
    bool m_encodeEndAfterStop = true;
    int m_nextLiveId = 7;

    std::vector<uint8_t> m_stream;
    size_t m_blockBytes = 65536;
    std::vector<uint8_t> m_streamSent;
    uint64_t m_bytesAtStop = 0;
    std::vector<std::thread> m_streamThreads;
    std::vector<int> m_streamSockets; // open stream connections
    bool m_streamEnded = false;       // no further block goes out
};

} // namespace Velmora
