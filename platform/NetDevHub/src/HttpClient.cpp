// HTTP requests on libcurl.
#include "HttpClient.h"

#include "NetDevHub/VcStatus.h"

#include "os/Text.h"

#include <curl/curl.h>

#include <mutex>

namespace NetDevHub {
namespace {

// Turns one request into one blocking libcurl transfer and reduces its outcome to VC_OK with a
// body or VC_E_TRANSFER without one. HttpRequest sets up an easy handle, Perform drives it on a
// multi handle and asks the caller's cancel check between waits, and Collect gathers the answer
// into the caller's string up to the size bound. Requests share no state here but libcurl's global
// initialisation, so threads can run them side by side.
constexpr long kConnectLimitMs = 2000;
constexpr long kTransferLimitMs = 10000;
constexpr size_t kLargestAnswerBytes = 1u << 20;
// How often a transfer waiting for its server looks whether it was cancelled.
constexpr int kCancelLookMs = 50;

struct Transfer {
    std::string* body;
    bool tooLarge = false;
};

size_t Collect(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    // An answer of exactly 1,048,576 bytes still passes; one byte more is refused before it is
    // stored. libcurl takes a count other than the one it offered as a write error.
    if (transfer->body->size() + bytes > kLargestAnswerBytes) {
        transfer->tooLarge = true;
        return 0; // ends the transfer
    }
    transfer->body->append(data, bytes);
    return bytes;
}

// Runs the transfer on a multi handle of its own, so that a cancel ends it while it waits: the easy
// interface looks at its callbacks only when the server sends something.
CURLcode Perform(CURL* curl, const std::function<bool()>& cancelled) {
    CURLM* multi = curl_multi_init();
    if (multi == nullptr || curl_multi_add_handle(multi, curl) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }
    // The result when the cancel check breaks the loop; a finished transfer replaces it with its
    // own code.
    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    for (int running = 1;;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_RECV_ERROR;
            break;
        }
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
        if (cancelled && cancelled()) {
            break;
        }
        curl_multi_poll(multi, nullptr, 0, kCancelLookMs, nullptr);
    }
    // The easy handle must leave the multi handle before that is cleaned up, and it stays alive:
    // HttpRequest still reads the HTTP status from it.
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return code;
}

// Two first requests at once must not both initialise libcurl; the second waits here until the
// first has done it.
void InitialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

int32_t HttpRequest(const std::string& url, HttpMethod method, const std::function<bool()>& cancelled,
                    std::string& body) {
    return HttpRequest(url, method, cancelled, body, {});
}

int32_t HttpRequest(const std::string& url, HttpMethod method, const std::function<bool()>& cancelled,
                    std::string& body, const std::vector<std::string>& headers) {
    InitialiseOnce();
    body.clear();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        return VC_E_TRANSFER;
    }
    Transfer transfer{&body};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    // Keeps libcurl from using signals for its time limits, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectLimitMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kTransferLimitMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    if (method == HttpMethod::Post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
    }
    curl_slist* lines = nullptr;
    for (const std::string& header : headers) {
        lines = curl_slist_append(lines, header.c_str());
    }
    if (lines != nullptr) {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lines);
    }
    const CURLcode code = Perform(curl, cancelled);
    long httpStatus = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpStatus);
    curl_easy_cleanup(curl);
    curl_slist_free_all(lines);
    // A 404 or a redirect is a finished transfer for libcurl, so the status is checked apart. body
    // is emptied because part of an answer may be in it already.
    if (code != CURLE_OK || transfer.tooLarge || httpStatus != 200) {
        body.clear();
        return VC_E_TRANSFER;
    }
    return VC_OK;
}

std::string EscapeUrlPart(std::u16string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    // Works on UTF-8 bytes, unsigned so that the shift gives an index from 0 to 15: u"a/é" becomes
    // "a%2F%C3%A9".
    for (unsigned char unit : Velmora::Os::Utf16ToUtf8(text)) {
        const bool plain = (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z') ||
                           (unit >= '0' && unit <= '9') || unit == '-' || unit == '.' || unit == '_' ||
                           unit == '~';
        if (plain) {
            escaped += static_cast<char>(unit);
        } else {
            escaped += '%';
            escaped += kHex[unit >> 4];
            escaped += kHex[unit & 0x0F];
        }
    }
    return escaped;
}

} // namespace NetDevHub
