// Stage objects for the generator manager's tests: each records its calls and runs what the test
// scripted for it, on the conversion thread.
#pragma once

#include "AssetItemConversionList.h"
#include "AudioTimelineResults.h"
#include "ConvertNotifier.h"
#include "ConvertStages.h"
#include "ConvertedEvent.h"

#include "AsLayoutBuilder/LGenerationResult.h"
#include "QelThread/QelObserver.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace LayoutTest {

// What the fake stages did and what they are to do. Set the scripts before a run starts.
struct StageScript {
    // The name is recorded under the lock, but the scripted action runs after it is released. An
    // action may therefore call Call or Calls itself, or block for long, without a deadlock on the
    // non-recursive mutex.
    void Call(const std::string& name) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            calls.push_back(name);
        }
        // The map is read without the lock, which holds only while nobody changes it during a run.
        // A name without a script is just recorded.
        auto found = during.find(name);
        if (found != during.end()) {
            found->second();
        }
    }
    // Returns a copy, so the test can walk through it while the conversion thread goes on
    // appending.
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    // Blocks the calling stage until the run's abort event is set.
    void WaitForAbort() const {
        // There is no upper bound: a script that waits here needs a run that does get aborted. The
        // event pointer is null until the factory from FakeStages has been called.
        while (!abortEvent->Wait(10)) {
        }
    }

    std::mutex mutex;
    std::vector<std::string> calls;
    // Keys must match the recorded names exactly, such as "bgm", "menus" or "project burning"; a
    // key that matches none is silently ignored.
    std::map<std::string, std::function<void()>> during;
    bool copyOriginals = false;
    // The bitrate of the latest contents estimate, whichever of the three kinds it was. It is
    // written without the mutex, so read it once the estimates are done.
    int lastBitrate = 0;
    // This pointer and the next are borrowed from the context of the latest factory call and are
    // not owned here.
    Velmora::ConvertNotifier* notifier = nullptr;
    Velmora::ConvertedEvent* abortEvent = nullptr;
};

// Estimates: music 1 (2 for quick preview), audio timelines 20 (10 audio only), contents 300 for
// burning, 400 fit-to-disc, 30 quick, menus 4000, project 50000.
class FakeMediaStage : public Velmora::IBackgroundMusicStage,
                       public Velmora::IAudioTimelineStage,
                       public Velmora::IContentsStage {
public:
    explicit FakeMediaStage(StageScript& script) : m_script(script) {}
    // The estimates without an argument answer for the music stage, those with a bitrate for the
    // contents stage, so one class can implement both interfaces.
    unsigned long EstimateForBurning() override { return 1; }
    unsigned long EstimateForQuickPreview() override { return 2; }
    unsigned long EstimateFull() override { return 20; }
    unsigned long EstimateAudioOnly() override { return 10; }
    unsigned long EstimateForBurning(int bitrate) override { return remember(bitrate, 300); }
    unsigned long EstimateForSnugfitBurning(int bitrate) override { return remember(bitrate, 400); }
    unsigned long EstimateForQuickPreview(int bitrate) override { return remember(bitrate, 30); }
    // Music and contents share this override; m_name tells them apart in the record.
    void StartConvert(const Velmora::StageTimeEstimate&, Velmora::EstimateTimeSession*) override {
        m_script.Call(m_name);
    }
    void StartEarly(bool audioTimeline, const Velmora::StageTimeEstimate&,
                    Velmora::EstimateTimeSession*) override {
        // Early starts have names of their own, so a test can script or check them apart from the
        // regular start below.
        m_script.Call(audioTimeline ? "audio timeline early" : "audio only early");
    }
    void StopEarly() override { m_script.Call("audio stopped early"); }
    void StartConvert(bool audioTimeline, const Velmora::StageTimeEstimate&, Velmora::EstimateTimeSession*) override {
        m_script.Call(audioTimeline ? "audio timeline" : "audio only");
    }
    // Not recorded, unlike the aborts of the menu and project stages, so it leaves no trace in the
    // calls.
    void Abort() override {}
    // The list belongs to the stage and nothing here fills it; the pointer is good only while the
    // stage lives.
    Velmora::AssetItemConversionList* GetConversionList() override { return &m_list; }
    const Velmora::AudioTimelineResults* GetResults() override { return &m_results; }

    // Set by FakeStages for music and contents only; the audio timeline stage records fixed names
    // instead.
    std::string m_name;

private:
    // The bitrate is only noted and does not change the estimate: 300 stays 300 at any rate.
    unsigned long remember(int bitrate, unsigned long seconds) {
        m_script.lastBitrate = bitrate;
        return seconds;
    }
    StageScript& m_script;
    Velmora::AssetItemConversionList m_list;
    Velmora::AudioTimelineResults m_results;
};

