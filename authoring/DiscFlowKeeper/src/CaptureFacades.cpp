/*
 * Gives the user interface one call per camcorder or analog-input operation and turns a missing or
 * closed device into a plain return value. Most camcorder calls run through OnCamcorder, which
 * maps two exceptions to a fallback; the analog calls test for the manager or its readiness first.
 * Starting or stopping a camcorder capture also posts an event to the state machine, but only
 * after the device has accepted the request. For analog inputs, GetInputNames hides the platform's
 * own inputs and stores an index map that SelectInput needs later; a mutex guards that map.
 */
#include "CaptureFacades.h"

#include "ControllerManager.h"
#include "Estimators.h"
#include "StateMachine.h"

#include "COM/ComBase.h"
#include "CamcorderIntake/ILVideoDeviceManager.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/Log.h"
#include "DiscLayout/ILStructCutList.h"
#include "LineInIntake/ILAnalogDeviceManager.h"
#include "QelThread/QelThread.h"
#include "Utility/LBrumelSetting.h"
#include "Utility/LCamcorderIntakeSetting.h"
#include "Utility/LDirectMpegCaptureSetting.h"
#include "Utility/LEditModeBitrateValueSetting.h"
#include "Utility/LHdvSourceTranscodeSetting.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LUnique.h"
#include "os/Text.h"

#include <utility>

