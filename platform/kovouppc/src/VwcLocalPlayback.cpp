// The live-stream playback on libcurl: a reader thread per stream and a bounded buffer between it
// and the caller's reads.
#include "kovouppc/VwcLocalPlayback.h"

#include "VwcHttp.h"
#include "WipeText.h"
#include "kovouppc/VwcPasswordSetting.h"

#include "os/Text.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// 4u << 20 is 4194304 bytes. When that much lies unread, OnData holds the reader thread back, so a
// slow caller slows the transfer and memory does not grow.
constexpr size_t kBufferBytes = 4u << 20;
// Of type long because curl_easy_setopt takes its value through variable arguments and reads a
// long for this option.
constexpr long kConnectLimitMs = 2000;
// Covers the whole start as Play sees it, redirects included, while the connect limit applies to
// each request.
constexpr auto kAnswerLimit = std::chrono::seconds(10);
// How often a transfer waiting for its server looks whether it was stopped.
constexpr int kStopLookMs = 50;
constexpr long kLargestRedirects = 5;
constexpr long kHttpOk = 200;
constexpr long kHttpServiceUnavailable = 503;
// After Stop, what the server had sent is still taken for so long; then the transfer is cut.
constexpr auto kStopGrace = std::chrono::milliseconds(1000);

} // namespace

bool VwcIsHttpAddress(const std::string& url) {
    std::string scheme;
    for (char unit : url.substr(0, url.find(':'))) {
        // Goes through unsigned char because std::tolower is undefined for negative values, which
        // a plain char above 0x7F can be.
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(unit)));
    }
    return url.find(':') != std::string::npos && (scheme == "http" || scheme == "https") &&
           url.compare(scheme.size(), 3, "://") == 0;
}

// Keeps text that ends up in a request from bringing its own line break, which would start another
// header line. A space passes.
bool VwcHasControlCharacters(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x20 || unit == 0x7F; });
}

void VwcInitialiseCurl() {
    static std::once_flag once;
    // Streams may be started from several threads, so call_once makes the others wait until the
    // one global initialisation is finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A null `url` leaves `address` as it was, while a refused one empties it, so an address accepted
// earlier is gone too and Play answers VWC_E_STATE.
int32_t VwcTakeAddress(const char16_t* url, std::string& address) {
    if (url == nullptr) {
        return VWC_E_ARGUMENT;
    }
    address = Velmora::Os::Utf16ToUtf8(url);
    if (!VwcIsHttpAddress(address) || VwcHasControlCharacters(url)) {
        address.clear();
        return VWC_E_SCHEME;
    }
    return VWC_OK;
}

// Returns the new head of the list, which differs from `headers` when that was null; the caller
// must go on with the returned pointer.
curl_slist* VwcAppendPasswordHeaders(curl_slist* headers, const VwcPasswordSetting& passwords) {
    std::vector<std::string> secrets = passwords.HeaderLines();
    for (std::string& line : secrets) {
        // curl_slist_append copies the text, so the line can be wiped straight after. The list's
        // copy is wiped by VwcFreeHeaders.
        headers = curl_slist_append(headers, line.c_str());
        VwcWipeText(line);
    }
    return headers;
}

void VwcSetTransferOptions(CURL* curl, const std::string& url, curl_slist* headers) {
    // libcurl copies the address but only keeps a pointer to the header list, so `headers` must
    // live until the transfer is over.
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed by VwcTransfer, which decides per address what goes with the request.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    // Keeps libcurl from using signals for its timeouts, which would not suit transfers that run
    // on threads of their own.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Limits connecting only. There is no limit on the whole transfer, since a live stream may run
    // without end.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectLimitMs);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
}

namespace {

struct VwcOrigin {
    std::string scheme;
    std::string host;
    std::string port;
};

// Gives the three parts that decide whether two addresses mean the same server, or nothing when
// the address does not parse or lacks one of them.
std::optional<VwcOrigin> VwcOriginOf(const std::string& url) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) {
        return std::nullopt;
    }
    std::optional<VwcOrigin> origin;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        // Each part that libcurl hands out is a separate allocation. They start as null so that
        // curl_free below is right even when an earlier part failed and the later ones were not
        // fetched.
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            origin = VwcOrigin{scheme, host, port};
            for (std::string* part : {&origin->scheme, &origin->host}) {
                for (char& unit : *part) {
                    unit = static_cast<char>(std::tolower(static_cast<unsigned char>(unit)));
                }
            }
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    return origin;
}

} // namespace

