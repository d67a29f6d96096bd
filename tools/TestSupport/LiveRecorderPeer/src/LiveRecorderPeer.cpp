// The scripted live recorder: listeners, one thread per command connection and per stream
// connection, the default script and the records.
#include "LiveRecorderPeer/LiveRecorderPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace Velmora {

// Plays a recorder over loopback sockets: an accepting thread per listener starts one thread for
// each connection. A command connection's bytes are cut into lines in serve, recorded, then
// answered from the script by answer and replyFor; a stream connection is fed blocks by stream
// until the stop, EndStream or the destructor. Script, records and socket lists share m_lock, and
// m_changed wakes the waits on them. Text goes out under the connection's own sendLock, taken
// after m_lock is released, so a slow client does not block the rest of the peer.
struct LiveRecorderPeer::Connection {
    int index = 0;
    int socket = -1;
    std::thread thread;
    std::mutex sendLock;
    std::vector<std::string> commands; // guarded by the peer's lock
};

namespace {

// A socket listening on 127.0.0.1 at a port the system picks; -1 on failure.
int Listen(uint16_t& port) {
    // The port field stays 0 from the zeroed address, which asks the system for a free port;
    // getsockname then tells which one it gave. `port` is written only on success.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 8) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        return -1;
    }
    port = ntohs(address.sin_port);
    return listener;
}

bool SendAll(int socket, const char* data, size_t length) {
    while (length > 0) {
        // MSG_NOSIGNAL turns a send to a closed connection into an error return; without it
        // SIGPIPE could end the whole test process. A send may also take only part of the data,
        // hence the loop.
        const ssize_t sent = ::send(socket, data, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        data += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

std::string FirstWord(const std::string& line) {
    // Without a space, find gives npos and the whole line is the word. "ExLive 1" gives "ExLive",
    // which is distinct from "ExLiveStop" in the exact lookups of the script.
    return line.substr(0, line.find(' '));
}

} // namespace

LiveRecorderPeer::LiveRecorderPeer() {
    // Both ports are fixed before either thread starts and do not change later, so Port,
    // StreamPort and expand read them without needing the lock. A listener that failed leaves its
    // port 0 and gets no thread.
    m_commandListener = Listen(m_commandPort);
    m_streamListener = Listen(m_streamPort);
    if (m_commandListener >= 0) {
        m_commandAcceptor = std::thread([this] { acceptCommands(); });
    }
    if (m_streamListener >= 0) {
        m_streamAcceptor = std::thread([this] { acceptStreams(); });
    }
}

// Goes in a fixed order: flag and shut down the connections, wake the waiters, shut down the
// listeners so that accept returns, join the acceptors, then join the connection threads.
// Descriptors are closed only after the threads using them have ended, so no thread works on a
// number that was reused.
LiveRecorderPeer::~LiveRecorderPeer() {
    {
        std::lock_guard guard(m_lock);
        m_closing = true;
        m_streamEnded = true;
        for (const std::unique_ptr<Connection>& connection : m_connections) {
            ::shutdown(connection->socket, SHUT_RDWR);
        }
        for (int socket : m_streamSockets) {
            ::shutdown(socket, SHUT_RDWR);
        }
        m_changed.notify_all();
    }
    for (int listener : {m_commandListener, m_streamListener}) {
        if (listener >= 0) {
            ::shutdown(listener, SHUT_RDWR);
        }
    }
    if (m_commandAcceptor.joinable()) {
        m_commandAcceptor.join();
    }
    if (m_streamAcceptor.joinable()) {
        m_streamAcceptor.join();
    }
    // No connection is added any more: the lists can be walked without the lock.
    for (const std::unique_ptr<Connection>& connection : m_connections) {
        if (connection->thread.joinable()) {
            connection->thread.join();
        }
        ::close(connection->socket);
    }
    for (std::thread& thread : m_streamThreads) {
        thread.join();
    }
    for (int listener : {m_commandListener, m_streamListener}) {
        if (listener >= 0) {
            ::close(listener);
        }
    }
}

void LiveRecorderPeer::SetReply(int connection, const std::string& command, std::vector<std::string> lines) {
    std::lock_guard guard(m_lock);
    // The lines are sent as given, so the caller includes the closing "." if the reply needs one.
    // Only silence set under this same key is lifted: a command silenced for kAnyConnection stays
    // silent on connection 0 after a SetReply for 0.
    m_replies[{connection, command}] = std::move(lines);
    m_silent.erase({connection, command});
}

void LiveRecorderPeer::SetSilent(int connection, const std::string& command) {
    std::lock_guard guard(m_lock);
    m_silent[{connection, command}] = true;
}

void LiveRecorderPeer::SetHangUp(int connection, const std::string& command) {
    std::lock_guard guard(m_lock);
    m_hangUp[{connection, command}] = true;
}

void LiveRecorderPeer::SetFunctionWord(int word) {
    std::lock_guard guard(m_lock);
    m_functionWord = word;
}

void LiveRecorderPeer::SetInputMask(int mask) {
    std::lock_guard guard(m_lock);
    m_inputMask = mask;
}

void LiveRecorderPeer::SetRecSpec(const std::string& line) {
    std::lock_guard guard(m_lock);
    m_recSpec = line;
}

void LiveRecorderPeer::SetReservations(std::vector<std::string> lines) {
    std::lock_guard guard(m_lock);
    m_reservations = std::move(lines);
}

void LiveRecorderPeer::SetByteAtATime(bool byteAtATime) {
    std::lock_guard guard(m_lock);
    m_byteAtATime = byteAtATime;
}

void LiveRecorderPeer::SetLineEnding(const std::string& ending) {
    std::lock_guard guard(m_lock);
    m_lineEnding = ending;
}

void LiveRecorderPeer::SetStream(std::vector<uint8_t> bytes, size_t blockBytes) {
    std::lock_guard guard(m_lock);
    m_stream = std::move(bytes);
    // At least 1, since a block length of 0 would make stream loop without advancing its offset.
    m_blockBytes = std::max<size_t>(blockBytes, 1);
}

void LiveRecorderPeer::SetEncodeEndAfterStop(bool follows) {
    std::lock_guard guard(m_lock);
    m_encodeEndAfterStop = follows;
}

bool LiveRecorderPeer::Send(int connection, const std::string& line) {
    Connection* target = nullptr;
    std::string ending;
    {
        std::lock_guard guard(m_lock);
        for (const std::unique_ptr<Connection>& candidate : m_connections) {
            if (candidate->index == connection) {
                target = candidate.get();
            }
        }
        ending = m_lineEnding;
    }
    // The pointer stays good after the lock is released, because connections are kept in the list
    // until the peer is destroyed, even when the client has left. An unknown number,
    // kAnyConnection included, gives false.
    return target && sendText(*target, line + ending);
}

void LiveRecorderPeer::EndStream() {
    std::lock_guard guard(m_lock);
    // Stays set until the next "ExLive" command clears it, so a stream connection accepted in
    // between is closed without data. The sockets are only shut down here; each stream thread
    // closes its own.
    m_streamEnded = true;
    for (int socket : m_streamSockets) {
        ::shutdown(socket, SHUT_RDWR);
    }
    m_changed.notify_all();
}

std::vector<std::string> LiveRecorderPeer::Commands(int connection) const {
    std::lock_guard guard(m_lock);
    std::vector<std::string> all;
    for (const std::unique_ptr<Connection>& candidate : m_connections) {
        if (connection == kAnyConnection || candidate->index == connection) {
            all.insert(all.end(), candidate->commands.begin(), candidate->commands.end());
        }
    }
    return all;
}

int LiveRecorderPeer::CountCommands(int connection, const std::string& prefix) const {
    const std::vector<std::string> all = Commands(connection);
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string& command) {
        // A plain prefix test: "ExLive" also counts "ExLiveStop", while "ExLive " with the space
        // does not.
        return command.compare(0, prefix.size(), prefix) == 0;
    }));
}

