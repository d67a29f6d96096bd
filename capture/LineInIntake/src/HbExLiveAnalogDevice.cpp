// The live-recorder capture device.
#include "HbExLiveAnalogDevice.h"

#include "CoreKit/LStringArray.h"
#include "Utility/LAdequateMovieFormatCalculator.h"
#include "Utility/LHarbora.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LVideoSource.h"

#include <array>

namespace Velmora {
namespace {

// Drives the live recorder through its client and translates both of its voices: direct answers
// become return codes, while later notifications reach the observer's update and become statuses.
// A call that returns 0 was merely accepted; the open result, the file name and the end of a
// recording arrive by notification. The bit-rate methods pick a quality that StartRecording then
// uses. The recording flag is raised by StartRecording and lowered by the notifications that end a
// recording.
constexpr int32_t kReservationConflict = 413004;
constexpr int32_t kBusyOrLost = 413006;
constexpr int32_t kAreaNotSetUpOld = 413007;
constexpr int32_t kAreaNotSetUpNew = 413008;
constexpr int32_t kOpenFailed = 413001;
constexpr int32_t kScheduledRecordingStarts = 413011;
constexpr int32_t kLiveRecorderFailure = 413012;

constexpr std::array kQualities{HbExLiveManager::REC_QUALITY_HIGH, HbExLiveManager::REC_QUALITY_STANDARD,
                                HbExLiveManager::REC_QUALITY_LONG};
constexpr uint32_t kAudioBitRate = 256000;
// Share mode of the recording file's handle: read and write.
constexpr unsigned long kShareReadWrite = 3;

// The product's version sorts after "5.5" (code unit by code unit).
int32_t AreaNotSetUp(const TvRecorderProduct& product) {
    // The comparison is strict: "5.5" itself gives 413007, while "5.6" gives 413008.
    return product.version().GetString() > std::u16string(u"5.5") ? kAreaNotSetUpNew : kAreaNotSetUpOld;
}

// A reservation answer: the number of a reservation in the way is a conflict.
int32_t ReservationCode(int32_t answer, const TvRecorderProduct& product) {
    // Zero and negative answers go through the general mapping, so 0 stays 0 and -6 also ends as
    // 413004; a positive answer, say 12, never reaches the mapping, which would call it a general
    // failure.
    return answer > 0 ? kReservationConflict : MapLiveRecorderAnswer(answer, product);
}

} // namespace

TvRecorderProduct TvRecorderProduct::Installation() {
    return {&LHarbora::IsInstalled, &LHarbora::IsSettledArea, &LHarbora::GetVersion};
}

int32_t MapLiveRecorderAnswer(int32_t answer, const TvRecorderProduct& product) {
    switch (answer) {
    case 0:
        return 0;
    case -4:
        return 6; // the bare code, as the callers have always seen it
    case -6:
        return kReservationConflict;
    case -100:
        return 3; // the bare code, as the callers have always seen it
    case -9000:
        return AreaNotSetUp(product);
    default:
        return kLiveRecorderFailure;
    }
}

int32_t MapLiveRecorderNotification(int32_t result) {
    if (result == 0) {
        return 0;
    }
    // Notifications have their own number space: -1 and -3 mean 413006 here, whereas
    // MapLiveRecorderAnswer would turn the same numbers into 413012.
    return result == -1 || result == -3 ? kBusyOrLost : kLiveRecorderFailure;
}

// ---- the observer

void HbExLiveAnalogDeviceObserver::TakeFile(const LString* name) {
    // A null name becomes an empty path, for which the holder stores a null file, so the file of
    // an earlier recording does not linger.
    file_.Take(name != nullptr ? *name : LString(), kShareReadWrite);
}

LFile HbExLiveAnalogDeviceObserver::CapturedFile() const {
    return file_.Get();
}

void HbExLiveAnalogDeviceObserver::ForgetCapturedFile() {
    file_.Forget();
}

void HbExLiveAnalogDeviceObserver::update(QelObservable&, void* record) {
    const auto* result = static_cast<const ExLiveResult*>(record);
    // Mapped once for all codes, though not every case uses it: 13 and 17 report error 0 whatever
    // the result says.
    const int32_t mapped = MapLiveRecorderNotification(result->result);
    switch (result->code) {
    case 1:
        // The cause is flattened: a result of -1 maps to 413006 but is reported as 413001, like
        // any other failed open.
        observable_.ReportOpenResult(mapped != 0 ? kOpenFailed : 0);
        break;
    case 6:
        // Success is silent here; a failure is reported as status 3, which also disarms the
        // reservation watch.
        if (mapped != 0) {
            observable_.ReportStatus(3, kScheduledRecordingStarts);
        }
        break;
    case 13:
        observable_.ReportStatus(1, 0);
        break;
    case 14: {
        // The file is stored before the status goes out, so an observer that asks for the captured
        // source on hearing status 2 already finds it.
        TakeFile(result->recordingFile);
        const LFile file = CapturedFile();
        // The path is a local whose address goes into the report, so it is valid for the duration
        // of that call.
        const LString path = file.IsNullFile() ? LString() : file.GetPathName();
        observable_.ReportStatus(2, mapped, &path);
        break;
    }
    case 15:
        // Not recording any more by the time the observers hear of the end.
        recording_ = false;
        if (mapped != 0) {
            observable_.ReportStatus(3, mapped);
        }
        break;
    case 16:
        // An end without a file name means there is nothing to hand over, so the file stored at
        // code 14 is let go. With a name, the stored file stays for GetCapturedVideoSource.
        if (result->recordingFile == nullptr) {
            ForgetCapturedFile();
        }
        recording_ = false;
        observable_.ReportStatus(4, mapped);
        break;
    case 17:
        observable_.ReportStatus(5, 0, nullptr, static_cast<uint32_t>(result->progress));
        break;
    default:
        break;
    }
}

// ---- the device

HbExLiveAnalogDevice::HbExLiveAnalogDevice(AnalogDeviceManagerObservable& observable,
                                           TvRecorderProduct product)
    : observable_(observable), product_(std::move(product)), client_(std::make_unique<HbExLiveManager>()),
      observer_(observable) {
    // Registered in the constructor body, when all members exist, because notifications may arrive
    // as soon as the client knows the observer.
    client_->AddObserver(&observer_);
}

HbExLiveAnalogDevice::~HbExLiveAnalogDevice() {
    observable_.ReportClosed();
    // The observer is detached and the client destroyed by hand, because members die in reverse
    // order of declaration: left to itself, observer_ would go before client_, which still holds
    // its address.
    client_->RemoveObservers();
    client_.reset();
}

int32_t HbExLiveAnalogDevice::SetVideoWindow(HWND window) {
    client_->SetVideoWnd(window);
    return 0;
}

int32_t HbExLiveAnalogDevice::InputMask() {
    // -1 (not reported) and -3 (not open) are no masks.
    const int32_t mask = client_->QueryInputResult();
    // With 0 every bit test fails, so GetInputNames adds nothing and SelectInput answers 413012.
    return mask < 0 ? 0 : mask;
}

int32_t HbExLiveAnalogDevice::GetInputNames(LStringArray& names) {
    const int32_t mask = InputMask();
    // Two different bits stand for the first input, and either or both give a single "VIDEO 1".
    // SelectInput has to choose between them.
    if (mask & (HbExLiveManager::INPUT_BIT_16 | HbExLiveManager::INPUT_BIT_2)) {
        names.AddString(LString(u"VIDEO 1"));
    }
    if (mask & HbExLiveManager::INPUT_BIT_4) {
        names.AddString(LString(u"VIDEO 2"));
    }
    return 0;
}

int32_t HbExLiveAnalogDevice::GetAvailableBitRates(std::vector<uint32_t>& bitRates) {
    bitRates.clear();
    for (const HbExLiveManager::REC_QUALITY quality : kQualities) {
        int bitRate = 0;
        HbExLiveManager::FLAMESIZE frameSize = HbExLiveManager::FLAMESIZE_D1;
        bool ntsc = false;
        // Qualities recorded in another format, or refused by the client, are left out. The list
        // keeps the order of kQualities and is not sorted; an empty list counts as a failure.
        if (client_->GetRecSpecResult(quality, bitRate, frameSize, ntsc) ==
            HbExLiveManager::REC_FORMAT_MPEG2) {
            bitRates.push_back(static_cast<uint32_t>(bitRate));
        }
    }
    return bitRates.empty() ? kLiveRecorderFailure : 0;
}

int32_t HbExLiveAnalogDevice::SelectInput(int32_t index) {
    const int32_t mask = InputMask();
    HbExLiveManager::INPUT_BITS input;
    // Bit 16 wins over bit 2 when the mask has both. Any index other than 0 means the second
    // input, so 1 and 5 select the same one.
    if (index == 0 && (mask & HbExLiveManager::INPUT_BIT_16)) {
        input = HbExLiveManager::INPUT_BIT_16;
    } else if (index == 0 && (mask & HbExLiveManager::INPUT_BIT_2)) {
        input = HbExLiveManager::INPUT_BIT_2;
    } else if (index != 0 && (mask & HbExLiveManager::INPUT_BIT_4)) {
        input = HbExLiveManager::INPUT_BIT_4;
    } else {
        return kLiveRecorderFailure;
    }
    return Map(client_->SelectInput(input));
}

int32_t HbExLiveAnalogDevice::GetVideoSystem(int32_t* system) {
    int bitRate = 0;
    HbExLiveManager::FLAMESIZE frameSize = HbExLiveManager::FLAMESIZE_D1;
    bool ntsc = false;
    // A refusal (not open) tells no system either.
    if (client_->GetRecSpecResult(HbExLiveManager::REC_QUALITY_STANDARD, bitRate, frameSize, ntsc) <=
        HbExLiveManager::REC_FORMAT_NONE) {
        return kLiveRecorderFailure;
    }
    *system = ntsc ? 1 : 2;
    return 0;
}

// A quality passes three gates in turn: it records MPEG-2, its bit rate fits within the needed
// one, and the recorder has no reservation in the way. The rates are touched after the last gate,
// so a refused trial leaves them as they were.
bool HbExLiveAnalogDevice::TryQuality(HbExLiveManager::REC_QUALITY quality, int32_t minutes,
                                      const LMovieBitRates& needed, LMovieBitRates& rates, int32_t& code) {
    int bitRate = 0;
    HbExLiveManager::FLAMESIZE frameSize = HbExLiveManager::FLAMESIZE_D1;
    bool ntsc = false;
    if (client_->GetRecSpecResult(quality, bitRate, frameSize, ntsc) != HbExLiveManager::REC_FORMAT_MPEG2) {
        code = kLiveRecorderFailure;
        return false;
    }
    // Too high a rate leaves the code untouched, so the verdict of an earlier quality survives.
    // For example, with 5,000,000 needed, a quality of 8,000,000 is passed over silently and one
    // of 4,000,000 goes on to the reservation check.
    if (needed.GetSystemBitRate() < static_cast<uint32_t>(bitRate)) {
        return false;
    }
    code = ReservationCode(client_->CheckReserve(quality, minutes), product_);
    if (code != 0) {
        return false;
    }
    rates.SetVideoBitRateFromSystem(static_cast<uint32_t>(bitRate));
    return true;
}

int32_t HbExLiveAnalogDevice::SetBitRatesForDuration(LMovieBitRates& rates, int32_t minutes) {
    // The format is computed for the length in milliseconds: 60 minutes ask for 3,600,000 + 10,000
    // = 3,610,000.
    LMovieBitRates needed;
    // Ten seconds of margin.
    LAdequateMovieFormatCalculator::GetAdequateMovieFormat(
        static_cast<unsigned long>(minutes) * 60000ul + 10000ul, needed);
    rates = needed;
    // No trial that decides a code: every quality asks more than the length allows.
    int32_t code = kLiveRecorderFailure;
    // Qualities are tried in the order of kQualities and the first accepted one ends the loop,
    // leaving quality_ on it for StartRecording. An accepted trial sets the code to 0, which wipes
    // out a conflict that a previous quality met.
    for (const HbExLiveManager::REC_QUALITY quality : kQualities) {
        quality_ = quality;
        if (TryQuality(quality, minutes, needed, rates, code)) {
            break;
        }
    }
    return code;
}

int32_t HbExLiveAnalogDevice::SetBitRatesForBitRate(LMovieBitRates& rates, uint32_t bitRate) {
    LMovieBitRates needed(0, kAudioBitRate);
    needed.SetVideoBitRateFromSystem(bitRate);
    rates = needed;
    for (const HbExLiveManager::REC_QUALITY quality : kQualities) {
        int32_t code = 0;
        // No length is known here, so the reservation check asks for one minute. The trial's own
        // code is dropped: a conflict on all qualities also ends as 413012.
        if (TryQuality(quality, 1, needed, rates, code)) {
            // Unlike the choice by duration, the quality changes on acceptance alone, so a failed
            // request keeps the previous choice.
            quality_ = quality;
            return 0;
        }
    }
    return kLiveRecorderFailure;
}

int32_t HbExLiveAnalogDevice::StartRecording(int32_t minutes) {
    // Uses the quality of the last bit-rate choice, or standard when none was made.
    const int32_t code = Map(client_->Start(quality_, minutes));
    if (code == 0) {
        observer_.SetRecording(true);
    }
    return code;
}

int32_t HbExLiveAnalogDevice::StopRecording() {
    // The recording flag stays up after an accepted stop; notification 15 or 16 lowers it.
    return Map(client_->Stop());
}

int32_t HbExLiveAnalogDevice::CheckReservation(int32_t minutes) {
    // Asks for the standard quality whatever quality_ holds, so the answer does not depend on a
    // bit-rate choice.
    return ReservationCode(client_->CheckReserve(HbExLiveManager::REC_QUALITY_STANDARD, minutes), product_);
}

int32_t HbExLiveAnalogDevice::GetCapturedVideoSource(LVideoSource& source) {
    return HandOverCapturedFile(observer_.CapturedFile(), source);
}

void HbExLiveAnalogDevice::ForgetCapturedFile() {
    observer_.ForgetCapturedFile();
}

int32_t HbExLiveAnalogDevice::Open() {
    // Installation and area are checked before the client is asked, so these two failures return
    // without any open notification.
    if (!product_.isInstalled()) {
        return kLiveRecorderFailure;
    }
    if (!product_.isSettledArea()) {
        return AreaNotSetUp(product_);
    }
    return Map(client_->OpenServer());
}

bool HbExLiveAnalogDevice::IsRecording() {
    return observer_.IsRecording();
}

} // namespace Velmora
