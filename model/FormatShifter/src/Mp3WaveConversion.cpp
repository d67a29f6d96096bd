// Mp3WaveConversion: the MP3 pipeline of the conversion graphs with its WAVE format set, watched.
#include "Mp3WaveConversion.h"
#include "DvConvertFilterGraph.h"

#include <chrono>
#include <utility>

namespace Velmora {

namespace {
constexpr int32_t kMp3Kind = 7;
constexpr int32_t kWaveCode = 3;
constexpr auto kPoll = std::chrono::milliseconds(100);
} // namespace

Mp3WaveConversion::Mp3WaveConversion(std::string source, std::string output, int32_t samplingRate,
                                     int32_t channels, int32_t bitsPerSample, Callback callback)
    : m_graph(std::make_unique<DvConvertFilterGraph>(std::move(source), kMp3Kind, std::string(), 0,
                                                     std::move(output), kWaveCode)),
      m_callback(std::move(callback)) {
    m_graph->SetWaveFormat(samplingRate, channels, bitsPerSample);
    m_graph->SetEndHandler([this] { Wake(); });
}

void Mp3WaveConversion::Wake() {
    {
        std::lock_guard lock(m_wakeLock);
        m_woken = true;
    }
    m_wake.notify_all();
}

Mp3WaveConversion::~Mp3WaveConversion() {
    Stop();
    if (m_watcher.joinable()) m_watcher.join();
    m_graph->Stop(); // its streaming thread wakes this object: it ends before the members go
}

bool Mp3WaveConversion::Start() {
    if (m_started) return false;
    m_started = true;
    if (!m_graph->Build() || !m_graph->Run()) return false;
    m_watcher = std::thread([this] { Watch(); });
    return true;
}

void Mp3WaveConversion::Watch() {
    int32_t event = 0;
    for (;;) {
        if (m_stop.load()) {
            m_graph->Stop();
            event = 9;
            break;
        }
        const int32_t state = m_graph->WaitForState(1);
        if (m_graph->IsComplete()) {
            m_graph->Stop();
            event = 8;
            break;
        }
        if (state == DvConvertFilterGraph::STATE_FAILED) {
            event = 5;
            break;
        }
        // The end of the streaming and a stop wake the watcher; the poll is a fallback only.
        std::unique_lock lock(m_wakeLock);
        m_wake.wait_for(lock, kPoll, [this] { return m_woken; });
        m_woken = false;
    }
    if (m_callback) m_callback(event);
}

int64_t Mp3WaveConversion::GetPosition() const { return m_graph->GetPosition(); }

int64_t Mp3WaveConversion::GetTotal() const { return m_graph->GetDuration(); }

void Mp3WaveConversion::Stop() {
    m_stop.store(true);
    Wake();
}

} // namespace Velmora