namespace Velmora {

ILCamcorderIntake::~ILCamcorderIntake() = default;
ILLineInIntake::~ILLineInIntake() = default;
CamcorderIntakeFacade::~CamcorderIntakeFacade() = default;
LineInIntakeFacade::~LineInIntakeFacade() = default;

namespace {

// These numbers must agree with the cases in SubStateEditingMovie::OnEvent: 401 and 402 empty its
// pending list and mark a capture as running, 421 ends a manual one.
constexpr int32_t kCaptureStartedChecked = 401;
constexpr int32_t kCaptureStarted = 402;
constexpr int32_t kCaptureStopRequested = 421;

// Capability flags of the camcorder.
constexpr uint32_t kMpegDevice = 0x01;
constexpr uint32_t kHdvDevice = 0x02;
constexpr uint32_t kDvCaptureType = 0x04;
constexpr uint32_t kHdvStream = 0x20;
constexpr uint32_t kSecondCheckedStart = 0x40;

constexpr int32_t kMpegCapture = 5;
constexpr int32_t kDvCapture = 1;
constexpr int32_t kHdvCapture = 6;

// Capture options: stop at recording-date breaks, split the capture.
constexpr uint32_t kRecDateStop = 1;
constexpr uint32_t kSplit = 2;

// The device modes in which a camcorder is a camera (no tape transport), and the media state of a
// camcorder without a cassette.
constexpr int32_t kCameraModes[] = {2, 4, 6};
constexpr int32_t kNoCassette = 2;

// The movie manager's folders of which the capture would need one more.
constexpr int32_t kMostMovieFolders = 12;

// The device's answer, or `fallback` when there is no device (no device manager yet, or none open).
template <class T, class Operation>
T OnCamcorder(ControllerManager& controllers, T fallback, Operation operation) {
    // Only these two exception types become the fallback; anything else passes to the caller. The
    // result type follows the fallback, so its literal matters: 0u gives an unsigned answer for
    // the capability flags.
    try {
        return operation(controllers.GetVideoDeviceManager());
    } catch (const IllegalStateException&) {
        return fallback;
    } catch (const NoSuchElementException&) {
        return fallback;
    }
}

// A transport command: true when the device took it.
template <class Operation> bool Command(ControllerManager& controllers, Operation operation) {
    // True means only that no exception came back; a value returned by the device call itself is
    // not looked at.
    return OnCamcorder(controllers, false, [&](ILVideoDeviceManager& device) {
        operation(device);
        return true;
    });
}

// The number is cast to the enumeration without a range check, so callers must pass a valid
// VideoQuality value.
int32_t QualityBitRate(int32_t quality) {
    return static_cast<int32_t>(LEditModeBitrateValueSetting::GetBitrateByVideoQuality(
        static_cast<LEditModeBitrateValueSetting::VideoQuality>(quality)));
}

// The capture format the device flags and the settings ask for.
void SetCaptureFormat(ILVideoDeviceManager& device, int32_t quality) {
    // The order of the tests decides when several flags are set: 0x06 has both the DV and the HDV
    // bit and gets DV capture, format 1 with rate 0. When no branch applies, for example with
    // flags 0, SetCaptureFormat is not called on the device at all.
    const uint32_t flags = device.GetCapabilities();
    if ((flags & kMpegDevice) != 0 && LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenEditMode()) {
        device.SetCaptureFormat(kMpegCapture, QualityBitRate(quality));
    } else if ((flags & kDvCaptureType) != 0) {
        device.SetCaptureFormat(kDvCapture, 0);
    } else if ((flags & kHdvDevice) != 0) {
        // The quality's bit rate is passed on only for flags such as 0x22 with pre-transcoding
        // switched on; 0x02 alone gives format 6 with rate 0.
        const bool transcode =
            (flags & kHdvStream) != 0 && LHdvSourceTranscodeSetting::IsPreTranscodeSetting();
        device.SetCaptureFormat(kHdvCapture, transcode ? QualityBitRate(quality) : 0);
    }
}

void SetCaptureFolder(ILVideoDeviceManager& device) {
    device.SetCaptureFolder(LUnique::GetInstance()->GetWorkAndCaptureFolder());
}

// The movie folders are full when there are 12 of them and the selected one already holds cuts.
bool AreMovieFoldersFull(ControllerManager& controllers) {
    // Example: 11 folders are never full, and 12 with an empty selected folder are not full
    // either, because that folder can still take the movies. A missing selection, whether null or
    // an exception, also counts as not full.
    ILClipKeeper& clips = controllers.GetClipKeeper();
    if (clips.GetMovieFolderCount() < kMostMovieFolders) {
        return false;
    }
    try {
        ILStructCutList* selected = clips.GetSelectedMovieFolder();
        return selected != nullptr && selected->GetCutCount() != 0;
    } catch (const NoSuchElementException&) {
        return false;
    }
}

} // namespace

// ---- the camcorder

void CamcorderIntakeFacade::DeviceOperation7(int32_t value) {
    // The value is the preview window's handle.
    m_controllers.GetVideoDeviceManager().SetPreviewWindow(HWND(static_cast<uint32_t>(value)));
}

int32_t CamcorderIntakeFacade::GetCamcorderMode() {
    return OnCamcorder(m_controllers, 0,
                       [](ILVideoDeviceManager& device) { return device.GetTransportState(); });
}

int32_t CamcorderIntakeFacade::GetDeviceValue12() {
    return OnCamcorder(m_controllers, 0,
                       [](ILVideoDeviceManager& device) { return device.GetVideoSystem(); });
}

int32_t CamcorderIntakeFacade::GetConnectionState() {
    return OnCamcorder(m_controllers, 0, [](ILVideoDeviceManager& device) { return device.GetMediaState(); });
}

int32_t CamcorderIntakeFacade::GetDeviceValue10() {
    return OnCamcorder(m_controllers, 0, [](ILVideoDeviceManager& device) { return device.GetDeviceMode(); });
}

bool CamcorderIntakeFacade::DeviceCommand14(int32_t) {
    // The timecode read here is the device's; the sub-facade's caller gives no place for it.
    return Command(m_controllers, [](ILVideoDeviceManager& device) {
        LString timecode;
        device.GetTimecode(timecode);
    });
}

bool CamcorderIntakeFacade::DeviceCommand15() {
    return Command(m_controllers, [](ILVideoDeviceManager& device) { device.Play(); });
}

bool CamcorderIntakeFacade::DeviceCommand16() {
    return Command(m_controllers, [](ILVideoDeviceManager& device) { device.Stop(); });
}

bool CamcorderIntakeFacade::DeviceCommand17() {
    return Command(m_controllers, [](ILVideoDeviceManager& device) { device.Pause(); });
}

bool CamcorderIntakeFacade::DeviceCommand18() {
    return Command(m_controllers, [](ILVideoDeviceManager& device) { device.FastForward(); });
}

bool CamcorderIntakeFacade::DeviceCommand19() {
    return Command(m_controllers, [](ILVideoDeviceManager& device) { device.Rewind(); });
}

bool CamcorderIntakeFacade::DeviceCommand20() {
    return Command(m_controllers, [](ILVideoDeviceManager& device) { device.FrameForward(); });
}

bool CamcorderIntakeFacade::DeviceCommand21() {
    return Command(m_controllers, [](ILVideoDeviceManager& device) { device.FrameRewind(); });
}

// The folder, the options and the format are set before the start so that they apply to this
// capture. Options 0 clears the split and date-stop bits that a checked start may have left. The
// folder limit is not tested here.
bool CamcorderIntakeFacade::StartCapture(int32_t quality) {
    const bool started = OnCamcorder(m_controllers, false, [quality](ILVideoDeviceManager& device) {
        SetCaptureFolder(device);
        device.SetCaptureOptions(0);
        SetCaptureFormat(device, quality);
        return device.StartManualCapture();
    });
    if (started) {
        m_stateMachine.Post(kCaptureStarted, 0);
    }
    return started;
}

int32_t CamcorderIntakeFacade::StartCaptureChecked(bool split, int32_t quality) {
    // Gives 0 when started, kCaptureLimit when the movie folders are full, and kNotStarted when
    // the device refuses or is missing. Only 0 posts event 401.
    const int32_t result = OnCamcorder(m_controllers, kNotStarted, [&](ILVideoDeviceManager& device) {
        SetCaptureFolder(device);
        // Both choices share one word: split together with the date stop gives 3, split alone
        // gives 2.
        device.SetCaptureOptions((split ? kSplit : 0) |
                                 (LCamcorderIntakeSetting::IsRecDateStop() ? kRecDateStop : 0));
        SetCaptureFormat(device, quality);
        // Tested before the device moves, because the first movie of a 401 start asks for a new
        // folder in SubStateEditingMovie.
        if (AreMovieFoldersFull(m_controllers)) {
            return kCaptureLimit;
        }
        // A device with flag 0x40 begins with a tape scan instead of the capture;
        // SubStateEditingMovie calls StartAutoCapture when event 419 arrives.
        const bool started = (device.GetCapabilities() & kSecondCheckedStart) != 0
                                 ? device.StartTapeScan()
                                 : device.StartAutoCapture();
        return started ? 0 : kNotStarted;
    });
    if (result == 0) {
        m_stateMachine.Post(kCaptureStartedChecked, 0);
    }
    return result;
}

bool CamcorderIntakeFacade::StopCapture() {
    // Event 421 makes the editing sub-state hand over its pending movies, so it must not be posted
    // when the device did not take the stop.
    const bool stopped = Command(m_controllers, [](ILVideoDeviceManager& device) { device.StopCapture(); });
    if (stopped) {
        m_stateMachine.Post(kCaptureStopRequested, 0);
    }
    return stopped;
}

uint32_t CamcorderIntakeFacade::GetDeviceFlags() {
    return OnCamcorder(m_controllers, 0u,
                       [](ILVideoDeviceManager& device) { return device.GetCapabilities(); });
}

bool CamcorderIntakeFacade::IsDeviceReady() {
    return OnCamcorder(m_controllers, false,
                       [](ILVideoDeviceManager& device) { return device.IsDeviceInitialized(); });
}

int32_t CamcorderIntakeFacade::GetCaptureLength(uint32_t bitRate) {
    return CaptureLengthCalculator(m_controllers).GetCamcorderCaptureMinutes(bitRate);
}

// Gives 0 without a device, 2 for a camera and 1 for the rest: device mode 4 is in kCameraModes
// and gives 2, mode 3 gives 1.
int32_t CamcorderIntakeFacade::GetDeviceKind() {
    if (!HasDevice()) {
        return 0;
    }
    const int32_t mode = GetDeviceValue10();
    for (int32_t camera : kCameraModes) {
        if (mode == camera) {
            return 2;
        }
    }
    return 1;
}

// Gives 0 without a device, 1 when the media state says there is no cassette, and 2 otherwise.
int32_t CamcorderIntakeFacade::GetDeviceMode() {
    if (!HasDevice()) {
        return 0;
    }
    return GetConnectionState() == kNoCassette ? 1 : 2;
}

int32_t CamcorderIntakeFacade::GetTransportState() {
    return GetCamcorderMode();
}

// A result of 1 means a device is present but offers none of the three capture kinds. 0 also
// covers the case of no device, so it does not prove that one is there.
int32_t CamcorderIntakeFacade::GetCaptureCondition() {
    if (!HasDevice()) {
        return 0;
    }
    return (GetDeviceFlags() & (kMpegDevice | kHdvDevice | kDvCaptureType)) == 0 ? 1 : 0;
}

bool CamcorderIntakeFacade::HasDevice() {
    return IsDeviceReady();
}

bool CamcorderIntakeFacade::SetPreviewWindow(HWND window) {
    return OnCamcorder(m_controllers, false,
                       [window](ILVideoDeviceManager& device) { return device.SetPreviewWindow(window); });
}

bool CamcorderIntakeFacade::GetTimeCodeText(LString& text) {
    if (!HasDevice()) {
        return false;
    }
    return OnCamcorder(m_controllers, false, [&text](ILVideoDeviceManager& device) {
        // Read into a local first, so the caller's text stays untouched if the device throws.
        LString timecode;
        device.GetTimecode(timecode);
        text = timecode;
        return true;
    });
}

// ---- the analog inputs

// Asks the media platform for its inputs in a COM apartment of its own, while the caller waits.
class LineInIntakeFacade::ExternalInputCountThread final : public QelThread {
public:
    // Holds references only, so the result, the names and the lister must outlive the thread;
    // CountPlatformInputsLocked joins it before its locals go away.
    ExternalInputCountThread(int32_t& result, LStringArray& names, const PlatformInputLister& lister)
        : QelThread("ExternalInputCountThread"), m_result(result), m_names(names), m_lister(lister) {}

