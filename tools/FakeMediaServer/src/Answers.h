// What the fake media server answers to each request of the device library.
#pragma once

#include "Scenario.h"

#include <string>

namespace FakeMediaServer {

struct Answer {
    int httpStatus = 200;
    std::string body;
    int delayMs = 0; // how long the server waits before it answers
    // Answers the server plays out itself: a child's live stream, or the live-stream notices from
    // number `noticesAfter` on (-1: none, only the number the next one will have).
    enum class Kind { Plain, Stream, Notices } kind = Kind::Plain;
    const Child* streamOf = nullptr;
    long noticesAfter = -1;
};

// The answer to `method` `target` (the request line's path and query) under `scenario`, whose stream
// addresses name `port`; `password` is the request's "X-Velmora-Password" header ("ID PASSWORD").
Answer AnswerRequest(const Scenario& scenario, const std::string& method, const std::string& target, int port,
                     const std::string& password = "");

} // namespace FakeMediaServer
