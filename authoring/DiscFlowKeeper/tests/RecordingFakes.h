// Scripted camcorder and analog device managers for the capture sub-facades and the DVD-VR leaves. Each
// writes every operation done to it into a CallLog as one line ("camcorder capture type 5 4648000",
// "analog select 2", ...), answers as the test scripts it, and sends result records to its observers
// from a thread of its own, as the packages do.
#pragma once

#include "PackageFakes.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LStringArray.h"
#include "QelThread/QelObservable.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoTime.h"

#include <filesystem>
#include <map>
#include <thread>

namespace FlowTest {

// The path of `name` in the test's scratch folder.
inline LString ScratchPath(const std::string& name) {
    // Only builds a path in the system's temporary folder and creates nothing there. The same name
    // gives the same path in each test.
    return LString(
        Velmora::Os::Utf8ToUtf16((std::filesystem::temp_directory_path() / name).string()).c_str());
}
// A movie of the test: an empty file `name` in the scratch folder (NTSC when no video system is set).
inline LVideoSource ScratchMovie(const std::string& name) {
    // The video system is static state, so a choice the test made earlier is kept. If none was
    // made, NTSC stays set after this call.
    if (LVideoTime::GetVideoSystem() == VS_UNKNOWN) {
        LVideoTime::SetVideoSystem(VS_NTSC);
    }
    LVideoSource movie;
    movie.SetSourceFile(LFile(ScratchPath(name), 0));
    return movie;
}

// The camcorder device manager: the capability flags and what its starts answer are scripted;
// `throwOn` names an operation that throws IllegalStateException (no device).
struct ScriptedCamcorder : Stubs::StubILVideoDeviceManager {
    // Keeps a reference to the log, which must outlive this object because even Release writes to
    // it.
    explicit ScriptedCamcorder(CallLog& calls) : log(calls) {}
    void Release() override {
        log.Add("camcorder release");
        // The object deletes itself, so it must be made with new and not be used after Release.
        delete this;
    }
    // Answers false unless the test sets `initializes`. It doesn't change `ready`, which
    // IsDeviceInitialized reports on its own.
    bool InitializeDevice() override { return Answer("initialize", initializes); }
    int32_t TerminateDevice() override { return Answer("close", 0); }
    bool IsDeviceInitialized() override { return Answer("ready?", ready); }
    // Adding and removing observers is not logged and so can't be made to throw through `throwOn`.
    void AddObserver(QelObserver* observer) override { observers.addObserver(observer); }
    void RemoveObserver(QelObserver* observer) override { observers.removeObserver(observer); }
    bool SetPreviewWindow(HWND window) override {
        return Answer("preview window " + std::to_string(window.Value()), true);
    }
    bool SetPreviewVolume(uint32_t volume) override {
        return Answer("preview volume " + std::to_string(volume), true);
    }
    uint32_t GetCapabilities() override { return Answer("flags?", flags); }
    // The log words of these queries differ from the method names: this one logs "state?" and
    // GetTransportState logs "mode?". `throwOn` is matched against the log words. By default the
    // four queries answer 10 to 13, all different, so a mix-up of two answers shows.
    int32_t GetDeviceMode() override { return Answer("state?", deviceMode); }
    int32_t GetTransportState() override { return Answer("mode?", 11); }
    int32_t GetVideoSystem() override { return Answer("tape?", 12); }
    int32_t GetMediaState() override { return Answer("connection?", mediaState); }
    void GetTimecode(LString& text) override {
        // Runs before the assignment, so when it throws the caller's text stays as it was.
        Do("timecode");
        text = timecode;
    }
    void Play() override { Do("play"); }
    void Stop() override { Do("stop"); }
    void Pause() override { Do("pause"); }
    void FastForward() override { Do("fast forward"); }
    void Rewind() override { Do("rewind"); }
    void FrameForward() override { Do("frame forward"); }
    void FrameRewind() override { Do("frame rewind"); }
    bool SetCaptureFormat(int32_t format, int32_t rate) override {
        return Answer("capture format " + std::to_string(format) + " " + std::to_string(rate), true);
    }
    void SetCaptureFolder(const LFolder& folder) override { Do("capture folder " + Utf8(folder.GetPath())); }
    void SetCaptureOptions(uint32_t options) override { Do("capture options " + std::to_string(options)); }
    uint32_t GetCaptureOptions() override { return Answer("capture options?", 0u); }
    bool StartManualCapture() override { return Answer("start manual capture", starts); }
    bool StartAutoCapture() override { return Answer("start auto capture", starts); }
    // Logs "batch" with the number, while ContinueBatchCapture logs "batch?". A `throwOn` of
    // "batch" hits both, "batch?" only the second.
    bool StartBatchCapture(int32_t value) override { return Answer("batch " + std::to_string(value), true); }
    int32_t ContinueBatchCapture() override { return Answer("batch?", 0); }
    void StopCapture() override { Do("stop capture"); }
    // Answers `capturing`, not `starts`, so a test can let the scan fail while the captures start,
    // or the other way round.
    bool StartTapeScan() override { return Answer("scan", capturing); }
    void AbortTapeScan() override { Do("abort scan"); }
    int32_t GetScannedDuration() override { return Answer("scanned?", 0); }

    // The record is dereferenced here, so it must not be null.
    void Send(LCommandResult* record) { observers.Send(*record); }