    void run() override {
        m_result = 0;
        // The apartment belongs to this thread, so the threading model of the caller does not
        // matter. A failed initialisation must not be paired with CoUninitialize, hence the early
        // return with a count of 0.
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
            return;
        }
        // Nothing may escape from here, or CoUninitialize would be skipped. Names added before an
        // exception stay in the list even though the count remains 0.
        try {
            m_result = m_lister ? m_lister(m_names) : 0;
        } catch (...) {
            // A failing platform leaves the count as it was.
            LFILE_LOG(u"LineInIntake::ExternalInputCountThread - the media platform failed\n");
        }
        CoUninitialize();
    }

private:
    int32_t& m_result;
    LStringArray& m_names;
    const PlatformInputLister& m_lister;
};

// A lister that adds no names and returns 0, so with it GetInputNames filters nothing out.
PlatformInputLister LineInIntakeFacade::ProductPlatformInputs() {
    return [](LStringArray&) {
        LFILE_LOG(u"LineInIntake::ExternalInputCountThread - no media platform core\n");
        return 0;
    };
}

LineInIntakeFacade::LineInIntakeFacade(ControllerManager& controllers, PlatformInputLister lister)
    : m_controllers(controllers), m_lister(std::move(lister)) {}

// Uses the finding call, which gives null for a missing manager, so the methods that test this
// first can then fetch the manager by reference.
bool LineInIntakeFacade::IsReady() {
    ILAnalogDeviceManager* analog = m_controllers.FindAnalogDeviceManager();
    return analog != nullptr && analog->IsDeviceReady();
}