class FakeStillsStage : public Velmora::IOriginalStillsStage {
public:
    explicit FakeStillsStage(StageScript& script) : m_script(script) {}
    bool WillCopyOriginalStills() override { return m_script.copyOriginals; }
    void CopyOriginalStills(const Velmora::StageTimeEstimate&) override { m_script.Call("stills"); }

private:
    StageScript& m_script;
};

class FakeTransitionStage : public Velmora::ITransitionStage {
public:
    explicit FakeTransitionStage(StageScript& script) : m_script(script) {}
    unsigned long Estimate() override { return 4000; }
    void StartConvert(const Velmora::StageTimeEstimate&) override { m_script.Call("menus"); }
    // Goes through Call like a start does, so a test can also script what happens during the
    // abort.
    void Abort() override { m_script.Call("abort menus"); }

private:
    StageScript& m_script;
};

class FakeProjectStage : public Velmora::IProjectStage {
public:
    explicit FakeProjectStage(StageScript& script) : m_script(script) {}
    unsigned long Estimate(bool) override { return 50000; }
    // Records which kind of project was asked for and leaves the project itself untouched.
    void GenerateAsProject(bool forBurning, const Velmora::StageTimeEstimate&, Velmora::AssetItemConversionList*,
                           const Velmora::AudioTimelineResults*, Velmora::AssetItemConversionList*,
                           LAsProject&) override {
        m_script.Call(forBurning ? "project burning" : "project");
    }
    void Abort() override { m_script.Call("abort project"); }

private:
    StageScript& m_script;
};

class FakeLogRun : public Velmora::IEstimateLogRun {
public:
    // The object's lifetime is what gets recorded: calls listed between "log opened" and "log
    // written" were made while the log run existed.
    explicit FakeLogRun(StageScript& script) : m_script(script) { m_script.Call("log opened"); }
    ~FakeLogRun() override { m_script.Call("log written"); }
    Velmora::EstimateTimeSession* GetSession() override { return nullptr; }

private:
    StageScript& m_script;
};

// The factory a conversion manager makes its stages with.
inline Velmora::ConvertStageFactory FakeStages(StageScript& script) {
    // The script is captured by reference, here and in every stage made, so it must outlive them
    // all.
    return [&script](const Velmora::ConvertStageContext& context) {
        script.notifier = &context.notifier;
        script.abortEvent = &context.abortEvent;
        Velmora::ConvertStages stages;
        // Held by its concrete type until the name is set, then moved into the stage set.
        auto music = std::make_unique<FakeMediaStage>(script);
        music->m_name = "bgm";
        auto contents = std::make_unique<FakeMediaStage>(script);
        contents->m_name = "contents";
        stages.music = std::move(music);
        stages.audioTimeline = std::make_unique<FakeMediaStage>(script);
        stages.contents = std::move(contents);
        stages.stills = std::make_unique<FakeStillsStage>(script);
        stages.transitions = std::make_unique<FakeTransitionStage>(script);
        stages.project = std::make_unique<FakeProjectStage>(script);
        // The log run is made when this is called, not together with the stages, so "log opened"
        // marks that later moment.
        stages.openEstimateLog = [&script] { return std::make_unique<FakeLogRun>(script); };
        return stages;
    };
}

// Keeps a copy of every result and lets the test wait for a final one.
class ResultRecorder : public QelObserver {
public:
    // The record is cast unchecked, so attach this only to a subject that sends LGenerationResult.
    void update(QelObservable&, void* record) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(*static_cast<Velmora::LGenerationResult*>(record));
        m_changed.notify_all();
    }
    // Also restarts the count for WaitForFinals, which looks only at the results still held.
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.clear();
    }
    std::vector<Velmora::LGenerationResult> Results() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_results;
    }
    // Waits until `count` final results (completed, aborted, failed) were sent; false after `seconds`.
    bool WaitForFinals(size_t count = 1, int seconds = 20) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested before the first wait, so finals that came earlier count too:
        // with one already held, a count of 2 waits for just one more.
        return m_changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return finals() >= count; });
    }
    std::vector<Velmora::LGenerationResult> Finals() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Velmora::LGenerationResult> out;
        for (const auto& result : m_results) {
            // Relies on the order of the result codes: final ones lie at or above COMPLETED.
            if (result.GetResult() >= Velmora::COMMAND_RESULT_COMPLETED) {
                out.push_back(result);
            }
        }
        return out;
    }

private:
    // The caller must hold m_mutex. Taking it here would deadlock, as the wait condition runs with
    // it locked.
    size_t finals() const {
        size_t count = 0;
        for (const auto& result : m_results) {
            count += result.GetResult() >= Velmora::COMMAND_RESULT_COMPLETED ? 1 : 0;
        }
        return count;
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Velmora::LGenerationResult> m_results;
};

} // namespace LayoutTest
