// What the live recorder's command connections and the library's result window share: the
// notification message, its codes, and the settings of the connection.
#pragma once

#include "UiRuntime/Handles.h"
#include "os/Win32Types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Velmora::ExLive {

// Notification codes (the low 24 bits of wParam; the channel index is in the top 8 bits).
enum Code : int {
    kOpened = 1,
    kReserveList = 5,
    kIntervalCheck = 6,
    kRecSpecMissing = 11,
    kInputMissing = 12,
    kInputSelected = 13,
    kLiveStarted = 14,
    kLiveStopped = 15,
    kEncodeEnded = 16,
    kProgress = 17,
};

// "HBSoketSequenceStateChangePost", registered on first use.
UINT NotificationMessage();
// Posts `code` and `result` from channel `channel` to `window` (nothing when it is null).
void PostNotification(HWND window, int channel, int code, int result);

// The settings key "Velmora\HbExLive".
struct Settings {
    std::string host = "localhost";
    uint16_t port = 3862;
    std::string access; // the recorder's access string: never logged
    uint32_t openTimeoutMs = 30000;

    // The stored values, each missing or unusable one left at its default.
    static Settings Load();
};

// The 64-bit token of "Initialize P=%08x%08x" from the client's IPv4 address (host byte order; 0 for
// an IPv6 connection) and the first eight characters of the access string. The recorder service
// decides what it accepts; this is the one place the rule lives.
uint64_t InitializeToken(uint32_t clientAddress, std::string_view access);

} // namespace Velmora::ExLive