int32_t LineInIntakeFacade::AnalogOperation7(int32_t window) {
    return SetPreviewWindow(HWND(static_cast<uint32_t>(window)));
}

int32_t LineInIntakeFacade::SetPreviewWindow(HWND window) {
    return IsReady() ? m_controllers.GetAnalogDeviceManager().SetVideoWindow(window) : kNoDevice;
}

bool LineInIntakeFacade::HasDeviceManager() {
    return m_controllers.FindAnalogDeviceManager() != nullptr;
}

int32_t LineInIntakeFacade::GetBitRates(std::vector<uint32_t>& bitRates) {
    // Needs only the manager, not a ready device. AnalogOperation11 called directly answers 0
    // without a manager, so this test is what makes the absence visible as kNoDevice.
    return HasDeviceManager() ? AnalogOperation11(bitRates) : kNoDevice;
}

int32_t LineInIntakeFacade::StopCapture() {
    return AnalogOperation16();
}

int32_t LineInIntakeFacade::AnalogOperation8(int32_t* system) {
    return IsReady() ? m_controllers.GetAnalogDeviceManager().GetVideoSystem(system) : kNoDevice;
}

int32_t LineInIntakeFacade::AnalogOperation11(std::vector<uint32_t>& bitRates) {
    ILAnalogDeviceManager* analog = m_controllers.FindAnalogDeviceManager();
    return analog != nullptr ? analog->GetAvailableBitRates(bitRates) : 0;
}

int32_t LineInIntakeFacade::AnalogOperation16() {
    return IsReady() ? m_controllers.GetAnalogDeviceManager().StopRecording() : kNoDevice;
}

int32_t LineInIntakeFacade::GetCaptureLength(uint32_t bitRate) {
    return CaptureLengthCalculator(m_controllers).GetAnalogCaptureMinutes(bitRate);
}

int64_t LineInIntakeFacade::AnalogValue20() {
    ILAnalogDeviceManager* analog = m_controllers.FindAnalogDeviceManager();
    return analog != nullptr && analog->IsRecording() ? 1 : 0;
}

int32_t LineInIntakeFacade::GetAnalogKind() {
    ILAnalogDeviceManager* analog = m_controllers.FindAnalogDeviceManager();
    if (analog == nullptr) {
        return 0;
    }
    const int32_t kind = analog->GetDeviceKind();
    // Kinds outside 1 to 3 are reported as 0, the same answer as for a missing manager.
    return kind >= 1 && kind <= 3 ? kind : 0;
}

