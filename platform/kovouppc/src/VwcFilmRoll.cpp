// The film roll on libcurl: one transfer per subscription on a thread of its own, whose lines go to
// the callback as they arrive.
#include "kovouppc/VwcFilmRoll.h"

#include "VwcHttp.h"

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Subscribe starts a thread that runs the transfer in Receive and then waits on `changed` until
// OnHeader has seen a final answer or the thread is done. OnData cuts the body into lines, and
// TakeLine turns each well-formed one into a callback. Control goes back the other way through
// `stop`, which OnData and OnProgress check to cut the transfer. The callback runs without the
// mutex held, and Unsubscribe joins the thread, so it must not be called from inside the callback.
constexpr auto kRollAnswerLimit = std::chrono::seconds(10);
constexpr long kRollHttpOk = 200;
constexpr long kRollHttpBusy = 503;
// A roll line longer than this is not one.
constexpr size_t kRollLongestLine = 256;

} // namespace

struct VwcFilmRoll::Roll {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
    std::string url;
    // The thread reads url and passwords without the mutex; this holds because the setters refuse
    // to change them while `subscribed` is set.
    VwcPasswordSetting passwords;

    // Of the current subscription, under `mutex` (but `pending` and `complete`, the thread's own).
    bool subscribed = false;
    bool stop = false;
    // Set at the end of a final answer's headers, whereas `done` is set when the thread has
    // finished, with or without an answer.
    bool answered = false;
    bool done = false;
    long httpStatus = 0;
    VwcFilmRollCallback callback = nullptr;
    void* context = nullptr;
    // Holds the start of a line whose newline has not come yet, since libcurl may split a line
    // between two OnData calls.
    std::string pending;
    bool complete = false;

    void Receive();
    void TakeLine(std::string line);
    static size_t OnHeader(char* data, size_t size, size_t count, void* context);
    static size_t OnData(char* data, size_t size, size_t count, void* context);
    static int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
};

// Runs once per header line, for each answer in a chain of redirects. "HTTP/1.1 503 Busy" has its
// first space at 8, so the three characters from 9 give 503; the blank line that ends the headers
// then decides whether this answer counts. A 1xx or 3xx answer leaves `answered` false and
// Subscribe waiting.
size_t VwcFilmRoll::Roll::OnHeader(char* data, size_t size, size_t count, void* context) {
    auto* roll = static_cast<Roll*>(context);
    const size_t bytes = size * count;
    const std::string_view line(data, bytes);
    std::lock_guard lock(roll->mutex);
    if (line == "\r\n" || line == "\n") {
        // A redirect is followed: its answer is not the roll's.
        roll->answered = roll->httpStatus >= 200 && !(roll->httpStatus >= 300 && roll->httpStatus < 400);
        roll->changed.notify_all();
    } else if (line.substr(0, 5) == "HTTP/") {
        const size_t space = line.find(' ');
        roll->httpStatus = space == std::string_view::npos
                               ? 0
                               : std::strtol(std::string(line.substr(space + 1, 3)).c_str(), nullptr, 10);
    }
    return bytes;
}

void VwcFilmRoll::Roll::TakeLine(std::string line) {
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // Assigned for each line, so only a "complete" that is the last line counts; a later line,
    // even an empty one, resets it.
    complete = line == "complete";
    // Splits at the last space: "00:01:02.500 2" has it at 12, giving the time "00:01:02.500" and
    // the mode 2. The time text itself is not checked.
    const size_t space = line.rfind(' ');
    if (complete || space == std::string::npos || space == 0) {
        return;
    }
    const std::string mode = line.substr(space + 1);
    char* end = nullptr;
    const long value = std::strtol(mode.c_str(), &end, 10);
    // An empty mode needs its own test, because strtol stops at the terminator there too and would
    // pass it as 0.
    if (mode.empty() || *end != '\0') {
        return;
    }
    const vwcFilmRollInfo info{VwcString(line.substr(0, space)), static_cast<int32_t>(value)};
    callback(context, &info, VWC_FILMROLL_ENTRY);
}

size_t VwcFilmRoll::Roll::OnData(char* data, size_t size, size_t count, void* context) {
    auto* roll = static_cast<Roll*>(context);
    const size_t bytes = size * count;
    {
        std::lock_guard lock(roll->mutex);
        if (roll->stop) {
            // Returning fewer bytes than were given makes libcurl end the transfer with an error.
            return 0;
        }
        if (roll->httpStatus >= 300 && roll->httpStatus < 400) {
            return bytes; // a redirect's own text
        }
        if (roll->httpStatus != kRollHttpOk) {
            return 0;
        }
    }
    // The mutex is released by now, so the callback can take its time without blocking Subscribe
    // or the setting of `stop`.
    for (size_t at = 0; at < bytes; ++at) {
        if (data[at] == '\n') {
            roll->TakeLine(std::move(roll->pending));
            // A moved-from string has unspecified contents, so it is cleared before the next line
            // is gathered.
            roll->pending.clear();
        } else if (roll->pending.size() < kRollLongestLine) {
            roll->pending += data[at];
        }
    }
    return bytes;
}

