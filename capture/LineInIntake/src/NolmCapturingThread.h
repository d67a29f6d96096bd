// One recording of the media-platform TV device on a thread of its own: the tuner prepared and tuned,
// the recording converter to the capture file, the preview in the caller's window, progress each
// second, and the end on time, on request or when the platform ends it. NolmCallback hears the
// platform's converter events for it.
#pragma once

#include "AnalogDeviceManagerObservable.h"
#include "CapturedFile.h"
#include "RecordingChapters.h"

#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"
#include "UiRuntime/Handles.h"
#include "os/Event.h"

#include <atomic>
#include <memory>
#include <string>

namespace Velmora {

// What the device and its recording thread share; the thread holds it for as long as it runs, so a
// device that gave up waiting for the thread cannot pull it from under it.
struct NolmRecordingBlock {
    Os::Event stop{Os::EventReset::Manual, false};
    // Not set while a recording thread exists.
    Os::Event done{Os::EventReset::Manual, true};
    CaptureFileHolder file;
    // Read from the recording's bookmark side file before the side files go.
    ChapterPointHolder chapters;
};

class NolmCapturingThread;

// The converter callback of a recording: counts references only (it lives in its thread).
class NolmCallback final : public INolmConverterCallback {
public:
    NolmCallback(AnalogDeviceManagerObservable& observable, NolmCapturingThread& thread)
        : observable_(observable), thread_(thread) {}

    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override { return ++count_; }
    uint32_t Release() override { return --count_; }
    HRESULT OnConverterEvent(void* reserved, int32_t event, int32_t flag, VARIANT value) override;

private:
    AnalogDeviceManagerObservable& observable_;
    NolmCapturingThread& thread_;
    std::atomic<uint32_t> count_{0};
};

struct NolmRecordingInputs {
    NolmRef<INolmManager> manager;
    std::u16string device;
    NolmRef<INolmMedia> parameters;
    HWND window;
    NolmRef<INolmMedia> input;
    int32_t minutes = 0;
};

class NolmCapturingThread {
public:
    NolmCapturingThread(NolmRecordingInputs inputs, AnalogDeviceManagerObservable& observable,
                        std::shared_ptr<NolmRecordingBlock> block);
    ~NolmCapturingThread();
    NolmCapturingThread(const NolmCapturingThread&) = delete;
    NolmCapturingThread& operator=(const NolmCapturingThread&) = delete;

    // Runs the recording on a new thread that deletes `thread` at its end; false when no thread could
    // be started (`thread` is then deleted here).
    static bool Start(std::unique_ptr<NolmCapturingThread> thread);

    // From the callback.
    void Abort();
    void StopByPlatform();
    void Relayout() { layout_ = true; }

private:
    void Run();
    // 0 once recording; else the status-2 code already reported.
    int32_t StartRecording();
    void StopRecording();
    bool PrepareTuner();
    // A source bag for the open device (11112 and 11110 as VT_INT).
    NolmRef<INolmMedia> Source() const;
    NolmRef<INolmMedia> Media() const;
    void StartPreview();
    void LayOutPreview();
    void EndPreview();
    NolmRect ClientRect() const;

    NolmRecordingInputs inputs_;
    AnalogDeviceManagerObservable& observable_;
    std::shared_ptr<NolmRecordingBlock> block_;
    NolmCallback callback_;
    NolmRef<INolmConverter> recorder_;
    NolmRef<INolmPlayer> player_;
    NolmRef<INolmOutput> output_;
    NolmRef<INolmConverter> tunerConverter_;
    NolmRef<INolmTvTuner> tuner_;
    NolmRef<INolmConverter> preview_;
    NolmRef<INolmPlayer> previewPlayer_;
    NolmRef<INolmVideoOutput> video_;
    NolmRef<INolmAudioOutput> audio_;
    NolmRect source_;
    NolmRect destination_;
    std::atomic<bool> layout_{true};
    std::atomic<bool> aborted_{false};
    std::atomic<bool> stoppedByPlatform_{false};
};

} // namespace Velmora
