// The video-server device and its observer.
#include "MceAnalogDevice.h"

#include "AnalogDeviceManagerObservable.h"
#include "CapturedFile.h"
#include "ManagerRules.h"
#include "NolmRecordingRules.h"
#include "TvScheduleCheck.h"

#include "HomeNetSource/ILOrbelClientManager.h"
#include "HomeNetSource/ILOrbelTuner.h"
#include "HomeNetSource/ILOrbelTunerSetting.h"
#include "HomeNetSource/LOrbelClientResult.h"
#include "HomeNetSource/OrbelNetworkException.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LStringArray.h"
#include "CoreKit/Log.h"
#include "KestleRecScheduleChecker/ILKestleRecScheduleChecker.h"
#include "Utility/LAdequateMovieFormatCalculator.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Clock.h"

#include <algorithm>
#include <mutex>

namespace Velmora {
namespace {

// Records from a video server found on the home network. Open starts a search whose end comes back
// through the observer's update, which rebuilds the channel list and reports the open result.
// SelectInput then fixes the channel whose tuner the bit-rate, recording and file methods use, so
// these fail with 413000 while no valid channel is selected. The observer's idle event is the
// shared recording state: StartRecording clears it, the client's download events set it again, and
// the destructor waits on it.
constexpr int32_t kNoChannel = 413000;
constexpr int32_t kVideoServerUnreachable = 413001;
constexpr int32_t kVideoServerUnreachableForShell = 413002;
constexpr int32_t kScheduleConflict = 413004;
constexpr int32_t kBusy = 413006;
constexpr int32_t kRecordingFailed = 413010;
constexpr int32_t kBadLength = 10001;
constexpr uint32_t kSearchMarginMs = 5000;
constexpr uint32_t kCloseWaitMs = 30000;
constexpr int32_t kCodecMpeg2 = 0;
constexpr int32_t kFrameRateNtsc = 0;
constexpr int32_t kFrameRatePal = 1;

enum StatusCode : int32_t {
    kStatusOpenResult = 0,
    kStatusInputSelected = 1,
    kStatusStarted = 2,
    kStatusFailed = 3,
    kStatusFinished = 4,
    kStatusProgress = 5,
};

int32_t UnreachableCode() {
    // Every failure to reach the server, whether at once in Open or later in update, gets its code
    // here, so both ways report alike.
    return LUnique::GetInstance()->IsForMCE() ? kVideoServerUnreachableForShell : kVideoServerUnreachable;
}

// Read once per process: the video server's preparation time does not change while the suite runs.
uint32_t PreparationTimeMs() {
    static std::once_flag once;
    static uint32_t preparation = 0;
    // Concurrent first callers wait for the one that reads the value. Should the read throw, the
    // next call tries again.
    std::call_once(once, [] {
        preparation = static_cast<uint32_t>(
            LUnique::GetInstance()->GetTimeRequiredToCompletePreparationForVideoServer());
    });
    return preparation;
}

} // namespace

MceAnalogDeviceObserver::Channel::Channel(ILOrbelTuner* tuner, uint32_t index)
    : tuner_(tuner), index_(index) {
    // The checks come before AddRef because a constructor that throws runs no destructor, and a
    // reference taken earlier would never be given back.
    if (tuner_ == nullptr || index_ >= tuner_->GetChannelCount()) {
        throw InstantiationException("MceAnalogDeviceObserver::Channel::Channel");
    }
    tuner_->AddRef();
}

MceAnalogDeviceObserver::Channel::~Channel() {
    tuner_->Release();
}

const LString& MceAnalogDeviceObserver::Channel::GetName() {
    return tuner_->GetChannelName(index_);
}

bool MceAnalogDeviceObserver::Channel::Select() {
    return tuner_->SelectChannel(index_);
}

MceAnalogDeviceObserver::MceAnalogDeviceObserver(AnalogDeviceManagerObservable& observable,
                                                 ILOrbelClientManager& client)
    : observable_(observable), client_(client) {}

// Handing out a shared pointer keeps the channel, and with it the tuner reference, alive for the
// caller even when a new search clears the list. An index outside the list, -1 included, throws,
// and the device's methods turn that into 413000.
std::shared_ptr<MceAnalogDeviceObserver::Channel> MceAnalogDeviceObserver::GetChannel(int32_t index) const {
    std::lock_guard lock(channelsLock_);
    if (index < 0 || static_cast<size_t>(index) >= channels_.size()) {
        throw ArrayIndexOutOfBoundsException("MceAnalogDeviceObserver::getChannelDirect");
    }
    return channels_[static_cast<size_t>(index)];
}

std::shared_ptr<MceAnalogDeviceObserver::Channel> MceAnalogDeviceObserver::GetSelectedChannel() const {
    int32_t selected = -1;
    {
        // The index is read in a scope of its own because GetChannel takes the same lock. If the
        // list shrinks between the two steps, GetChannel's range check catches it.
        std::lock_guard lock(channelsLock_);
        selected = selected_;
    }
    return GetChannel(selected);
}

void MceAnalogDeviceObserver::SetSelectedChannel(int32_t index) {
    std::lock_guard lock(channelsLock_);
    // Stored unchecked; the range is tested when the channel is fetched.
    selected_ = index;
}

std::vector<std::shared_ptr<MceAnalogDeviceObserver::Channel>> MceAnalogDeviceObserver::GetChannels() const {
    std::lock_guard lock(channelsLock_);
    return channels_;
}

void MceAnalogDeviceObserver::ClearChannels() {
    // Declared before the guard and so destroyed after it: the channels release their tuners once
    // the lock is free, not while it is held.
    std::vector<std::shared_ptr<Channel>> dropped;
    std::lock_guard lock(channelsLock_);
    dropped.swap(channels_);
}

void MceAnalogDeviceObserver::RebuildChannels() {
    // The list is built without the lock, so readers keep seeing the old one, and an exception on
    // the way leaves that one in place. After the swap this local holds the old channels and drops
    // them once the guard is gone.
    std::vector<std::shared_ptr<Channel>> channels;
    const uint32_t tuners = client_.GetExternalInputTunerCount();
    for (uint32_t t = 0; t < tuners; ++t) {
        ILOrbelTuner* tuner = client_.GetExternalInputTuner(t);
        if (tuner == nullptr || !tuner->IsExternalInput()) {
            continue;
        }
        // Channels of all accepted tuners form one flat list: tuners with 2 and 3 channels give
        // indexes 0 to 1 and 2 to 4.
        for (uint32_t i = 0; i < tuner->GetChannelCount(); ++i) {
            channels.push_back(std::make_shared<Channel>(tuner, i));
        }
    }
    std::lock_guard lock(channelsLock_);
    channels_.swap(channels);
}

bool MceAnalogDeviceObserver::IsRecording() const {
    // The event is set while idle, so not signalled means recording. A wait of 0 is a plain look
    // that never blocks.
    return const_cast<Os::Event&>(idle_).Wait(0) != Os::WaitStatus::Signalled;
}

void MceAnalogDeviceObserver::SetRecording(bool recording) {
    if (recording) {
        idle_.Reset();
    } else {
        idle_.Set();
    }
}

bool MceAnalogDeviceObserver::WaitForRecordingEnd(uint32_t timeoutMs) {
    return WaitOnOsClock(idle_, timeoutMs);
}

void MceAnalogDeviceObserver::update(QelObservable&, void* record) {
    const auto& result = *static_cast<const LOrbelClientResult*>(record);
    try {
        switch (result.event) {
        case ORBEL_SEARCH_STARTED:
            ClearChannels();
            break;
        case ORBEL_SEARCH_COMPLETED:
            // The list must stand before the open result goes out, since whoever hears of it may
            // ask for the input names straight away.
            RebuildChannels();
            observable_.ReportOpenResult(0);
            break;
        case ORBEL_SEARCH_ABORTED:
        case ORBEL_SEARCH_FAILED:
            observable_.ReportOpenResult(UnreachableCode());
            break;
        case ORBEL_DOWNLOAD_PROGRESS:
            observable_.ReportStatus(kStatusProgress, 0, nullptr,
                                     static_cast<uint32_t>(std::max(result.value, 0)));
            break;
        case ORBEL_DOWNLOAD_COMPLETED:
            SetRecording(false);
            observable_.ReportStatus(kStatusFinished, 0);
            break;
        case ORBEL_DOWNLOAD_FAILED: {
            const int32_t code = result.error == ORBEL_ERROR_SERVER_BUSY ? kBusy : kRecordingFailed;
            // no longer recording by the time anyone hears of the end, as after a completed download
            const bool wasRecording = IsRecording();
            SetRecording(false);
            // A failure during a recording is told as status 3 with the code and then as a normal
            // end, status 4. Without a recording, the code travels with status 2 as a start that
            // failed.
            if (wasRecording) {
                observable_.ReportStatus(kStatusFailed, code);
                observable_.ReportStatus(kStatusFinished, 0);
            } else {
                observable_.ReportStatus(kStatusStarted, code);
            }
            break;
        }
        case ORBEL_DOWNLOAD_FILE:
            // Raised before the report, so an observer that asks IsRecording on hearing status 2
            // gets true.
            SetRecording(true);
            observable_.ReportStatus(kStatusStarted, 0, &result.text);
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        // A tuner list that cannot be read is no open result; nothing crosses back into the client.
        LFILE_LOG(u"MceAnalogDeviceObserver::update - record %d could not be handled\n", result.event);
    }
}

MceAnalogDevice::MceAnalogDevice(AnalogDeviceManagerObservable& observable)
    : observable_(observable), client_(CreateOrbelClientManager()) {
    // Checked first because the observer takes the client by reference.
    if (client_ == nullptr) {
        throw InstantiationException("MceAnalogDevice::MceAnalogDevice");
    }
    ntsc_ = LVideoSystemSetting::IsDefaultVideoSystemNtsc();
    observer_ = std::make_unique<MceAnalogDeviceObserver>(observable_, *client_);
    // The client gets a bare pointer while the device keeps ownership, so the destructor has to
    // remove the observer before the member goes away.
    client_->AddObserver(observer_.get());
}

MceAnalogDevice::~MceAnalogDevice() {
    // The observer stays registered during the wait, because the end of the recording arrives
    // through its update. Only afterwards are the channels dropped, which returns their tuner
    // references while this device still holds the client.
    if (observer_->IsRecording()) {
        StopRecording();
        // A video server that never reports the end cannot hold the device for good.
        if (!observer_->WaitForRecordingEnd(kCloseWaitMs)) {
            LFILE_LOG(u"MceAnalogDevice::~MceAnalogDevice - the recording did not end in time\n");
        }
    }
    observer_->ClearChannels();
    client_->RemoveObserver(observer_.get());
    client_->Release();
}

uint32_t MceAnalogDevice::SearchTimeoutMs(uint32_t tick, uint32_t preparationMs) {
    // Waits out what is left of the server's preparation plus a margin. With 60000 ms of
    // preparation, a tick of 20000 gives 40000 + 5000 = 45000, and a tick of 90000 gives 5000.
    return tick < preparationMs ? preparationMs - tick + kSearchMarginMs : kSearchMarginMs;
}

int32_t MceAnalogDevice::Open() {
    const uint32_t timeout = SearchTimeoutMs(Os::GetTickCount(), PreparationTimeMs());
    // Starts as a failure, so a network exception, which leaves it unassigned, is treated like a
    // refused search.
    int32_t status = -1;
    try {
        status = client_->GetLocalExternalInputs(timeout);
    } catch (const OrbelNetworkException&) {
    }
    if (status != 0) {
        // No search runs, so no result would come: the open result is given now.
        observable_.ReportOpenResult(UnreachableCode());
    }
    // Success in either case: callers learn of a failure from the reported open result, not from
    // this return value.
    return 0;
}

int32_t MceAnalogDevice::SetVideoWindow(HWND window) {
    // Merely kept here; StartRecording gives it to the tuner as the preview window.
    window_ = window;
    return 0;
}

int32_t MceAnalogDevice::GetInputNames(LStringArray& names) {
    names.Clear();
    try {
        // Works on a copy of the list, so a search running meanwhile cannot disturb the loop. The
        // position of a name is the index SelectInput expects, as long as the list stays the same.
        for (const auto& channel : observer_->GetChannels()) {
            names.AddString(channel->GetName());
        }
    } catch (const ArrayIndexOutOfBoundsException&) {
        return kNoChannel;
    }
    return 0;
}

int32_t MceAnalogDevice::GetAvailableBitRates(std::vector<uint32_t>& bitRates) {
    bitRates.clear();
    // Settings are excluded for belonging to the other system rather than included for matching
    // this one, so a frame-rate value that is neither of the two passes.
    const int32_t otherSystem = ntsc_ ? kFrameRatePal : kFrameRateNtsc;
    try {
        const uint32_t tuners = client_->GetExternalInputTunerCount();
        for (uint32_t t = 0; t < tuners; ++t) {
            ILOrbelTuner* tuner = client_->GetExternalInputTuner(t);
            for (uint32_t s = 0; s < tuner->GetAvailableSettingCount(); ++s) {
                ILOrbelTunerSetting* setting = tuner->GetAvailableSetting(s);
                if (setting->GetFrameRate() != otherSystem && setting->GetCodec() == kCodecMpeg2) {
                    bitRates.push_back(setting->GetBitRate());
                }
            }
        }
    } catch (const std::exception&) {
        // A list that changed meanwhile: what was read stays.
    }
    // Sorting comes first because unique removes neighbouring duplicates alone: 8, 4, 8 becomes 4,
    // 8, 8 and then 4, 8.
    std::sort(bitRates.begin(), bitRates.end());
    bitRates.erase(std::unique(bitRates.begin(), bitRates.end()), bitRates.end());
    return 0;
}

int32_t MceAnalogDevice::SelectInput(int32_t index) {
    if (observer_->IsRecording()) {
        return kBusy;
    }
    try {
        if (!observer_->GetChannel(index)->Select()) {
            return kNoChannel;
        }
    } catch (const ArrayIndexOutOfBoundsException&) {
        return kNoChannel;
    }
    // Stored after the tuner accepted, so a failed selection keeps the earlier channel for the
    // other methods.
    observer_->SetSelectedChannel(index);
    observable_.ReportStatus(kStatusInputSelected, 0);
    return 0;
}

int32_t MceAnalogDevice::GetVideoSystem(int32_t* system) {
    if (system != nullptr) {
        *system = ntsc_ ? 1 : 2;
    }
    return 0;
}

int32_t MceAnalogDevice::SetBitRatesForDuration(LMovieBitRates& rates, int32_t minutes) {
    if (observer_->IsRecording()) {
        return kBusy;
    }
    // Ten seconds of margin.
    LAdequateMovieFormatCalculator::GetAdequateMovieFormat(
        static_cast<unsigned long>(minutes) * 60000ul + 10000ul, rates);
    // The computed format's system bit rate becomes the request. The rates already hold that
    // format, even if the tuner then refuses the setting.
    return SetBitRatesForBitRate(rates, rates.GetSystemBitRate());
}

int32_t MceAnalogDevice::SetBitRatesForBitRate(LMovieBitRates& rates, uint32_t bitRate) {
    if (observer_->IsRecording()) {
        return kBusy;
    }
    try {
        ILOrbelTuner* tuner = observer_->GetSelectedChannel()->GetTuner();
        if (!tuner->SelectSetting(bitRate, ntsc_)) {
            return kNoChannel;
        }
        // The tuner's own choice is written back, which need not equal the requested rate.
        rates.SetVideoBitRate(tuner->GetSelectedBitRate());
    } catch (const ArrayIndexOutOfBoundsException&) {
        return kNoChannel;
    }
    return 0;
}

int32_t MceAnalogDevice::StartRecording(int32_t minutes) {
    if (observer_->IsRecording()) {
        return kBusy;
    }
    if (!IsRecordingLengthAllowed(minutes)) {
        return kBadLength;
    }
    try {
        ILOrbelTuner* tuner = observer_->GetSelectedChannel()->GetTuner();
        tuner->SetPreviewWindow(window_);
        // Recording before the download starts: its end may be reported before StartDownload returns.
        observer_->SetRecording(true);
        // The tuner counts in seconds: 90 minutes become 5400.
        if (tuner->StartDownload(static_cast<uint32_t>(minutes) * 60) != 0) {
            observer_->SetRecording(false);
            return kNoChannel;
        }
    } catch (const ArrayIndexOutOfBoundsException&) {
        // The exception comes from fetching the channel when none is validly selected; the flag is
        // put back to idle in any case.
        observer_->SetRecording(false);
        return kNoChannel;
    }
    return 0;
}

int32_t MceAnalogDevice::StopRecording() {
    if (!observer_->IsRecording()) {
        return 0;
    }
    try {
        // Success means the stop was accepted. The recording flag is left alone and falls when
        // update hears of the end, which is why the destructor still waits after this call.
        return observer_->GetSelectedChannel()->GetTuner()->StopDownload() == 0 ? 0 : kNoChannel;
    } catch (const ArrayIndexOutOfBoundsException&) {
        return kNoChannel;
    }
}

int32_t MceAnalogDevice::CheckReservation(int32_t minutes) {
    const TvSchedules schedules = TvSchedules::Installation();
    int32_t answer = 0;
    // The TV application's schedule takes precedence, and the media center is asked when that
    // application is absent. An empty optional means neither can answer, giving 413000, whereas a
    // contained 0 means the time is free.
    if (schedules.tvApplicationInstalled()) {
        answer = ILKestleRecScheduleChecker::CheckRecSchedule(minutes);
    } else if (const std::optional<int32_t> mediaCenter = schedules.mediaCenter(minutes)) {
        answer = *mediaCenter;
    } else {
        return kNoChannel;
    }
    // Any answer other than 0 counts as a conflict, negative ones included.
    return answer != 0 ? kScheduleConflict : 0;
}

int32_t MceAnalogDevice::GetCapturedVideoSource(LVideoSource& source) {
    try {
        const LFile file = *observer_->GetSelectedChannel()->GetTuner()->GetFile();
        return HandOverCapturedFile(file, source);
    } catch (const ArrayIndexOutOfBoundsException&) {
        return kNoChannel;
    }
}

void MceAnalogDevice::ForgetCapturedFile() {
    try {
        // Without a valid selected channel there is no tuner to ask, so the call ends quietly.
        observer_->GetSelectedChannel()->GetTuner()->ReleaseFile();
    } catch (const ArrayIndexOutOfBoundsException&) {
    }
}

bool MceAnalogDevice::IsRecording() {
    return observer_->IsRecording();
}

} // namespace Velmora
