// Mp3WaveConversion: the platform's MP3-to-WAVE converter - decode, resample and WAVE write on a
// thread of its own, with a position, a total and end events.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Velmora {

class DvConvertFilterGraph;

class Mp3WaveConversion {
public:
    // Called on the conversion's thread with 5 (failed), 8 (finished) or 9 (stopped), once.
    using Callback = std::function<void(int32_t event)>;

    // Paths are UTF-8; the WAVE output has `samplingRate`, `channels` and `bitsPerSample`.
    Mp3WaveConversion(std::string source, std::string output, int32_t samplingRate, int32_t channels,
                      int32_t bitsPerSample, Callback callback);
    // Stops a running conversion and waits for it.
    ~Mp3WaveConversion();
    Mp3WaveConversion(const Mp3WaveConversion&) = delete;
    Mp3WaveConversion& operator=(const Mp3WaveConversion&) = delete;

    // Opens the source and the output and starts converting; false when either cannot be opened or
    // it was started before.
    bool Start();
    // Microseconds of the source converted so far, and its length (0 when unknown).
    int64_t GetPosition() const;
    int64_t GetTotal() const;
    // Asks the conversion to end; it then reports 9.
    void Stop();

private:
    void Watch();
    void Wake();

    std::unique_ptr<DvConvertFilterGraph> m_graph;
    Callback m_callback;
    std::thread m_watcher;
    std::atomic<bool> m_stop{false};
    bool m_started = false;
    // Wakes the watcher when the streaming ends or a stop is asked.
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_woken = false;
};

} // namespace Velmora
