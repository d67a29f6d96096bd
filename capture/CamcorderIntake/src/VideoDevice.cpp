// The opened camcorder: construction on a moniker, the transport commands through the current state,
// the capture settings, the preview, and the publishing of results; the three kinds.
#include "VideoDevice.h"

#include "CamcorderIntakeResult.h"
#include "CaptureControllers.h"
#include "CaptureFiles.h"
#include "MessageReceivers.h"
#include "VideoDeviceObservable.h"
#include "VideoDeviceParts.h"
#include "VideoDeviceStates.h"
#include "TapeScan.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "Utility/LCamcorderIntakeSetting.h"
#include "Utility/LVideoIndexInfo.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoTime.h"

#include <string>
#include <utility>

namespace Velmora {

namespace {

// The Global prefix puts the name in the namespace that all Windows sessions share, so a process
// in another session can see the mutex too.
constexpr char16_t kClockMutexName[] = u"Global\\DisableKovoNlChronix";

// Ties one kind's four part classes together at compile time, so that the VideoDevice constructor
// can build any kind without knowing which. The parts take the bound device by reference, which is
// why they can be made only after the bind.
template <class Holder, class Preview, class Receive, class Scan>
class KindCreator final : public VideoDevice::innerObjectCreator {
public:
    std::unique_ptr<VideoDeviceStateHolder> CreateStateHolder() const override {
        return std::make_unique<Holder>();
    }
    std::unique_ptr<VideoDevicePreview> CreatePreview(IBasicDevice& device) const override {
        return std::make_unique<Preview>(device);
    }
    std::unique_ptr<VideoDeviceReceive> CreateReceive(IBasicDevice& device) const override {
        return std::make_unique<Receive>(device);
    }
    std::unique_ptr<VideoDeviceTapeScan> CreateTapeScan(IBasicDevice& device) const override {
        return std::make_unique<Scan>(device);
    }
};

// The kinds' creators: which state table, preview and receive each kind has.
const KindCreator<DvVideoDeviceStateHolder, DvVideoDevicePreview, DvVideoDeviceReceive, DvVideoDeviceTapeScan>
    dvInnerObjectCreator;
const KindCreator<MmvVideoDeviceStateHolder, MmvVideoDevicePreview, MmvVideoDeviceReceive,
                  MmvVideoDeviceTapeScan>
    mmvInnerObjectCreator;
// HDV shares the state table and the tape scan with DV; only its preview and receive differ.
const KindCreator<DvVideoDeviceStateHolder, HdvVideoDevicePreview, HdvVideoDeviceReceive,
                  DvVideoDeviceTapeScan>
    hdvInnerObjectCreator;

} // namespace

VideoDevice::VideoDevice(IMoniker& moniker, const innerObjectCreator& creator,
                         VideoDeviceObservable& observable)
    : m_observable(observable) {
    m_stateHolder = creator.CreateStateHolder();
    m_recordings.Reset(1);
    bool existed = false;
    // Taken before the bind, so that it is already in place when the camcorder is opened.
    m_clockMutex.Create(kClockMutexName, true, existed);
    try {
        if (FAILED(moniker.BindToObject(nullptr, nullptr, IID_IBasicDevice,
                                        reinterpret_cast<void**>(&m_device))) ||
            m_device == nullptr) {
            // Release tests this pointer, so after a failed bind it has to be null.
            m_device = nullptr;
            throw InstantiationException("failed BindToObject().");
        }
        m_preview = creator.CreatePreview(*m_device);
        m_receive = creator.CreateReceive(*m_device);
        m_tapeScan = creator.CreateTapeScan(*m_device);
        m_control = std::make_unique<VideoDeviceControl>(*m_device);
        m_messageReceiver = std::make_unique<VideoDeviceMessageReceiver>(*m_device, *this);
        m_currentState = &m_stateHolder->StateFor(0);
        // NTSC (1) is tried first and PAL (2) only when that is refused. A device that takes
        // neither cannot be opened.
        if (!m_receive->SetVideoFormat(1) && !m_receive->SetVideoFormat(2)) {
            throw InstantiationException("failed set video format.");
        }
        // Read once here; GetDeviceMode later returns this stored value without asking the device.
        m_deviceMode = m_control->GetDeviceMode();
    } catch (...) {
        // A constructor that throws gets no destructor call for its own class, so the raw device
        // pointer and the mutex have to be let go here before the exception travels on.
        Release();
        throw;
    }
}

VideoDevice::~VideoDevice() {
    Release();
}

void VideoDevice::Release() {
    // A running capture ends first: it calls into every part below.
    ReplaceController(nullptr);
    // The event thread goes first: it calls back into the parts below.
    m_messageReceiver.reset();
    // These parts were built on a reference to the device, so they go before the device's own last
    // Release. The state holder stays, because the current state pointer still refers to what it
    // returned.
    m_control.reset();
    m_tapeScan.reset();
    m_receive.reset();
    m_preview.reset();
    if (m_clockMutex.IsOpen()) {
        m_clockMutex.Release();
        m_clockMutex.Close();
    }
    m_recordings.Reset(1);
    if (m_device != nullptr) {
        // The pointer is cleared as it is taken, so that the second call, from the base destructor
        // after the derived one, finds nothing left to release.
        std::exchange(m_device, nullptr)->Release();
    }
}

// The lock covers just the reading of the pointer. The command then runs without it, on the state
// that was current at that moment, even if the event thread sets another one meanwhile.
const VideoDeviceState& VideoDevice::CurrentState() {
    std::lock_guard hold(m_lock);
    return *m_currentState;
}

// This and the six commands below leave the stored state alone. It changes when
// PublishTransportState reads the new one from the device.
void VideoDevice::Play() {
    CurrentState().Play(*m_control);
}
void VideoDevice::Stop() {
    CurrentState().Stop(*m_control);
}
void VideoDevice::Pause() {
    CurrentState().Pause(*m_control);
}
void VideoDevice::FastForward() {
    CurrentState().FastForward(*m_control);
}
void VideoDevice::Rewind() {
    CurrentState().Rewind(*m_control);
}
void VideoDevice::FrameForward() {
    CurrentState().FrameForward(*m_control);
}
void VideoDevice::FrameRewind() {
    CurrentState().FrameRewind(*m_control);
}

int32_t VideoDevice::GetTransportState() {
    return CurrentState().code();
}

int32_t VideoDevice::GetVideoSystem() {
    std::lock_guard hold(m_lock);
    return m_recordings.videoSystem;
}

int32_t VideoDevice::GetMediaState() {
    std::lock_guard hold(m_lock);
    return m_mediaState;
}

void VideoDevice::SetCaptureFolder(const LFolder& folder) {
    std::lock_guard hold(m_lock);
    m_captureFolder = FolderPath(folder);
}

bool VideoDevice::SetPreviewWindow(HWND window) {
    if (!m_preview->SetWindow(window)) {
        return false;
    }
    // Only the change between having a window and having none matters here. From window A to
    // window B the first SetWindow is enough, and the stored handle may stay at A because it is
    // tested for null alone. From none to A, or from A to none, the receive is created anew and
    // the window is then set once more.
    if (static_cast<bool>(m_lastPreviewWindow) == static_cast<bool>(window)) {
        return true;
    }
    m_receive->Create();
    m_lastPreviewWindow = window;
    return m_preview->SetWindow(window);
}

bool VideoDevice::SetPreviewVolume(uint32_t volume) {
    return m_preview->SetVolume(volume);
}

int32_t VideoDevice::GetDeviceMode() {
    return m_deviceMode;
}

void VideoDevice::GetTimecode(LString& text) {
    // The device is asked for a timecode only in media state 1; in other states the text is a row
    // of dashes. GetMediaState has let its lock go before the device is called.
    if (GetMediaState() == 1) {
        m_control->GetTimecode(text);
    } else {
        text = LString(u"--:--:--");
    }
}

int32_t VideoDevice::GetScannedDuration() {
    std::lock_guard hold(m_lock);
    return static_cast<int32_t>(m_recordings.totalDuration);
}

void VideoDevice::SetCaptureOptions(uint32_t options) {
    std::lock_guard hold(m_lock);
    m_captureOptions = options;
}

uint32_t VideoDevice::GetCaptureOptions() {
    std::lock_guard hold(m_lock);
    return m_captureOptions;
}

void VideoDevice::ReplaceController(std::shared_ptr<CapturingController> next) {
    std::shared_ptr<CapturingController> previous;
    {
        std::lock_guard hold(m_controllerLock);
        // The swap alone needs the lock. The old controller moves into a local, whose reset may
        // destroy it.
        previous = std::exchange(m_controller, std::move(next));
    }
    // Its end (which may wait for its thread) runs outside the lock, so that state changes still
    // reach the device meanwhile.
    previous.reset();
}

bool VideoDevice::StartManualCapture() {
    // The earlier capture ends before the new controller is constructed; in a single call the new
    // one would be built while the old one still lived.
    ReplaceController(nullptr);
    try {
        ReplaceController(std::make_shared<ManualCapturingController>(*this));
        // Only an InstantiationException turns into false; another exception reaches the caller.
        return true;
    } catch (const InstantiationException&) {
        return false;
    }
}

bool VideoDevice::StartAutoCapture() {
    ReplaceController(nullptr);
    try {
        ReplaceController(std::make_shared<AutoCapturingController>(*this));
        return true;
    } catch (const InstantiationException&) {
        return false;
    }
}

bool VideoDevice::StartBatchCapture(int32_t seconds) {
    std::vector<Recording> entries;
    {
        std::lock_guard hold(m_lock);
        // The controller gets its own copy of the entries, so a later scan or reset cannot change
        // the list under a running batch.
        entries = m_recordings.entries;
    }
    // Tested before the running capture is ended, so a refused batch leaves it alone. Bit 8 is the
    // batch capability: 29 (16 + 8 + 4 + 1) has it, while 21, 66 and 50 do not.
    if (seconds == 0 || (GetCapabilities() & 8) == 0 || entries.empty()) {
        return false;
    }
    ReplaceController(nullptr);
    try {
        ReplaceController(std::make_shared<BatchCapturingController>(*this, entries, seconds));
    } catch (const InstantiationException&) {
        return false;
    }
    return PrepareBatchCapture();
}

int32_t VideoDevice::ContinueBatchCapture() {
    std::shared_ptr<CapturingController> controller;
    {
        std::lock_guard hold(m_controllerLock);
        // The copied pointer keeps the controller alive during the call even if it is replaced
        // meanwhile, and the lock is not held while it works.
        controller = m_controller;
    }
    // 1 is also the answer when there is no controller or the running one is no batch.
    return controller != nullptr && controller->IsBatch() ? controller->ContinueBatchCapture() : 1;
}

void VideoDevice::StopCapture() {
    std::shared_ptr<CapturingController> controller;
    {
        std::lock_guard hold(m_controllerLock);
        controller = m_controller;
    }
    // With no capture there is nothing to do. A stopped controller stays in place until
    // ReplaceController puts another, or none, there.
    if (controller != nullptr) {
        controller->StopCapturing(true);
    }
}

bool VideoDevice::StartTapeScan() {
    const uint32_t options = GetCaptureOptions();
    // Option bit 2 scans from the beginning and bit 1 splits by date. Options of 3 therefore ask a
    // DV or HDV camcorder for scan bits 37, while a MICROMV scan ignores the date split.
    return m_tapeScan->StartScan((options & 2) != 0, (options & 1) != 0);
}

void VideoDevice::AbortTapeScan() {
    m_tapeScan->AbortScan();
}

void VideoDevice::OnTapeScanFinished() {
    FinishTapeScan(0);
}

// Fill works on a copy because it calls the device, which must not happen under the lock. Starting
// from the stored list carries the video system over, and keeps the entries when Fill cannot read
// new ones.
void VideoDevice::FinishTapeScan(uint32_t allowance) {
    RecordingList list;
    {
        std::lock_guard hold(m_lock);
        list = m_recordings;
    }
    m_tapeScan->Fill(list);
    // With three recordings in NTSC the allowance adds 3 x 334 = 1002 ms. The receive is set up
    // again only for a scan with an allowance; a caller passing 0 leaves it as it is.
    if (allowance != 0) {
        list.AddAllowance(allowance);
        m_receive->Create();
    }
    {
        std::lock_guard hold(m_lock);
        m_recordings = list;
    }
    CamcorderIntakeResult result(13);
    result.SetRecordingList(list);
    m_observable.Publish(result);
    // Comes last so that the part stays busy, and an abort keeps waiting, until the list has been
    // stored and published.
    m_tapeScan->EndScan();
}

bool VideoDevice::PrepareReceive() {
    LString folder;
    uint32_t options = 0;
    {
        // Folder and options are copied under one lock, so they belong together, and the receive
        // is then called without it. Format and bit rate come from the kind: DV gives the values
        // set last, the others 6 and 0.
        std::lock_guard hold(m_lock);
        folder = m_captureFolder;
        options = m_captureOptions;
    }
    return m_receive->Prepare(PrepareFormat(), PrepareBitRate(), folder, options);
}

bool VideoDevice::StartCaptureInState() {
    return CurrentState().CaptureStart(*m_control, *m_receive);
}

bool VideoDevice::StartCapture() {
    // When the preparation fails the transport is not touched.
    return PrepareReceive() && StartCaptureInState();
}

bool VideoDevice::PrepareBatchCapture() {
    // The batch receive has to exist before PrepareReceive hands it the format, folder and
    // options.
    m_receive->CreateBatch();
    return PrepareReceive();
}

// The unnamed argument tells whether the piece continues the one before. It makes no difference to
// the receive; the DV override remembers it for the published file.
bool VideoDevice::CaptureBatchItem(uint32_t start, uint32_t end, bool) {
    return m_receive->BatchItem(start, end);
}

void VideoDevice::AbortBatchCapture() {
    m_receive->AbortBatch();
    // Follows the abort so that the receive is set up anew after the batch.
    m_receive->Create();
}

void VideoDevice::NotifyAutoCaptureEnded(int32_t error) {
    m_observable.Publish(18, error);
}

void VideoDevice::PublishBatchPieceDone(bool user) {
    {
        // The lock is held for the test only. Publishing happens after it is let go, so a listener
        // may call functions that take the same lock.
        std::lock_guard hold(m_controllerLock);
        if (m_controller == nullptr || !m_controller->IsBatch()) {
            return;
        }
    }
    m_observable.Publish(17, user ? 411006 : 0);
}

void VideoDevice::PublishProgress(uint32_t elapsedMs, int32_t totalMs) {
    CamcorderIntakeResult result(19);
    result.SetProgress(elapsedMs, totalMs);
    m_observable.Publish(result);
}

::QelObservable& VideoDevice::ResultObservable() {
    return m_observable;
}

bool VideoDevice::WaitUntilResultsIdle(uint32_t milliseconds) {
    return m_observable.WaitUntilIdle(milliseconds);
}

int32_t VideoDevice::GetReceiveVideoFormat() {
    return m_receive->GetVideoFormat();
}

bool VideoDevice::IsStreamRunning() {
    std::lock_guard hold(m_lock);
    return m_streamRunning;
}

void VideoDevice::NotifyCaptureStarted(const LString& fileName) {
    CamcorderIntakeResult result(15);
    result.SetFileName(fileName);
    m_observable.Publish(result);
}

void VideoDevice::StopStream() {
    m_receive->CaptureStop();
}

void VideoDevice::PublishTransportState() {
    // Asked before the lock is taken, so that a slow device does not hold up the getters.
    const int32_t code = m_control->GetTransportState();
    int32_t oldCode = 0;
    int32_t newCode = 0;
    {
        std::lock_guard hold(m_lock);
        oldCode = m_currentState->code();
        m_currentState = &m_stateHolder->StateFor(code);
        // Read back from the chosen state instead of using the raw device code, so that the
        // controller gets the same code that GetTransportState returns.
        newCode = m_currentState->code();
    }
    std::shared_ptr<CapturingController> controller;
    {
        std::lock_guard hold(m_controllerLock);
        controller = m_controller;
    }
    if (controller != nullptr) {
        // Called with neither lock held: the controller may call back into this device, and a
        // std::mutex must not be locked twice by one thread. It hears of the change before the
        // observers do, even when both codes are equal.
        controller->OnStateChanged(oldCode, newCode);
    }
    m_observable.Publish(2);
}

void VideoDevice::PublishVideoSystem() {
    const int32_t system = m_control->GetVideoSystem();
    {
        std::lock_guard hold(m_lock);
        // Drops the scanned recordings as well. Until another scan fills the list,
        // GetScannedDuration gives 0 and StartBatchCapture refuses.
        m_recordings.Reset(system);
    }
    m_observable.Publish(3);
}

void VideoDevice::PublishMediaState() {
    const int32_t media = m_control->GetMediaState();
    {
        std::lock_guard hold(m_lock);
        m_mediaState = media;
    }
    m_observable.Publish(4);
}

void VideoDevice::PublishInputSystem(int32_t system) {
    // Only system 1 publishes kind 7; any other value counts as kind 8.
    m_observable.Publish(system == 1 ? 7 : 8);
}

void VideoDevice::PublishAspectRatio(int32_t x, int32_t y) {
    // A ratio other than 16:9 or 4:3 publishes nothing.
    if (x == 16 && y == 9) {
        m_observable.Publish(10);
    } else if (x == 4 && y == 3) {
        m_observable.Publish(9);
    }
}

void VideoDevice::PublishStreamRunning(bool running) {
    {
        std::lock_guard hold(m_lock);
        // Stored before the result goes out, so that a listener asking IsStreamRunning already
        // gets the new value.
        m_streamRunning = running;
    }
    m_observable.Publish(running ? 5 : 6);
}

void VideoDevice::PublishCaptureError(int32_t error) {
    m_observable.Publish(12, error);
}

void VideoDevice::PublishBatchItemEnd() {
    m_observable.Publish(16);
}

void VideoDevice::PublishKind(int32_t kind) {
    m_observable.Publish(kind);
}

void VideoDevice::OnFileCaptured(LVideoSource& source) {
    PublishFileCaptured(source, false);
}

void VideoDevice::OnTapeScanAborted() {
    m_tapeScan->EndScan();
    Receive().Create();
}

namespace {
// The error of a captured file no movie could be made of: a capture error of no device value.
constexpr int32_t kCaptureFileUnusable = 411000;
} // namespace

void VideoDevice::OnCaptureFileClosed(const char16_t* path, const LDateTime& recorded,
                                      const std::vector<uint32_t>& chapterFrames) {
    try {
        // `path` is copied into strings here and in the handler, so the pointer has to stay valid
        // only until this call returns.
        LVideoSource source(LFile(LString(path), 0), recorded, false);
        source.SetFileRemovedAfterDestroy(true);
        source.SetTranscodable(false);
        for (uint32_t frame : chapterFrames) {
            LVideoTime at;
            at.SetFrameIndex(frame);
            source.SetInPointInfo(LVideoIndexInfo(at, LString(), true, LAudioFormat::AUDIO_MODE(1)));
        }
        // A virtual call, so a DV device adds the companion sound on the way. It stays inside the
        // try block so that a standard exception thrown there is reported like an unusable file.
        OnFileCaptured(source);
    } catch (const std::exception& error) {
        // The file was captured but no movie can be made of it: its user hears of it (a capture
        // error naming the file) rather than losing it in silence.
        LFILE_LOG(u"VideoDevice::OnCaptureFileClosed: %S\n", error.what());
        CamcorderIntakeResult result(12, kCaptureFileUnusable);
        result.SetFileName(LString(path));
        m_observable.Publish(result);
    }
}

void VideoDevice::PublishResult(int32_t kind, int32_t error) {
    m_observable.Publish(kind, error);
}

void VideoDevice::PublishFileCaptured(const LVideoSource& source, bool continuation) {
    CamcorderIntakeResult result(11);
    result.SetSource(source, continuation);
    m_observable.Publish(result);
}

// ---- DV

DvVideoDevice::DvVideoDevice(IMoniker& moniker, VideoDeviceObservable& observable)
    : VideoDevice(moniker, dvInnerObjectCreator, observable) {}

uint32_t DvVideoDevice::GetCapabilities() {
    const int32_t mode = GetDeviceMode();
    // The two values differ by 8, the batch bit: modes 2, 4 and 6 offer no batch capture, the
    // other modes do.
    return mode == 2 || mode == 4 || mode == 6 ? 21 : 29;
}

bool DvVideoDevice::SetCaptureFormat(int32_t format, int32_t bitRate) {
    // A refused format leaves the earlier format and bit rate in force.
    if (format != 0 && format != 1 && format != 5) {
        return false;
    }
    SetCaptureFormatValue(format);
    m_bitRate = bitRate;
    return true;
}

void DvVideoDevice::OnTapeScanFinished() {
    // One ten-frame allowance per recording.
    FinishTapeScan(ScanAllowance(GetVideoSystem()));
}

bool DvVideoDevice::CaptureBatchItem(uint32_t start, uint32_t end, bool continuation) {
    // Set before the receive starts the piece, so that the mark is there when its file is closed.
    m_continuation.store(continuation);
    return VideoDevice::CaptureBatchItem(start, end, continuation);
}

void DvVideoDevice::OnFileCaptured(LVideoSource& source) {
    AddCompanionSound(source);
    // Taking the mark also clears it, so it applies to one file only: if the same piece closes a
    // second file, that one is published as no continuation.
    PublishFileCaptured(source, m_continuation.exchange(false));
}

// ---- MICROMV

MmvVideoDevice::MmvVideoDevice(IMoniker& moniker, VideoDeviceObservable& observable)
    : VideoDevice(moniker, mmvInnerObjectCreator, observable) {
    // Set here because SetCaptureFormat accepts this one format without storing it;
    // GetCaptureFormat would otherwise stay at 0.
    SetCaptureFormatValue(6);
}

bool MmvVideoDevice::SetCaptureFormat(int32_t format, int32_t) {
    return format == 6;
}

void MmvVideoDevice::OnTapeScanAborted() {
    // The abort is reported before the part becomes idle. Unlike the common version, this one does
    // not create the receive again.
    PublishResult(14, 411000);
    TapeScan().EndScan();
}

void MmvVideoDevice::OnTapeScanFinished() {
    // No allowance: Fill has already worked out the exact capture length as the total.
    FinishTapeScan(0);
}

// ---- HDV

HdvVideoDevice::HdvVideoDevice(IMoniker& moniker, VideoDeviceObservable& observable)
    : VideoDevice(moniker, hdvInnerObjectCreator, observable) {
    SetCaptureFormatValue(6);
    // Possible here because the base constructor has already built the preview.
    ApplyDecodeQuality();
}

bool HdvVideoDevice::SetCaptureFormat(int32_t format, int32_t) {
    return format == 6;
}

void HdvVideoDevice::StopStream() {
    VideoDevice::StopStream();
    // Starting a capture put the preview in decode mode 2; once the stream has stopped, the mode
    // of the user's setting comes back.
    ApplyDecodeQuality();
}

void HdvVideoDevice::OnTapeScanFinished() {
    // The allowance follows the receive's format, not the stored video system as for DV: format 1
    // gives 334 ms for each recording, format 2 gives 400.
    FinishTapeScan(ScanAllowance(GetReceiveVideoFormat()));
}

bool HdvVideoDevice::StartCapture() {
    // Switched before the receive is prepared. The mode stays at 2 until StopStream or
    // AbortBatchCapture applies the setting again, also when the start fails.
    Preview().SetDecodeMode(2);
    return VideoDevice::StartCapture();
}

bool HdvVideoDevice::PrepareBatchCapture() {
    // A batch skips StartCapture, so it has to switch the decode mode itself.
    Preview().SetDecodeMode(2);
    return VideoDevice::PrepareBatchCapture();
}

void HdvVideoDevice::AbortBatchCapture() {
    VideoDevice::AbortBatchCapture();
    ApplyDecodeQuality();
}

void HdvVideoDevice::ApplyDecodeQuality() {
    // Setting and decode mode run in opposite directions: quality 0 gives mode 2 and quality 2
    // gives mode 0. Any other value, an unexpected one included, gives mode 1.
    switch (LCamcorderIntakeSetting::GetHdvDecodeQuality()) {
    case LCamcorderIntakeSetting::HDV_DECODE_QUALITY_0:
        Preview().SetDecodeMode(2);
        break;
    case LCamcorderIntakeSetting::HDV_DECODE_QUALITY_2:
        Preview().SetDecodeMode(0);
        break;
    default:
        Preview().SetDecodeMode(1);
        break;
    }
}

} // namespace Velmora
