// What the tours share: the format of a registered movie, the video system it chooses for the disc,
// and the progress line of their steps with the summary of where the time went.
#pragma once

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "Utility/LVideoFormat.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace TourSupport {

// The analysed format of a movie item; null when the item is empty or not a movie.
inline const Velmora::LVideoFormat* VideoOf(const std::shared_ptr<Velmora::ILAssetItem>& item) {
    std::shared_ptr<Velmora::ILAssetItemInfo> source = item ? item->GetSourceInfo() : nullptr;
    return source ? dynamic_cast<const Velmora::LVideoFormat*>(source->GetFormat()) : nullptr;
}

// A movie of the PAL system, or one whose system is unknown but whose rate is 25 or 50 a second.
inline bool IsPalMovie(const Velmora::LVideoFormat& format) {
    const uint32_t rate = format.frameRate;
    return format.videoSystem == Velmora::VS_PAL ||
           (format.videoSystem != Velmora::VS_NTSC &&
            ((rate >= 2475 && rate <= 2525) || (rate >= 4950 && rate <= 5050)));
}

// One line on standard output per step of a tour, rewritten while the step goes on with its name, its
// per cent (when the step tells it) and its seconds so far: at every change and at least once a second.
// A new step ends the line of the one before; Finish ends the last and prints where the time went:
// every step that ran with its real time (a step that came back counts once, with its times added),
// and the whole. Any thread; one line at a time per process.
class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;

    ProgressLine() : m_started(Clock::now()), m_ticker([this] { Tick(); }) {}
    ~ProgressLine() {
        {
            const std::lock_guard<std::mutex> hold(m_mutex);
            m_stopping = true;
            EndStep();
        }
        m_wake.notify_all();
        m_ticker.join();
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // The step `step` at `percent` (-1: not known).
    void Show(const std::string& step, int percent) {
        const std::lock_guard<std::mutex> hold(m_mutex);
        if (step != m_step) {
            EndStep();
            m_step = step;
            m_stepStarted = Clock::now();
            m_percent = -1;
        }
        if (percent != m_percent) {
            m_percent = percent;
            Print();
        }
    }

    // Ends the last step's line and prints `text` on a line of its own; the time after it counts for
    // the next step.
    void Note(const std::string& text) {
        const std::lock_guard<std::mutex> hold(m_mutex);
        EndStep();
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    }

    // Ends the last step's line and prints the summary, with `extra` as its last line when given.
    void Finish(const std::string& extra = "") {
        const std::lock_guard<std::mutex> hold(m_mutex);
        EndStep();
        std::string summary = "where the time went:";
        for (const auto& [step, seconds] : m_times) {
            summary += "\n  " + step + ": " + Seconds(seconds);
        }
        summary += "\n  whole run: " + Seconds(Since(m_started));
        if (!extra.empty()) {
            summary += "\n" + extra;
        }
        std::printf("%s\n", summary.c_str());
        std::fflush(stdout);
    }

private:
    static double Since(Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    static std::string Seconds(double seconds) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f s", seconds);
        return text;
    }
    // Under the lock. A step's first print starts its line with its name (as a line of its own would);
    // the later ones go back to the line's start.
    void Print() {
        std::string line = m_step;
        if (m_percent >= 0) {
            line += "  " + std::to_string(m_percent) + " %";
        }
        line += "  (" + std::to_string(static_cast<long long>(Since(m_stepStarted))) + " s)";
        const size_t width = line.size();
        line.append(m_width > width ? m_width - width : 0, ' ');
        if (m_width > 0) {
            line.insert(0, "\r");
        }
        m_width = width;
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
    // Under the lock: the step's line ends and its time is kept.
    void EndStep() {
        if (m_step.empty()) {
            return;
        }
        Print();
        std::fputs("\n", stdout);
        std::fflush(stdout);
        const double seconds = Since(m_stepStarted);
        auto kept = std::find_if(m_times.begin(), m_times.end(),
                                 [this](const auto& time) { return time.first == m_step; });
        if (kept != m_times.end()) {
            kept->second += seconds;
        } else {
            m_times.emplace_back(m_step, seconds);
        }
        m_step.clear();
        m_width = 0;
    }
    void Tick() {
        std::unique_lock<std::mutex> hold(m_mutex);
        while (!m_stopping) {
            m_wake.wait_for(hold, std::chrono::seconds(1));
            if (!m_stopping && !m_step.empty()) {
                Print();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    const Clock::time_point m_started;
    std::string m_step;
    Clock::time_point m_stepStarted;
    int m_percent = -1;
    size_t m_width = 0;
    bool m_stopping = false;
    std::vector<std::pair<std::string, double>> m_times;
    std::thread m_ticker; // last: it starts once the rest is made
};

} // namespace TourSupport
