// The media-platform TV device's recording thread and its converter callback.
#include "NolmCapturingThread.h"

#include "NolmRecordingRules.h"

#include "COM/Variant.h"
#include "UiRuntime/Window.h"
#include "os/Clock.h"

#include <thread>

namespace Velmora {
namespace {

// Records one TV programme on a detached thread that owns its object from Start until the
// destructor sets the block's done event. Run prepares and tunes the tuner, has StartRecording
// build the recorder and the optional preview, then wakes each second to lay out the preview and
// report progress. The shared stop event ends that loop early. Platform events reach the thread
// through NolmCallback, which reports an error or sets flags and the stop event and leaves the
// teardown to the recording thread. StopRecording then closes the recorder, collects the chapters
// and reports how the recording ended.
constexpr int32_t kPlatformFailure = 413009;
constexpr int32_t kAbortedByPlatform = 413003;
constexpr int32_t kStoppedByPlatform = 413006;
constexpr int32_t kBadLength = 10001;
constexpr int32_t kClientPriority = 7;
constexpr char16_t kClientName[] = u"Reelcraft {B46F641D-F33F-4052-A898-DCCDA7B3FEDE}";
// The longest sleep between two looks at the clock, so a second's end is noticed about 10 ms late
// at worst on an idle machine; a stop signal ends the sleep at once.
constexpr uint32_t kPollMs = 10;
constexpr uint64_t kSecondMs = 1000;

// Fits VT_INT and VT_I4, which share the same 32 bits of the union that lVal writes. Such a value
// owns no memory, so callers need no VariantClear.
VARIANT Number(VARTYPE type, int32_t number) {
    VARIANT value;
    VariantInit(&value);
    value.vt = type;
    value.lVal = number;
    return value;
}

// Puts a text; the bag keeps its own copy.
HRESULT PutText(INolmMedia* bag, LONG id, const std::u16string& text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(text.c_str());
    const HRESULT hr = bag->PutProperty(id, value);
    // Frees the string allocated above whether or not the put succeeded; hr was saved first so the
    // caller still sees the put's own result.
    VariantClear(&value);
    return hr;
}

// A wait of zero only polls. The stop event is manual-reset, so asking does not use up the signal
// and later checks still see it.
bool IsSet(Os::Event& event) {
    return event.Wait(0) == Os::WaitStatus::Signalled;
}

// The 5% margin cut from every edge of a picture of `width` × `height`.
NolmRect Inset(int32_t width, int32_t height) {
    // The casts drop fractions. A 720 × 480 picture gives left 36, top 24, right 684, bottom 456.
    return {static_cast<int32_t>(width * 0.05), static_cast<int32_t>(height * 0.05),
            static_cast<int32_t>(width * 0.95), static_cast<int32_t>(height * 0.95)};
}

} // namespace

// ---- the callback

HRESULT NolmCallback::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_INolmConverterCallback) {
        return E_NOINTERFACE;
    }
    *object = static_cast<INolmConverterCallback*>(this);
    // The count changes no lifetime: Release never deletes, because the callback is a member of
    // its NolmCapturingThread and goes with it.
    AddRef();
    return S_OK;
}

HRESULT NolmCallback::OnConverterEvent(void*, LONG event, LONG flag, VARIANT) {
    switch (event) {
    case NOLM_EVENT_ERROR:
        // An error is reported but does not set the stop event, so the recording loop goes on.
        observable_.ReportStatus(3, kPlatformFailure);
        break;
    case NOLM_EVENT_ABORTED:
        // An abort event with flag 0 is ignored.
        if (flag != 0) {
            thread_.Abort();
        }
        break;
    case NOLM_EVENT_LAYOUT:
        // Sets a flag only; the recording thread does the layout at its next second, so the
        // callback makes no call on the video interface.
        thread_.Relayout();
        break;
    case NOLM_EVENT_STOPPED:
    case NOLM_EVENT_DEVICE_GONE:
        thread_.StopByPlatform();
        break;
    default:
        break;
    }
    return S_OK;
}

// ---- the thread

NolmCapturingThread::NolmCapturingThread(NolmRecordingInputs inputs,
                                         AnalogDeviceManagerObservable& observable,
                                         std::shared_ptr<NolmRecordingBlock> block)
    : inputs_(std::move(inputs)), observable_(observable), block_(std::move(block)),
      callback_(observable, *this) {
    // Reset here rather than in Run, so a device that waits on done right after creating the
    // object cannot find it still set from before the thread began.
    block_->done.Reset();
}