int VwcFilmRoll::Roll::OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* roll = static_cast<Roll*>(context);
    std::lock_guard lock(roll->mutex);
    // A non-zero result makes libcurl abort the transfer.
    return roll->stop ? 1 : 0;
}

void VwcFilmRoll::Roll::Receive() {
    CURLcode code = CURLE_FAILED_INIT;
    CURL* curl = curl_easy_init();
    if (curl != nullptr) {
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Roll::OnHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Roll::OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        // Called at least once a second, also while the server is silent: an unsubscription cuts.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Roll::OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        code = VwcTransfer(curl, url, {}, passwords, [](CURL* request) { return curl_easy_perform(request); });
        curl_easy_cleanup(curl);
    }
    bool delivered = false;
    {
        std::lock_guard lock(mutex);
        // The end is reported only for a roll that came with 200 and was not unsubscribed; other
        // outcomes reach the caller through Subscribe's result.
        delivered = answered && httpStatus == kRollHttpOk && !stop;
    }
    if (delivered) {
        // A last line without a newline is still in `pending`. It is taken only after a clean
        // transfer, as a broken one may have cut it short.
        if (code == CURLE_OK && !pending.empty()) {
            TakeLine(std::move(pending));
        }
        const vwcFilmRollInfo none;
        callback(context, &none, code == CURLE_OK && complete ? VWC_FILMROLL_COMPLETE : VWC_FILMROLL_ENDED);
    }
    std::lock_guard lock(mutex);
    // Set on failure as well, so that Subscribe wakes at once instead of waiting out its limit.
    done = true;
    changed.notify_all();
}

VwcFilmRoll::VwcFilmRoll() : roll_(std::make_unique<Roll>()) {}

VwcFilmRoll::~VwcFilmRoll() {
    // The thread uses the Roll by reference, so it must be joined before roll_ is freed.
    Unsubscribe();
}

int32_t VwcFilmRoll::SetPasswordInfo(const VwcPasswordSetting& passwords) {
    std::lock_guard lock(roll_->mutex);
    if (roll_->subscribed) {
        return VWC_E_STATE;
    }
    roll_->passwords = passwords;
    return VWC_OK;
}

int32_t VwcFilmRoll::SetIndexFileURL(const char16_t* url) {
    std::lock_guard lock(roll_->mutex);
    if (roll_->subscribed) {
        return url == nullptr ? VWC_E_ARGUMENT : VWC_E_STATE;
    }
    return VwcTakeAddress(url, roll_->url);
}

int32_t VwcFilmRoll::Subscribe(VwcFilmRollCallback callback, void* context) {
    // Comes before the argument check, so a null callback also ends the earlier subscription.
    // Assigning to a thread that is still joinable would terminate the process.
    Unsubscribe();
    if (callback == nullptr) {
        return VWC_E_ARGUMENT;
    }
    VwcInitialiseCurl();
    Roll& roll = *roll_;
    std::unique_lock lock(roll.mutex);
    if (roll.url.empty()) {
        return VWC_E_STATE;
    }
    roll.subscribed = true;
    // The state of the last run is reset before the thread starts; otherwise an old `answered` or
    // `done` would satisfy the wait at once.
    roll.stop = roll.answered = roll.done = roll.complete = false;
    roll.httpStatus = 0;
    roll.pending.clear();
    roll.callback = callback;
    roll.context = context;
    roll.thread = std::thread([&roll] { roll.Receive(); });
    // The wait releases the mutex, which the thread's callbacks need to record the answer. Entries
    // may reach the callback before Subscribe returns.
    const bool answered =
        roll.changed.wait_for(lock, kRollAnswerLimit, [&] { return roll.answered || roll.done; });
    const long status = roll.httpStatus;
    if (answered && roll.answered && status == kRollHttpOk) {
        return VWC_OK;
    }
    lock.unlock();
    Unsubscribe();
    // A status of 0 means no status line was read. A chain that stops at a redirect, say 302,
    // gives VWC_E_HTTP.
    return !answered || status == 0 ? VWC_E_TRANSFER : status == kRollHttpBusy ? VWC_E_ROLL_BUSY : VWC_E_HTTP;
}

void VwcFilmRoll::Unsubscribe() {
    Roll& roll = *roll_;
    {
        std::lock_guard lock(roll.mutex);
        roll.stop = true;
    }
    // Joined without the mutex, which the thread needs to finish. A thread never started or
    // already joined is skipped, so repeated calls do no harm.
    if (roll.thread.joinable()) {
        roll.thread.join();
    }
    std::lock_guard lock(roll.mutex);
    // Cleared only here: a roll that ended by itself still counts as subscribed, and the setters
    // refuse until this runs.
    roll.subscribed = false;
}