bool VwcSameOrigin(const std::string& from, const std::string& to) {
    const std::optional<VwcOrigin> a = VwcOriginOf(from);
    const std::optional<VwcOrigin> b = VwcOriginOf(to);
    return a && b && a->scheme == b->scheme && a->host == b->host && a->port == b->port;
}

// Runs one request per hop through `perform` and builds the header list anew each time, because
// the password lines depend on the hop's address. Returns the last request's code, or an error of
// its own when a redirect may not be followed.
CURLcode VwcTransfer(CURL* curl, const std::string& url, const std::vector<std::string>& lines,
                     const VwcPasswordSetting& passwords, const std::function<CURLcode(CURL*)>& perform) {
    std::string address = url;
    for (long hop = 0;; ++hop) {
        curl_slist* headers = nullptr;
        for (const std::string& line : lines) {
            headers = curl_slist_append(headers, line.c_str());
        }
        // A secret goes to the server it was given for, never to where that server sends us.
        if (VwcSameOrigin(url, address)) {
            headers = VwcAppendPasswordHeaders(headers, passwords);
        }
        VwcSetTransferOptions(curl, address, headers);
        const CURLcode code = perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        // With following switched off, libcurl reports here where the redirect would have led,
        // already resolved to a full address: "/final" comes back with scheme, host and port.
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        // Copied, because the string belongs to the handle and does not outlast its next transfer.
        std::string next = location != nullptr ? location : "";
        // Detaches the list before it is freed; the handle would otherwise keep a pointer to freed
        // memory.
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
        VwcFreeHeaders(headers);
        // A redirect status without a target also ends here, with the code of the request itself.
        if (code != CURLE_OK || status < 300 || status >= 400 || next.empty()) {
            return code;
        }
        // `hop` counts from 0, so up to five redirects are followed and six requests sent; a
        // redirect in the sixth answer gives the error.
        if (hop == kLargestRedirects) {
            return CURLE_TOO_MANY_REDIRECTS;
        }
        if (!VwcIsHttpAddress(next)) {
            return CURLE_UNSUPPORTED_PROTOCOL;
        }
        address = std::move(next);
    }
}

void VwcFreeHeaders(curl_slist* headers) {
    // Password lines among them: their bytes go before the memory does.
    for (curl_slist* entry = headers; entry != nullptr; entry = entry->next) {
        std::memset(entry->data, 0, std::strlen(entry->data));
    }
    curl_slist_free_all(headers);
}

// What the caller's methods and the reader thread share. The reader holds its own shared_ptr to it
// while it runs.
struct VwcLocalPlayback::Stream {
    std::mutex mutex;
    // One condition for every change: an answer, new bytes, new room, a stop, a cancelled read and
    // the end. Waiters therefore check a predicate, and every change is told with notify_all.
    std::condition_variable changed;
    std::mutex joinMutex; // one Stop joins the reader at a time
    std::thread reader;

    std::string url;
    std::optional<std::string> sessionId;
    std::optional<uint32_t> connectionId;
    VwcPasswordSetting passwords;

    // Of the current stream, under `mutex`.
    bool started = false;
    bool stopping = false;
    // Means something only while `stopping` is set; the grace is counted from here.
    std::chrono::steady_clock::time_point stopAt;
    // Set once the headers of a final answer are complete, whatever its status, so Play must look
    // at `httpStatus` as well.
    bool answered = false;
    long httpStatus = 0;
    // The last thing the reader sets. Bytes may still lie in `ring` then, which is why Read looks
    // at `filled` first.
    bool done = false;
    CURLcode result = CURLE_OK;
    // Counts ReadCancel calls and is never reset; a Read compares it with the value it saw on
    // entry.
    uint64_t cancels = 0;
    // A ring: the unread bytes start at `head`, run for `filled` bytes and wrap at the end.
    // `filled` never exceeds the ring's size.
    std::vector<char> ring;
    size_t head = 0;
    size_t filled = 0;

    void Receive();
    // Waits for the reader of the last stream to end.
    void Join();
    static size_t OnHeader(char* data, size_t size, size_t count, void* context);
    static size_t OnData(char* data, size_t size, size_t count, void* context);
    // One request of the transfer, which Stop ends.
    CURLcode Perform(CURL* curl);
};

