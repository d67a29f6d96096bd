// The requests the library makes of media servers: HTTP on libcurl, with bounds on time and size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace NetDevHub {

enum class HttpMethod { Get, Post };

// Asks `url` (http only: no other scheme, no redirect, no proxy) and stores the body of a 200 answer.
// VC_OK, or VC_E_TRANSFER when the server cannot be reached within 2 seconds, does not answer within
// 10, answers another status, sends more than 1 MiB, or `cancelled` (when given, asked while the
// transfer runs) answers true. Blocks the calling thread; any thread.
int32_t HttpRequest(const std::string& url, HttpMethod method, const std::function<bool()>& cancelled,
                    std::string& body);
// The same with these header lines ("Name: value") sent along.
int32_t HttpRequest(const std::string& url, HttpMethod method, const std::function<bool()>& cancelled,
                    std::string& body, const std::vector<std::string>& headers);

// `text` as one percent-encoded path segment or query value (UTF-8; only A-Z a-z 0-9 - . _ ~ stay).
std::string EscapeUrlPart(std::u16string_view text);

} // namespace NetDevHub