NolmCapturingThread::~NolmCapturingThread() {
    preview_.Reset();
    recorder_.Reset();
    tunerConverter_.Reset();
    // The local reference keeps the block, and so the event, alive through Set even when the
    // device has already dropped its own share.
    std::shared_ptr<NolmRecordingBlock> block = block_;
    block_.reset();
    block->done.Set();
}

bool NolmCapturingThread::Start(std::unique_ptr<NolmCapturingThread> thread) {
    try {
        NolmCapturingThread* running = thread.get();
        std::thread([running] {
            std::unique_ptr<NolmCapturingThread> owned(running);
            owned->Run();
        }).detach();
        // Ownership passes to the new thread only once it exists. If the std::thread constructor
        // throws, `thread` still owns the object and deletes it on return, which also sets done
        // again.
        thread.release();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void NolmCapturingThread::Abort() {
    // A stop already requested keeps its meaning: with the event set, neither this nor
    // StopByPlatform records a reason, and StopRecording reports an ordinary end.
    if (!IsSet(block_->stop)) {
        // The reason is stored before the event is set, so the recording thread, once woken, finds
        // it in StopRecording.
        aborted_ = true;
        block_->stop.Set();
    }
}

void NolmCapturingThread::StopByPlatform() {
    if (!IsSet(block_->stop)) {
        stoppedByPlatform_ = true;
        block_->stop.Set();
    }
}

NolmRef<INolmMedia> NolmCapturingThread::Media() const {
    NolmRef<INolmMedia> media;
    if (FAILED(inputs_.manager->CreateMedia(1, IID_INolmMedia, media.Out()))) {
        media.Reset();
    }
    return media;
}

// Builds a fresh bag at each call; the tuner, the recorder and the preview each get their own, all
// naming the same device. One failed put empties the result, so callers need to test just the
// reference.
NolmRef<INolmMedia> NolmCapturingThread::Source() const {
    NolmRef<INolmMedia> source = Media();
    if (!source ||
        FAILED(source->PutProperty(NOLM_PROPERTY_MEDIA_KIND, Number(VT_INT, NOLM_MEDIA_TV_TUNER))) ||
        FAILED(source->PutProperty(NOLM_PROPERTY_CLASS_KIND, Number(VT_INT, NOLM_CLASS_TV))) ||
        FAILED(PutText(source.Get(), NOLM_PROPERTY_DEVICE_ID, inputs_.device)) ||
        FAILED(PutText(source.Get(), NOLM_PROPERTY_CLIENT_NAME, kClientName)) ||
        FAILED(source->PutProperty(NOLM_PROPERTY_CLIENT_PRIORITY, Number(VT_I4, kClientPriority)))) {
        source.Reset();
    }
    return source;
}

// The chain stops at the first failure and leaves whatever it had obtained in tunerConverter_ and
// tuner_; Run releases both on every path. The result of Uninitialize is dropped by the comma
// operator, so only Initialize decides there.
bool NolmCapturingThread::PrepareTuner() {
    NolmRef<INolmMedia> source = Source();
    NolmRef<INolmMedia> destination = Media();
    return source && destination &&
           SUCCEEDED(inputs_.manager->GetConverter(IID_INolmMedia, source.Get(), IID_INolmMedia,
                                                   destination.Get(), IID_INolmConverter,
                                                   tunerConverter_.Out())) &&
           SUCCEEDED(tunerConverter_->CloseConverter()) && SUCCEEDED(tunerConverter_->OpenConverter(0)) &&
           SUCCEEDED(tunerConverter_->SetConverterCallback(&callback_)) &&
           SUCCEEDED(tunerConverter_->QueryInterface(IID_INolmTvTuner, tuner_.Out())) &&
           (tuner_->Uninitialize(0), SUCCEEDED(tuner_->Initialize(0))) &&
           SUCCEEDED(tuner_->SetAudioFunction(1));
}

void NolmCapturingThread::Run() {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (!PrepareTuner()) {
        observable_.ReportStatus(3, kPlatformFailure);
    } else if (FAILED(tuner_->SetChannel(IID_INolmMedia, inputs_.input.Get()))) {
        // StartRecording reports its own failures, which is why this chain has no final else with
        // a report.
        observable_.ReportStatus(3, kPlatformFailure);
    } else if (const uint64_t start = Os::MonotonicMilliseconds(); StartRecording() == 0) {
        // The clock starts before StartRecording, so the time spent building the converters counts
        // towards this length. One minute gives 60000 ms: second 59 still reports 98 percent, and
        // second 60 ends the loop without a report.
        const uint64_t length = static_cast<uint64_t>(inputs_.minutes) * 60000u;
        // Second n of the recording ends at start + n seconds, so a late wake-up loses no second.
        for (uint64_t second = 1; !IsSet(block_->stop); ++second) {
            if (inputs_.window) {
                LayOutPreview();
            }
            while (Os::MonotonicMilliseconds() - start < second * kSecondMs) {
                if (block_->stop.Wait(kPollMs) == Os::WaitStatus::Signalled) {
                    break;
                }
            }
            const uint64_t elapsed = Os::MonotonicMilliseconds() - start;
            if (elapsed >= length) {
                break;
            }
            // The wait may have ended through a stop; no progress is sent after that.
            if (!IsSet(block_->stop)) {
                observable_.ReportStatus(5, 0, nullptr, RecordingProgress(elapsed, inputs_.minutes));
            }
        }
        StopRecording();
    }
    if (tuner_) {
        tuner_->Uninitialize(0);
        tuner_.Reset();
    }
    if (tunerConverter_) {
        tunerConverter_->CloseConverter();
        tunerConverter_.Reset();
    }
    // Only a successful CoInitializeEx may be balanced. That includes S_FALSE, returned when the
    // thread was already initialised.
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
}

int32_t NolmCapturingThread::StartRecording() {
    if (!IsRecordingLengthAllowed(inputs_.minutes)) {
        observable_.ReportStatus(2, kBadLength);
        return kBadLength;
    }
    const LString path = block_->file.Get().IsNullFile() ? LString() : block_->file.Get().GetPathName();
    NolmRef<INolmMedia> source = Source();
    NolmRef<INolmMedia> destination = Media();
    bool built =
        source && destination &&
        SUCCEEDED(destination->PutProperty(NOLM_PROPERTY_MEDIA_KIND, Number(VT_INT, NOLM_MEDIA_FILE))) &&
        SUCCEEDED(PutText(destination.Get(), NOLM_PROPERTY_CAPTURE_PATH, path.GetString())) &&
        SUCCEEDED(destination->CopyFrom(IID_INolmMedia, inputs_.parameters.Get())) &&
        SUCCEEDED(inputs_.manager->GetConverter(IID_INolmMedia, source.Get(), IID_INolmMedia,
                                                destination.Get(), IID_INolmConverter, recorder_.Out())) &&
        SUCCEEDED(recorder_->QueryInterface(IID_INolmPlayer, player_.Out())) &&
        SUCCEEDED(recorder_->QueryInterface(IID_INolmOutput, output_.Out())) &&
        SUCCEEDED(recorder_->OpenConverter(0)) && SUCCEEDED(recorder_->SetConverterCallback(&callback_)) &&
        SUCCEEDED(destination->PutProperty(NOLM_PROPERTY_OUTPUT_OPTION, Number(VT_I4, 0))) &&
        SUCCEEDED(output_->SetParam(IID_INolmMedia, destination.Get()));
    if (built) {
        // StartPreview returns nothing: a preview that cannot be built does not keep the recording
        // from starting.
        if (inputs_.window) {
            StartPreview();
        }
        built = SUCCEEDED(player_->Play());
    }
    if (!built) {
        // Any part may be absent here, as the chain can fail at any step, so each is tested before
        // use. Run does not call StopRecording after a failure, so this is the only cleanup of the
        // recorder.
        EndPreview();
        if (player_) {
            player_->Stop();
            player_.Reset();
        }
        output_.Reset();
        if (recorder_) {
            recorder_->CloseConverter();
            recorder_.Reset();
        }
        observable_.ReportStatus(2, kPlatformFailure);
        return kPlatformFailure;
    }
    observable_.ReportStatus(2, 0, &path);
    observable_.ReportStatus(5, 0, nullptr, 0);
    return 0;
}

void NolmCapturingThread::StopRecording() {
    // The result is kept for the final report, since the player is released long before it.
    // Without a player this counts as no failure.
    const bool stopFailed = player_ && FAILED(player_->Stop());
    EndPreview();
    player_.Reset();
    output_.Reset();
    if (recorder_) {
        recorder_->CloseConverter();
        recorder_.Reset();
    }
    // The window belongs to the caller's thread, which alone may invalidate it (the window system
    // refuses paint calls from other threads); the preview leaves nothing of its own drawn in it.
    const LFile file = block_->file.Get();
    if (!file.IsNullFile()) {
        // The commercials the marker filter found become chapters before its side files go.
        block_->chapters.Set(ChapterPoints(ReadRecordingSegments(file.GetPathName().GetString())));
        DeleteSideFiles(file.GetPathName().GetString());
    }
    // An abort takes precedence over a platform stop and sends status 3 alone, while a platform
    // stop sends status 4 and then 3 with the same code. A failed Stop shows up only in the
    // ordinary end, as error 1.
    if (aborted_) {
        block_->file.Drop();
        observable_.ReportStatus(3, kAbortedByPlatform);
    } else if (stoppedByPlatform_) {
        observable_.ReportStatus(4, kStoppedByPlatform);
        observable_.ReportStatus(3, kStoppedByPlatform);
    } else {
        observable_.ReportStatus(4, stopFailed ? 1 : 0);
    }
}

// ---- the preview

NolmRect NolmCapturingThread::ClientRect() const {
    // Zeroed so that a failed GetClientRect yields an empty rectangle. Client coordinates start at
    // 0,0, so moving the window changes nothing here; resizing does.
    RECT client{};
    GetClientRect(inputs_.window, &client);
    return {client.left, client.top, client.right, client.bottom};
}

void NolmCapturingThread::StartPreview() {
    NolmRef<INolmMedia> source = Source();
    NolmRef<INolmMedia> destination = Media();
    if (!source || !destination ||
        FAILED(destination->PutProperty(NOLM_PROPERTY_MEDIA_KIND, Number(VT_INT, NOLM_MEDIA_PREVIEW))) ||
        FAILED(inputs_.manager->GetConverter(IID_INolmMedia, source.Get(), IID_INolmMedia, destination.Get(),
                                             IID_INolmConverter, preview_.Out())) ||
        FAILED(preview_->OpenConverter(0)) ||
        FAILED(preview_->QueryInterface(IID_INolmPlayer, previewPlayer_.Out())) ||
        FAILED(preview_->QueryInterface(IID_INolmVideoOutput, video_.Out())) ||
        FAILED(preview_->QueryInterface(IID_INolmAudioOutput, audio_.Out())) ||
        FAILED(preview_->SetConverterCallback(&callback_))) {
        // Leaves the parts obtained so far in the members; EndPreview releases them.
        return;
    }
    int32_t modes = 0;
    if (SUCCEEDED(video_->GetAvailablePreviewMode(&modes)) && (modes & 1) != 0) {
        // With modes 0x10001 this puts 0x10001, with 1 it puts 1; with 0x10000 alone nothing is
        // put.
        video_->PutPreviewMode((modes & 0x10000) != 0 ? 0x10001 : 1, IID_INolmMedia, nullptr);
    }
    const NolmWindow window = inputs_.window.Value();
    video_->PutOwner(window);
    destination_ = ClientRect();
    // No source rectangle yet: the picture size is asked for after Play, and the position is then
    // put again with the margins cut.
    video_->PutVideoPosition(nullptr, &destination_);
    video_->PowerOn();
    previewPlayer_->Play();
    int32_t width = 0;
    int32_t height = 0;
    int32_t aspectWidth = 0;
    int32_t aspectHeight = 0;
    video_->GetNativeVideoSize(&width, &height, &aspectWidth, &aspectHeight);
    source_ = Inset(width, height);
    video_->PutVideoPosition(&source_, &destination_);
    video_->RePaint(window, 0);
    audio_->PutAudioMix(3);
}

void NolmCapturingThread::LayOutPreview() {
    if (!video_) {
        return;
    }
    const NolmRect client = ClientRect();
    // Starts out true, so the first pass lays out in full. The exchange clears the flag before the
    // size is read, so a layout event arriving during these calls is kept for the next pass.
    if (layout_.exchange(false)) {
        int32_t width = 0;
        int32_t height = 0;
        int32_t aspectWidth = 0;
        int32_t aspectHeight = 0;
        video_->GetNativeVideoSize(&width, &height, &aspectWidth, &aspectHeight);
        source_ = Inset(width, height);
        destination_ = client;
        video_->PutVideoPosition(&source_, &destination_);
    } else if (!(client == destination_)) {
        destination_ = client;
        video_->PutVideoPosition(&source_, &destination_);
    }
}

// Serves both a failed start and a normal stop. Each part is tested and then emptied, so a
// half-built preview is handled and a second call does nothing. The converter is closed last,
// after the interfaces obtained from it are released.
void NolmCapturingThread::EndPreview() {
    if (audio_) {
        audio_->PutAudioMix(0);
        audio_.Reset();
    }
    if (previewPlayer_) {
        previewPlayer_->Stop();
        previewPlayer_.Reset();
    }
    if (video_) {
        video_->PowerOff();
        video_.Reset();
    }
    if (preview_) {
        preview_->CloseConverter();
        preview_.Reset();
    }
}

} // namespace Velmora