int LiveRecorderPeer::Connections() const {
    std::lock_guard guard(m_lock);
    return static_cast<int>(m_connections.size());
}

std::vector<uint8_t> LiveRecorderPeer::StreamSent() const {
    std::lock_guard guard(m_lock);
    return m_streamSent;
}

uint64_t LiveRecorderPeer::StreamBytesAtStop() const {
    std::lock_guard guard(m_lock);
    return m_bytesAtStop;
}

bool LiveRecorderPeer::WaitFor(const std::function<bool()>& done, int timeoutMs) {
    std::unique_lock guard(m_lock);
    // The condition is checked again when m_changed is notified, which happens on new connections,
    // received commands, stream progress and the end of a stream, and once more at the time-out.
    return m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), done);
}

bool LiveRecorderPeer::WaitForCommand(int connection, const std::string& prefix, int count, int timeoutMs) {
    return WaitFor(
        [&] {
            // Counted here rather than through CountCommands, which would take m_lock a second
            // time while WaitFor already holds it.
            int seen = 0;
            for (const std::unique_ptr<Connection>& candidate : m_connections) {
                if (connection != kAnyConnection && candidate->index != connection) {
                    continue;
                }
                for (const std::string& command : candidate->commands) {
                    seen += command.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
                }
            }
            return seen >= count;
        },
        timeoutMs);
}