// Names are appended, so the caller's list should be empty on entry for its positions to match the
// index map. Example: for device inputs A, B, C with B owned by the platform, the caller gets A
// and C and the map becomes {0, 2}.
int32_t LineInIntakeFacade::GetInputNames(LStringArray& names) {
    if (!IsReady()) {
        return kNoDevice;
    }
    LStringArray inputs;
    const int32_t result = m_controllers.GetAnalogDeviceManager().GetInputNames(inputs);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_indexMap.clear();
    // The platform is asked once. While the live setting is off the count returns early and leaves
    // m_counted false, so a later call tries again.
    if (!m_counted) {
        CountPlatformInputsLocked();
    }
    for (unsigned n = 0; n < inputs.GetCount(); ++n) {
        const LString& name = inputs.GetString(n);
        bool platformOwn = false;
        for (unsigned p = 0; p < m_platformInputs.GetCount() && !platformOwn; ++p) {
            // The comparison ignores case, so a name that differs only in its capitals is still
            // recognised as the platform's.
            platformOwn = Os::CompareShellNoCase(name.Text(), m_platformInputs.GetString(p).Text()) == 0;
        }
        if (!platformOwn) {
            names.AddString(name);
            m_indexMap.push_back(static_cast<int32_t>(n));
        }
    }
    return result;
}

int32_t LineInIntakeFacade::SelectInput(int32_t index) {
    if (!IsReady()) {
        return kNoDevice;
    }
    // Translates a position in the filtered list to the device's own index: with the map {0, 2}, 1
    // selects input 2. An index outside the map, or any index before GetInputNames has run, goes
    // to the device unchanged.
    int32_t device = index;
    {
        // The lock covers only the map lookup and is released before the device is called.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (index >= 0 && static_cast<size_t>(index) < m_indexMap.size()) {
            device = m_indexMap[static_cast<size_t>(index)];
        }
    }
    return m_controllers.GetAnalogDeviceManager().SelectInput(device);
}

int32_t LineInIntakeFacade::StartRecording(int32_t minutes, int32_t settings, bool force) {
    if (!IsReady()) {
        return kNoDevice;
    }
    ILAnalogDeviceManager& analog = m_controllers.GetAnalogDeviceManager();
    LMovieBitRates rates;
    // The settings argument is used as a bit rate. It is applied before the reservation check, and
    // a failure here ends the call with the device's code.
    if (const int32_t applied = analog.SetBitRatesForBitRate(rates, static_cast<uint32_t>(settings));
        applied != 0) {
        return applied;
    }
    if (minutes == -1) {
        minutes = kDefaultMinutes;
    }
    const int32_t check = analog.CheckReservation(minutes);
    // A forced start may go over a refusal of the schedule check, never over a conflict with a
    // reservation nor over the two refusals that no start can overcome.
    const bool mayStart = check == 0 || (force && check != kScheduleConflict);
    if (mayStart && check != kScheduleRefusedA && check != kScheduleRefusedB) {
        const int32_t start = analog.StartRecording(minutes);
        // After a forced start that worked, the refusal code of the check is returned instead of
        // 0. Example: check gives a refusal that force may pass, start gives 0, and the caller
        // receives the refusal although the recording runs; a failing start returns its own code.
        if (check == 0 || start != 0) {
            return start;
        }
    }
    return check;
}

int32_t LineInIntakeFacade::CountPlatformInputs() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return CountPlatformInputsLocked();
}

// The caller must hold m_mutex. It stays held while the thread runs, so the lister must not call
// back into methods that take the same lock, or both would wait forever.
int32_t LineInIntakeFacade::CountPlatformInputsLocked() {
    if (!LBrumelSetting::IsEnabledLive()) {
        return -1;
    }
    int32_t found = 0;
    LStringArray names;
    ExternalInputCountThread thread(found, names, m_lister);
    // If the thread cannot start, the count stays 0 and the list empty, yet m_counted is still set
    // below, so GetInputNames does not try again.
    if (thread.start()) {
        thread.join(-1);
    }
    for (unsigned n = 0; n < names.GetCount(); ++n) {
        m_platformInputs.AddString(names.GetString(n));
    }
    m_counted = true;
    // Returns whether there are inputs, not how many: a lister result of 3 gives 1, 0 gives 0, and
    // -1 above means the setting is off.
    return found != 0 ? 1 : 0;
}

} // namespace Velmora
