// What the plug-in's tests share: a held COM reference, a message pump that waits for a condition,
// the track numbers of a capture file's AUX-V records, and ASCII text as wide text.
#pragma once

#include "UiRuntime/Messages.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::HdvCamPlug {

inline constexpr auto kLongWait = std::chrono::seconds(10);

template <class T> struct Held {
    T* p = nullptr;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { Reset(); }
    void Reset() {
        if (p != nullptr) {
            std::exchange(p, nullptr)->Release();
        }
    }
    void** Out() { return reinterpret_cast<void**>(&p); }
    T* operator->() const { return p; }
};

// Serves this thread's messages until `done` answers true; false after the long wait.
template <class Done> bool PumpUntil(Done done) {
    const auto until = std::chrono::steady_clock::now() + kLongWait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg{};
        while (PeekMessageW(&msg, HWND{}, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }
    return true;
}

// The absolute track numbers of the first and the last HDV AUX-V record (PID 0x811) of the transport
// stream file at `path`; -1 when it holds none.
inline std::pair<int64_t, int64_t> AuxVideoTracks(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    std::pair<int64_t, int64_t> tracks{-1, -1};
    for (size_t at = 0; at + 188 <= bytes.size(); at += 188) {
        const uint8_t* k = bytes.data() + at;
        const size_t payload = (k[3] & 0x20) != 0 ? 5 + size_t{k[4]} : 4;
        if (((k[1] & 0x1F) << 8 | k[2]) != 0x811 || (k[1] & 0x40) == 0 || (k[3] & 0x10) == 0 ||
            payload + 6 + 5 > 188) {
            continue;
        }
        const uint8_t* record = k + payload + 6; // behind the PES header of private stream 2
        const int64_t track = int64_t{record[2]} | int64_t{record[3]} << 8 | int64_t{record[4] & 0x7F} << 16;
        tracks.first = tracks.first < 0 ? track : tracks.first;
        tracks.second = track;
    }
    return tracks;
}

inline std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

} // namespace Velmora::HdvCamPlug