std::string LiveRecorderPeer::ReservationLine(int number, const std::string& start, const std::string& end) {
    return "reserve-list:1 " + std::to_string(number) + " S=" + start + " E=" + end + " N=Recording";
}

void LiveRecorderPeer::acceptCommands() {
    for (;;) {
        // The destructor's shutdown of the listener makes this fail, which ends the loop.
        const int socket = ::accept4(m_commandListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // Sends small segments without delay, so that the single bytes of byte-at-a-time mode are
        // not held back to be joined.
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard guard(m_lock);
        // A connection accepted after the destructor went through the list would miss its
        // shutdown, and joining its thread could wait forever; it is dropped here instead.
        if (m_closing) {
            ::close(socket);
            return;
        }
        auto connection = std::make_unique<Connection>();
        connection->index = static_cast<int>(m_connections.size());
        connection->socket = socket;
        // The list holds pointers, so this reference survives the vector growing. The thread
        // member is set under m_lock, so the destructor finds it complete.
        Connection& served = *connection;
        m_connections.push_back(std::move(connection));
        served.thread = std::thread([this, &served] { serve(served); });
        m_changed.notify_all();
    }
}

void LiveRecorderPeer::acceptStreams() {
    for (;;) {
        const int socket = ::accept4(m_streamListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        std::lock_guard guard(m_lock);
        if (m_closing) {
            ::close(socket);
            return;
        }
        m_streamSockets.push_back(socket);
        m_streamThreads.emplace_back([this, socket] { stream(socket); });
        m_changed.notify_all();
    }
}

void LiveRecorderPeer::serve(Connection& connection) {
    // Kept across reads, as a command may arrive in several pieces or several in one read. An
    // unfinished line is dropped when the client closes.
    std::string line;
    char buffer[4096];
    for (;;) {
        const ssize_t received = ::recv(connection.socket, buffer, sizeof buffer, 0);
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received <= 0) {
            return;
        }
        for (ssize_t i = 0; i < received; ++i) {
            if (buffer[i] != '\n') {
                line.push_back(buffer[i]);
                continue;
            }
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            {
                // Recorded before the answer, so silent and hang-up commands are listed too, and a
                // test woken by WaitForCommand may run before the reply has gone out.
                std::lock_guard guard(m_lock);
                connection.commands.push_back(line);
                m_changed.notify_all();
            }
            // Runs on this connection's thread, so its commands are answered one after another; a
            // stop that waits for the stream holds up this connection only.
            answer(connection, line);
            line.clear();
        }
    }
}

std::vector<std::string> LiveRecorderPeer::replyFor(int connection, const std::string& command,
                                                    bool& silent) {
    // Needs m_lock held by the caller. Silence is only reported; the lines are looked up
    // regardless, first the entry for this connection, then the one for kAnyConnection, then the
    // default script.
    silent = m_silent.count({connection, command}) > 0 || m_silent.count({kAnyConnection, command}) > 0;
    for (int key : {connection, kAnyConnection}) {
        auto found = m_replies.find({key, command});
        if (found != m_replies.end()) {
            return found->second;
        }
    }
    if (command == "Initialize") {
        return {"Initialize OK", "."};
    }
    if (command == "GetFunction") {
        return {"Function:" + std::to_string(m_functionWord), "."};
    }
    if (command == "QueryInput") {
        return {"Input:" + std::to_string(m_inputMask), "."};
    }
    if (command == "QueryRecSpec") {
        return {m_recSpec, "."};
    }
    if (command == "GetReserveList") {
        std::vector<std::string> lines = m_reservations;
        lines.push_back(".");
        return lines;
    }
    if (command == "SelectInput") {
        return {"OK", "."};
    }
    if (command == "ExLive") {
        return {"ExLive:LIVE {id} {port}", "."};
    }
    if (command == "ExLiveStop") {
        return {"ExLive:OK", "."};
    }
    // The answer to a word that neither the script nor the defaults know.
    return {"NG E999", "."};
}

std::string LiveRecorderPeer::expand(const std::string& line, int liveId) const {
    std::string text = line;
    const std::pair<std::string, std::string> tokens[] = {{"{port}", std::to_string(m_streamPort)},
                                                          {"{id}", std::to_string(liveId)}};
    for (const auto& [token, value] : tokens) {
        // The search goes on after the inserted value, so replaced text is not scanned again for
        // the same token. With live id 7 and port 40000, "ExLive:LIVE {id} {port}" becomes
        // "ExLive:LIVE 7 40000".
        for (size_t at = text.find(token); at != std::string::npos;
             at = text.find(token, at + value.size())) {
            text.replace(at, token.size(), value);
        }
    }
    return text;
}

void LiveRecorderPeer::answer(Connection& connection, const std::string& line) {
    const std::string command = FirstWord(line);
    std::string text;
    bool encodeEnd = false;
    {
        std::lock_guard guard(m_lock);
        // Checked first, so a hang-up wins over silence and over any reply. The socket is shut
        // down, not closed: serve still reads from it and the destructor closes it.
        if (m_hangUp.count({connection.index, command}) > 0 ||
            m_hangUp.count({kAnyConnection, command}) > 0) {
            ::shutdown(connection.socket, SHUT_RDWR);
            return;
        }
        bool silent = false;
        const std::vector<std::string> lines = replyFor(connection.index, command, silent);
        // Stays 0 for commands other than "ExLive", so "{id}" in their replies becomes 0.
        int liveId = 0;
        if (command == "ExLive") {
            // Done before the silence check: an unanswered start still uses up a live id and lets
            // blocks flow again.
            liveId = m_nextLiveId++;
            m_streamEnded = false;
        }
        if (command == "ExLiveStop") {
            // Taken before the stream is ended, so it may include a block still being sent, and
            // StreamSent can end up shorter. It is noted for a silent stop as well, but that one
            // leaves the stream running and sends no "ExLive:EncodeEnd".
            m_bytesAtStop = m_streamSent.size();
            encodeEnd = m_encodeEndAfterStop && !silent;
        }
        if (silent) {
            return;
        }
        for (const std::string& reply : lines) {
            text += expand(reply, liveId) + m_lineEnding;
        }
    }
    if (command == "ExLiveStop") {
        // Outside the lock, because stopStreaming takes it and the stream threads need it to
        // finish. It comes before the reply, so the client reads "ExLive:OK" after the stream has
        // closed, unless the wait timed out.
        stopStreaming();
    }
    sendText(connection, text);
    if (encodeEnd) {
        std::string ending;
        {
            std::lock_guard guard(m_lock);
            ending = m_lineEnding;
        }
        sendText(connection, "ExLive:EncodeEnd" + ending);
    }
}

bool LiveRecorderPeer::sendText(Connection& connection, const std::string& text) {
    bool byteAtATime = false;
    {
        std::lock_guard guard(m_lock);
        byteAtATime = m_byteAtATime;
    }
    // Held for the whole text, so a line from Send on a test's thread cannot land in the middle of
    // a reply, even when that goes out byte by byte.
    std::lock_guard sending(connection.sendLock);
    if (!byteAtATime) {
        return SendAll(connection.socket, text.data(), text.size());
    }
    for (char byte : text) {
        if (!SendAll(connection.socket, &byte, 1)) {
            return false;
        }
    }
    return true;
}

// Ends the stream and waits until every stream connection is closed, so what was sent is all there is.
void LiveRecorderPeer::stopStreaming() {
    EndStream();
    WaitFor([this] { return m_streamSockets.empty(); });
}

void LiveRecorderPeer::stream(int socket) {
    size_t offset = 0;
    for (;;) {
        std::vector<uint8_t> block;
        {
            std::unique_lock guard(m_lock);
            // After the last block the offset equals the stream size, so the thread sleeps here
            // and the connection stays open until the end is signalled.
            m_changed.wait(guard, [&] { return m_closing || m_streamEnded || offset < m_stream.size(); });
            if (m_closing || m_streamEnded) {
                break;
            }
            // The last block is whatever remains: 150000 bytes in blocks of 65536 go out as 65536,
            // 65536 and 18928.
            const size_t length = std::min(m_blockBytes, m_stream.size() - offset);
            block.assign(m_stream.begin() + static_cast<ptrdiff_t>(offset),
                         m_stream.begin() + static_cast<ptrdiff_t>(offset + length));
            // Counted before it goes, so that a client that has it all never sees a smaller count.
            m_streamSent.insert(m_streamSent.end(), block.begin(), block.end());
        }
        size_t sent = 0;
        while (sent < block.size()) {
            const ssize_t put = ::send(socket, block.data() + sent, block.size() - sent, MSG_NOSIGNAL);
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                break;
            }
            sent += static_cast<size_t>(put);
        }
        std::lock_guard guard(m_lock);
        // Takes back what did not go out. If 10000 bytes of a 65536-byte block were sent before
        // the connection failed, the record shrinks by 55536.
        m_streamSent.resize(m_streamSent.size() - (block.size() - sent));
        offset += sent;
        m_changed.notify_all();
        if (sent < block.size()) {
            break;
        }
    }
    // Off the list first, so that EndStream never shuts down a number the system has handed out again.
    std::lock_guard guard(m_lock);
    std::erase(m_streamSockets, socket);
    ::close(socket);
    // Wakes stopStreaming, which waits for the list to become empty. The close happened under the
    // same lock, so an empty list means the sockets are closed too.
    m_changed.notify_all();
}

} // namespace Velmora