// libcurl calls this once per header line, on the reader thread. The line is not null-terminated,
// hence the string_view with its length.
size_t VwcLocalPlayback::Stream::OnHeader(char* data, size_t size, size_t count, void* context) {
    auto* stream = static_cast<Stream*>(context);
    const size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (line == "\r\n" || line == "\n") {
        // The end of one answer's headers; a redirect that is followed, or an interim answer, is not
        // the stream's.
        std::lock_guard lock(stream->mutex);
        const long status = stream->httpStatus;
        if (status >= 200 && !(status >= 300 && status < 400)) {
            stream->answered = true;
            stream->changed.notify_all();
        }
    } else if (line.substr(0, 5) == "HTTP/") {
        // Takes at most three digits after the first space: "HTTP/1.1 503 Busy" gives 5, 50, 503.
        // Without a space or digits the status becomes 0, which is never an answer.
        const size_t space = line.find(' ');
        long status = 0;
        if (space != std::string_view::npos) {
            for (size_t at = space + 1;
                 at < line.size() && at <= space + 3 && line[at] >= '0' && line[at] <= '9'; ++at) {
                status = status * 10 + (line[at] - '0');
            }
        }
        std::lock_guard lock(stream->mutex);
        stream->httpStatus = status;
    }
    return bytes;
}

// Puts the body into the ring and blocks the reader thread while the ring is full. Returning fewer
// bytes than were given makes libcurl end the transfer with a write error.
size_t VwcLocalPlayback::Stream::OnData(char* data, size_t size, size_t count, void* context) {
    auto* stream = static_cast<Stream*>(context);
    const size_t bytes = size * count;
    std::unique_lock lock(stream->mutex);
    if (stream->httpStatus >= 300 && stream->httpStatus < 400) {
        // Reports the bytes as taken, since an error here would end the transfer before
        // VwcTransfer could follow the redirect.
        return bytes; // a redirect's own text, not the stream
    }
    if (stream->httpStatus != kHttpOk) {
        return 0; // not a stream: the transfer ends
    }
    size_t taken = 0;
    while (taken < bytes) {
        const auto room = [&] { return stream->filled < stream->ring.size(); };
        if (!room()) {
            if (stream->stopping) {
                // `stopAt` is set once per stop, so a caller that reads slowly does not prolong
                // the grace with each piece it takes.
                if (!stream->changed.wait_until(lock, stream->stopAt + kStopGrace, room)) {
                    return 0; // stopped, and the reader does not take it in time
                }
            } else {
                stream->changed.wait(lock, [&] { return stream->stopping || room(); });
                // Goes round again because the wake may have come from Stop with the ring still
                // full, and then the wait with a deadline applies.
                continue;
            }
        }
        const size_t capacity = stream->ring.size();
        const size_t tail = (stream->head + stream->filled) % capacity;
        // Limited by the bytes left, the free room and the stretch up to the ring's end. With
        // `head` at 4194300 and 2 bytes filled, 10 new bytes go in as 2 at 4194302 and then 8 at
        // 0.
        const size_t piece = std::min({bytes - taken, capacity - stream->filled, capacity - tail});
        std::memcpy(stream->ring.data() + tail, data + taken, piece);
        stream->filled += piece;
        taken += piece;
        stream->changed.notify_all();
    }
    return bytes;
}

// The reader thread's whole work. Every path reaches the block at the end that sets `done`, so
// Play and Read do not wait for a thread that could not start its transfer.
void VwcLocalPlayback::Stream::Receive() {
    CURLcode code = CURLE_FAILED_INIT;
    CURL* curl = curl_easy_init();
    if (curl != nullptr) {
        std::vector<std::string> lines;
        if (sessionId) {
            lines.push_back("Session-Id: " + *sessionId);
        }
        if (connectionId) {
            lines.push_back("Connection-Id: " + std::to_string(*connectionId));
        }
        // A copy, so that the transfer runs without `mutex`, which the callbacks lock themselves.
        // Its destructor wipes the lines.
        VwcPasswordSetting secrets;
        {
            std::lock_guard lock(mutex);
            secrets = passwords;
        }
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Stream::OnHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Stream::OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        code = VwcTransfer(curl, url, lines, secrets, [this](CURL* request) { return Perform(request); });
        curl_easy_cleanup(curl);
    }
    std::lock_guard lock(mutex);
    done = true;
    result = code;
    changed.notify_all();
}

