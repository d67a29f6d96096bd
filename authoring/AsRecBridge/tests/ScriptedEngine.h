// A scripted authoring engine for the bridge's tests: every call is recorded by name, answers come
// from per-function queues (0 when empty), and the records the bridge sends are kept.
#pragma once

#include "AsVREngine.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace Scripted {

struct Script {
    std::vector<std::string> calls;
    std::map<std::string, std::deque<AS_Error>> answers;

    // What the engine reports.
    uint32_t deviceCount = 2;
    int32_t driveState = 4, mediaState = 3, tv = 1, charset = 17;
    uint32_t programCount = 1, cellCount = 1;
    std::vector<int64_t> cellTicks{90000};
    uint16_t textDataSize = 0;
    std::string textData; // copied into the caller's buffer, at most the size asked
    std::u16string errorMessage = u"scripted failure";

    // What the bridge sent.
    AS_DashVRVideo video{};
    std::vector<AS_DashVRAudio> audio;
    bool audioArrayGiven = false;
    int32_t streamOverride = 0, closeFlag = 0, createTv = 0, eject = -1;
    std::u16string volumeName, applicationName, logFile;
    AS_DashVRText text{};
    std::string sentTextData;
    AS_DashVRDate date{};
    AS_DashVRTime position{};
};

// Puts the scripted engine in place with a fresh script; Remove gives the real engine back.
Script& Install();
void Remove();
Script& Current();
// How often `name` was called.
size_t CountOf(const std::string& name);

} // namespace Scripted

// The suite's log (RLQLOG.txt) as UTF-8; empty before anything was logged.
std::string SuiteLog();