    CallLog& log;
    uint32_t flags = 1;
    int32_t deviceMode = 10;
    int32_t mediaState = 13;
    LString timecode;
    bool initializes = false;
    bool ready = true;
    int32_t videoSystem = 1;
    bool starts = true;
    bool capturing = true;
    // The beginning of a log line without its "camcorder " prefix; while it is empty nothing
    // throws.
    std::string throwOn;
    Reporter observers;

private:
    // Logs first and throws second, so a failed operation still appears in the log.
    void Do(const std::string& what) {
        log.Add("camcorder " + what);
        // A prefix match: "stop" hits both "stop" and "stop capture", and "start" hits the manual
        // and the auto capture. An empty string is a prefix of everything, so without the second
        // condition each operation would throw by default.
        if (what.rfind(throwOn, 0) == 0 && !throwOn.empty()) {
            throw IllegalStateException("VideoDeviceManager");
        }
    }
    // Logs the operation and hands back the scripted value. The return type follows the argument,
    // and if the operation is set to throw no value is returned.
    template <class T> T Answer(const std::string& what, T value) {
        Do(what);
        return value;
    }
};

// The analog device manager: each operation's code is scripted by its log name.
struct ScriptedAnalog : Stubs::StubILAnalogDeviceManager {
    explicit ScriptedAnalog(CallLog& calls) : log(calls) {}
    void Release() override {
        log.Add("analog release");
        // As with the camcorder, the object must come from new and is gone after this call.
        delete this;
    }
    void AddObserver(QelObserver* observer) override { observers.addObserver(observer); }
    void RemoveObserver(QelObserver* observer) override { observers.removeObserver(observer); }
    int32_t OpenDevice() override { return Code("open"); }
    void CloseDevice() override { log.Add("analog close"); }
    bool IsDeviceReady() override {
        log.Add("analog ready?");
        return ready;
    }
    int32_t SetVideoWindow(HWND window) override {
        return Code("video window " + std::to_string(window.Value()));
    }
    // The output is filled before the code is looked up, so the caller gets a video system even
    // when the test scripts a failure code. The pointer must not be null.
    int32_t GetVideoSystem(int32_t* system) override {
        *system = videoSystem;
        return Code("video system");
    }
    int32_t CheckReservation(int32_t minutes) override {
        return Code("check reservation " + std::to_string(minutes));
    }
    int32_t GetInputNames(LStringArray& names) override {
        // Names are appended and the list isn't cleared first, so entries the caller already had
        // stay in front.
        for (const std::u16string& name : inputs) {
            names.AddString(name.c_str());
        }
        return Code("input names");
    }
    int32_t GetAvailableBitRates(std::vector<uint32_t>& bitRates) override {
        // Replaces the caller's list with one entry, the same video bit rate that
        // SetBitRatesForDuration hands out.
        bitRates = {videoBitRate};
        return Code("available bit rates");
    }
    int32_t SelectInput(int32_t index) override { return Code("select " + std::to_string(index)); }
    // The minutes and the capacity are only logged and don't affect the result: with the defaults
    // it is 6000000 for video and 256000 for audio whatever is asked.
    int32_t SetBitRatesForDuration(LMovieBitRates& rates, int32_t minutes, uint64_t capacity) override {
        rates.SetVideoBitRate(videoBitRate);
        rates.SetAudioBitRate(audioBitRate);
        return Code("bit rates " + std::to_string(minutes) + " " + std::to_string(capacity));
    }
    // Leaves the caller's rates untouched; only the requested system bit rate is logged.
    int32_t SetBitRatesForBitRate(LMovieBitRates&, uint32_t systemBitRate) override {
        return Code("bit rates at " + std::to_string(systemBitRate));
    }
    int32_t StartRecording(int32_t minutes) override { return Code("record " + std::to_string(minutes)); }
    int32_t StopRecording() override { return Code("stop recording"); }
    void StopReservationWatch() override { log.Add("analog stop reservation watch"); }
    int32_t GetCapturedVideoSource(LVideoSource& source) override {
        // Goes through ScratchMovie, so it also sets NTSC when no video system is set yet.
        source = ScratchMovie("analog.mpg");
        return Code("captured source");
    }
    void ForgetCapturedFile() override { log.Add("analog forget captured file"); }
    // Always false and not logged, even after StartRecording; a test can't script it.
    bool IsRecording() override { return false; }
    int32_t GetDeviceKind() override { return Code("kind?"); }

    CallLog& log;
    bool ready = true;
    int32_t videoSystem = 1;
    std::vector<std::u16string> inputs;
    uint32_t videoBitRate = 6000000;
    uint32_t audioBitRate = 256000;
    // The code each operation answers, by the start of its log name; 0 when none is given.
    std::map<std::string, int32_t> codes;
    Reporter observers;

private:
    // Operations that log directly, such as CloseDevice and IsDeviceReady, don't pass through
    // here, so an entry in `codes` has no effect on them.
    int32_t Code(const std::string& what) {
        log.Add("analog " + what);
        // The map is walked in sorted order and the first matching prefix wins, so a shorter name
        // beats a longer one. With "bit rates" set to 1 and "bit rates at" set to 2, the operation
        // "bit rates at 8000000" answers 1. Likewise "select 1" also matches "select 10".
        for (const auto& [name, code] : codes) {
            if (what.rfind(name, 0) == 0) {
                return code;
            }
        }
        return 0;
    }
};

} // namespace FlowTest