CURLcode VwcLocalPlayback::Stream::Perform(CURL* curl) {
    // On a multi handle of its own, so that Stop ends the transfer while it waits for the server.
    CURLcode code = CURLE_FAILED_INIT;
    CURLM* multi = curl_multi_init();
    if (multi != nullptr && curl_multi_add_handle(multi, curl) == CURLM_OK) {
        // The result if the loop is left because the grace ran out; a finished transfer replaces
        // it with its own.
        code = CURLE_ABORTED_BY_CALLBACK;
        for (int running = 1;;) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                code = CURLE_RECV_ERROR;
                break;
            }
            // Looked at before the stop, so a transfer that has just finished keeps its real
            // result.
            if (running == 0) {
                int left = 0;
                for (CURLMsg* message = curl_multi_info_read(multi, &left); message != nullptr;
                     message = curl_multi_info_read(multi, &left)) {
                    if (message->msg == CURLMSG_DONE) {
                        code = message->data.result;
                    }
                }
                break;
            }
            {
                std::lock_guard lock(mutex);
                if (stopping && std::chrono::steady_clock::now() >= stopAt + kStopGrace) {
                    break; // what the server still sends after the grace is not taken
                }
            }
            // Returns as soon as the connection has something to do, and after 50 ms at the
            // latest, which bounds how late a stop is noticed.
            curl_multi_poll(multi, nullptr, 0, kStopLookMs, nullptr);
        }
        // Detaches the handle but does not free it: VwcTransfer still asks it for status and
        // redirect and uses it for the next hop.
        curl_multi_remove_handle(multi, curl);
    }
    curl_multi_cleanup(multi);
    return code;
}

VwcLocalPlayback::VwcLocalPlayback() : stream_(std::make_shared<Stream>()) {}

VwcLocalPlayback::~VwcLocalPlayback() {
    {
        // Nobody reads any more: the transfer ends now.
        std::lock_guard lock(stream_->mutex);
        stream_->stopping = true;
        // Puts the start of the grace a full grace into the past, so the deadline `stopAt +
        // kStopGrace` is already reached.
        stream_->stopAt = std::chrono::steady_clock::now() - kStopGrace;
        stream_->changed.notify_all();
    }
    stream_->Join();
}

int32_t VwcLocalPlayback::SetURL(const char16_t* url) {
    std::lock_guard lock(stream_->mutex);
    // `started` is never cleared, so the address is fixed from the first Play on, even between two
    // streams.
    if (stream_->started) {
        return url == nullptr ? VWC_E_ARGUMENT : VWC_E_STATE;
    }
    return VwcTakeAddress(url, stream_->url);
}

int32_t VwcLocalPlayback::SetSENASessionID(const char16_t* id) {
    // The id becomes part of a header line, so "a\r\nInjected: 1" must not get through. A refused
    // id leaves the earlier one in place.
    if (id == nullptr || VwcHasControlCharacters(id)) {
        return VWC_E_ARGUMENT;
    }
    std::lock_guard lock(stream_->mutex);
    stream_->sessionId = Velmora::Os::Utf16ToUtf8(id);
    return VWC_OK;
}

int32_t VwcLocalPlayback::CancelSENASessionID() {
    std::lock_guard lock(stream_->mutex);
    stream_->sessionId.reset();
    return VWC_OK;
}

int32_t VwcLocalPlayback::SetConnectionID(uint32_t id) {
    std::lock_guard lock(stream_->mutex);
    // 0 is an id like any other and is sent; only CancelConnectionID leaves the header out.
    stream_->connectionId = id;
    return VWC_OK;
}

int32_t VwcLocalPlayback::CancelConnectionID() {
    std::lock_guard lock(stream_->mutex);
    stream_->connectionId.reset();
    return VWC_OK;
}

int32_t VwcLocalPlayback::SetPasswordInfo(const VwcPasswordSetting& passwords) {
    std::lock_guard lock(stream_->mutex);
    // Unlike the address, passwords may change between two streams, once the reader of the last
    // one is done.
    if (stream_->started && !stream_->done) {
        return VWC_E_STATE;
    }
    stream_->passwords = passwords;
    return VWC_OK;
}

// Starts the reader and waits until a final answer has come, the transfer has ended or ten seconds
// are over. Only status 200 leaves the stream running; otherwise it is stopped before the error is
// returned.
int32_t VwcLocalPlayback::Play() {
    VwcInitialiseCurl();
    Stream& stream = *stream_;
    {
        std::unique_lock lock(stream.mutex);
        if (stream.url.empty() || (stream.started && !stream.done)) {
            return VWC_E_STATE;
        }
        lock.unlock();
        // Needed before `reader` is assigned again: assigning to a std::thread that is still
        // joinable terminates the program. It blocks, so it runs without `mutex`.
        stream.Join(); // the last stream's reader, which has ended
        lock.lock();
        stream.started = true;
        stream.stopping = false;
        stream.answered = false;
        stream.httpStatus = 0;
        stream.done = false;
        stream.result = CURLE_OK;
        // Drops whatever of the last stream was not read.
        stream.ring.assign(kBufferBytes, 0);
        stream.head = 0;
        stream.filled = 0;
        // Captures the shared_ptr by value, so the Stream exists for as long as the thread runs.
        stream.reader = std::thread([keep = stream_] { keep->Receive(); });
    }
    std::unique_lock lock(stream.mutex);
    stream.changed.wait_for(lock, kAnswerLimit, [&] { return stream.answered || stream.done; });
    const bool answered = stream.answered;
    const long status = stream.httpStatus;
    lock.unlock();
    if (answered && status == kHttpOk) {
        return VWC_OK;
    }
    // Does not wait for the reader. It marks the end as wanted, so a Read after a failed Play
    // reports the end of the stream and not a transfer error.
    Stop();
    if (!answered) {
        return VWC_E_TRANSFER;
    }
    return status == kHttpServiceUnavailable ? VWC_E_SERVER_BUSY : VWC_E_HTTP;
}

// Returns what is there, up to `size`, without waiting for the buffer to fill. VWC_OK with no
// bytes read is the end of the stream.
int32_t VwcLocalPlayback::Read(void* buffer, uint32_t size, uint32_t* read, uint32_t timeoutSeconds) {
    if (buffer == nullptr || read == nullptr) {
        return VWC_E_ARGUMENT;
    }
    *read = 0;
    Stream& stream = *stream_;
    std::unique_lock lock(stream.mutex);
    if (!stream.started) {
        return VWC_E_STATE;
    }
    // Taken after the lock, so only a ReadCancel made during this wait counts; an earlier one does
    // not spoil the next Read.
    const uint64_t cancels = stream.cancels;
    stream.changed.wait_for(lock, std::chrono::seconds(timeoutSeconds),
                            [&] { return stream.filled > 0 || stream.done || stream.cancels != cancels; });
    // Bytes come before a cancel and before the end, so everything received is handed out first.
    if (stream.filled > 0) {
        const size_t capacity = stream.ring.size();
        size_t copied = 0;
        // Takes two rounds when the bytes wrap: with `head` at 4194300 and 10 filled, first 4
        // bytes, then 6 from the ring's start.
        while (copied < size && stream.filled > 0) {
            const size_t piece =
                std::min({static_cast<size_t>(size) - copied, stream.filled, capacity - stream.head});
            std::memcpy(static_cast<char*>(buffer) + copied, stream.ring.data() + stream.head, piece);
            stream.head = (stream.head + piece) % capacity;
            stream.filled -= piece;
            copied += piece;
        }
        *read = static_cast<uint32_t>(copied);
        // OnData may be waiting for the room just made.
        stream.changed.notify_all();
        return VWC_OK;
    }
    if (stream.cancels != cancels) {
        return VWC_E_CANCELLED;
    }
    if (stream.done) {
        // Cutting a stream after Stop leaves an error in `result`, which the caller asked for and
        // therefore sees as a normal end.
        return stream.stopping || stream.result == CURLE_OK ? VWC_OK : VWC_E_TRANSFER;
    }
    return VWC_E_TIMEOUT;
}

int32_t VwcLocalPlayback::ReadCancel() {
    std::lock_guard lock(stream_->mutex);
    ++stream_->cancels;
    stream_->changed.notify_all();
    return VWC_OK;
}

int32_t VwcLocalPlayback::Stop() {
    std::lock_guard lock(stream_->mutex);
    // A second Stop does not move `stopAt`, so it cannot lengthen the grace. Stop does not join;
    // the next Play or the destructor does.
    if (stream_->started && !stream_->stopping) {
        stream_->stopping = true;
        stream_->stopAt = std::chrono::steady_clock::now();
        stream_->changed.notify_all();
    }
    return VWC_OK;
}

void VwcLocalPlayback::Stream::Join() {
    std::lock_guard join(joinMutex);
    // A thread cannot join itself, hence the comparison. A reader that was never started or is
    // already joined is not joinable.
    if (reader.joinable() && reader.get_id() != std::this_thread::get_id()) {
        reader.join();
    }
}
