// The media-platform TV device.
#include "NolmAnalogDevice.h"

#include "ManagerRules.h"

#include "NolmRecordingRules.h"

#include "COM/ModuleLoader.h"
#include "COM/TaskMemory.h"
#include "COM/Variant.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoIndexInfo.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Clock.h"

#include <algorithm>

namespace Velmora {
namespace {

// Finds the platform's TV tuner classes, lists their usable inputs and runs recordings on a
// separate thread. Open comes first: it makes the manager and fills the parallel input lists and
// the bit rates that later calls index into. One class is open at a time, and SelectInput switches
// to another when the wanted input belongs to it, then keeps a descriptor of that input.
// StartRecording hands the manager, the parameters, the window and the descriptor to a
// NolmCapturingThread. From then on the device and the thread meet through block_, which carries
// the stop and done events, the file and the chapter points.
constexpr int32_t kOpenFailed = 413001;
constexpr int32_t kPlatformFailure = 413009;
constexpr int32_t kItemFilter = 1312;
constexpr int32_t kItemFilterKind = 2;
constexpr uint32_t kStopWaitMs = 10000;
// The capture file's handle: not shared.
constexpr unsigned long kShareNone = 0;

// Writes through lVal for both types used here: VT_I4 and VT_INT share the same 32 bits of the
// union. The result owns nothing, so callers need not clear it.
VARIANT Number(VARTYPE type, int32_t number) {
    VARIANT value;
    VariantInit(&value);
    value.vt = type;
    value.lVal = number;
    return value;
}

// Anchors the lookup of the platform core beside this library.
void Anchor() {}

// A property of an entry or item, read as a 64-bit number (0 when it is none) or a text.
int64_t Wide(const VARIANT& value) {
    switch (value.vt) {
    case VT_I8:
        return value.llVal;
    case VT_I4:
    case VT_INT:
        return value.lVal;
    default:
        return 0;
    }
}

// Initialises the variant before the read, so that a caller may run VariantClear on it even when
// the read fails. After a success the caller owns the content and has to clear it.
template <class Reader> bool ReadProperty(Reader read, VARIANT& value) {
    VariantInit(&value);
    return SUCCEEDED(read(&value));
}

} // namespace

NolmAnalogDevice::NolmAnalogDevice(AnalogDeviceManagerObservable& observable, TvSchedules schedules)
    : observable_(observable), schedules_(std::move(schedules)),
      ntsc_(LVideoSystemSetting::IsDefaultVideoSystemNtsc()) {}

// The recording is asked to stop before the tuner's objects are closed, and the manager that made
// those objects goes last.
NolmAnalogDevice::~NolmAnalogDevice() {
    StopRecording();
    ReleaseDeviceObjects();
    manager_.Reset();
}

// Closes the open object before dropping the references taken from it. Everything here belongs to
// one class, including the cached items_ list and the selected input_, so an input has to be
// selected again after a change of class. Does nothing harmful when no class is open.
void NolmAnalogDevice::ReleaseDeviceObjects() {
    if (object_) {
        object_->CloseObject();
    }
    input_.Reset();
    parameters_.Reset();
    items_.Reset();
    info_.Reset();
    object_.Reset();
}

// Needs manager_ to be set. A failure at any step gives an empty reference, which callers test
// before using the query.
NolmRef<INolmMedia> NolmAnalogDevice::ClassQuery() const {
    NolmRef<INolmMedia> query;
    if (FAILED(manager_->CreateMedia(1, IID_INolmMedia, query.Out())) ||
        FAILED(query->PutProperty(NOLM_PROPERTY_MEDIA_KIND, Number(VT_INT, NOLM_MEDIA_TV_TUNER))) ||
        FAILED(query->PutProperty(NOLM_PROPERTY_CLASS_KIND, Number(VT_INT, NOLM_CLASS_TV)))) {
        query.Reset();
    }
    return query;
}

NolmRef<INolmMedia> NolmAnalogDevice::ItemFilter() const {
    NolmRef<INolmMedia> filter;
    if (FAILED(manager_->CreateMedia(1, IID_INolmMedia, filter.Out())) ||
        FAILED(filter->PutProperty(NOLM_PROPERTY_ITEM_FILTER, Number(VT_I4, kItemFilter))) ||
        FAILED(filter->PutProperty(NOLM_PROPERTY_ITEM_FILTER_KIND, Number(VT_I4, kItemFilterKind)))) {
        filter.Reset();
    }
    return filter;
}

// Opening a class closes the previous one, even if the new one then fails. Without `listing` the
// lists stay as they are, which lets SelectInput reopen a class without adding its inputs a second
// time.
bool NolmAnalogDevice::OpenClass(INolmMediaList* classes, uint32_t index, bool listing) {
    const LONG entry = static_cast<LONG>(index);
    VARIANT id;
    if (!ReadProperty([&](VARIANT* v) { return classes->GetItemProperty(entry, NOLM_PROPERTY_DEVICE_ID, v); },
                      id) ||
        id.vt != VT_BSTR || id.bstrVal == nullptr) {
        VariantClear(&id);
        return false;
    }
    // The text is copied because the variant that holds it is cleared below, once the query has
    // received the identifier.
    const std::u16string device(id.bstrVal);
    if (listing) {
        devices_.push_back(device);
    }
    NolmRef<INolmMedia> query = ClassQuery();
    const bool written = query && SUCCEEDED(query->PutProperty(NOLM_PROPERTY_DEVICE_ID, id));
    VariantClear(&id);
    ReleaseDeviceObjects();
    if (!written ||
        FAILED(manager_->GetObject(IID_INolmMedia, query.Get(), IID_INolmObject, object_.Out()))) {
        object_.Reset();
        return false;
    }
    openClass_ = static_cast<int32_t>(index);
    NolmRef<INolmContainer> container;
    NolmRef<INolmMedia> filter = ItemFilter();
    NolmRef<INolmContainer> filtered;
    LONG count = 0;
    if (FAILED(object_->OpenObject(0)) ||
        FAILED(object_->QueryInterface(IID_INolmTvDeviceInfo, info_.Out())) ||
        FAILED(object_->QueryInterface(IID_INolmContainer, container.Out())) || !filter ||
        FAILED(container->FindItem(IID_INolmMedia, filter.Get(), 0, IID_INolmContainer, filtered.Out())) ||
        FAILED(filtered->GetItemCount(&count))) {
        return false;
    }
    for (LONG i = 0; i < count; ++i) {
        NolmRef<INolmItem> item;
        VARIANT flags;
        if (FAILED(filtered->GetItem(i, IID_INolmItem, item.Out())) ||
            !ReadProperty([&](VARIANT* v) { return item->GetProperty(NOLM_PROPERTY_ITEM_FLAGS, v); },
                          flags)) {
            return false;
        }
        const int64_t identity = Wide(flags);
        VariantClear(&flags);
        // An item whose flags are not a number reads as 0, lacks the usable bit and is skipped.
        // The whole flags value serves as the identity, so an input already listed from an earlier
        // class is not listed again.
        if ((identity & NOLM_ITEM_USABLE) == 0 || !listing ||
            std::find(inputIdentities_.begin(), inputIdentities_.end(), identity) != inputIdentities_.end()) {
            continue;
        }
        VARIANT name;
        if (!ReadProperty([&](VARIANT* v) { return item->GetProperty(NOLM_PROPERTY_ITEM_NAME, v); }, name)) {
            return false;
        }
        inputIdentities_.push_back(identity);
        inputNames_.AddString(name.vt == VT_BSTR && name.bstrVal != nullptr ? name.bstrVal : u"");
        VariantClear(&name);
        // Keeps the position in the filtered list, not the position among the listed inputs. If
        // item 0 is unusable and items 1 and 2 are usable, the stored positions are 1 and 2, and
        // input 0 leads to item 1.
        inputItems_.push_back(static_cast<uint32_t>(i));
        inputClasses_.push_back(index);
    }
    return true;
}

bool NolmAnalogDevice::ReadBitRates() {
    NolmRef<INolmMediaList> parameters;
    LONG count = 0;
    if (!info_ || FAILED(info_->GetAvailableRecordingParams(IID_INolmMediaList, parameters.Out())) ||
        FAILED(parameters->GetCount(&count))) {
        return false;
    }
    // Kept because StartRecording looks up an index in bitRates_ and uses it as an item index in
    // this list. The two have to stay in step, with one rate for each parameter set.
    parameters_ = parameters;
    bitRates_.clear();
    for (LONG i = 0; i < count; ++i) {
        ULONG properties = 0;
        LONG* ids = nullptr;
        VARIANT* values = nullptr;
        if (FAILED(parameters->GetItemProperties(i, &properties, &ids, &values))) {
            return false;
        }
        for (ULONG p = 0; p < properties; ++p) {
            if (ids[p] == NOLM_PROPERTY_BIT_RATE) {
                bitRates_.push_back(static_cast<uint32_t>(values[p].lVal));
            }
            VariantClear(&values[p]);
        }
        // The arrays are the caller's to free, and each variant has to be cleared before its array
        // goes.
        CoTaskMemFree(ids);
        CoTaskMemFree(values);
    }
    return true;
}

// Can be called again: the lists and the open class are reset first, while an existing manager is
// reused. The reported code can differ from the returned one: a platform failure is reported as
// 413009 but returned as 413001.
int32_t NolmAnalogDevice::Open() {
    if (!schedules_.tvApplicationInstalled()) {
        observable_.ReportOpenResult(kOpenFailed);
        return kOpenFailed;
    }
    ReleaseDeviceObjects();
    inputNames_.Clear();
    inputItems_.clear();
    inputClasses_.clear();
    inputIdentities_.clear();
    devices_.clear();
    openClass_ = -1;
    if (!manager_) {
        if (FAILED(CreateInstanceBesideModule(reinterpret_cast<const void*>(&Anchor), NOLM_CORE_LIBRARY,
                                              CLSID_NolmManager, nullptr, 1, IID_INolmManager,
                                              manager_.Out())) ||
            FAILED(manager_->Initialize(0, 4, 0, 0))) {
            // Dropping the manager after a failed initialisation makes the next Open create a new
            // one instead of using one that is half set up.
            manager_.Reset();
            observable_.ReportOpenResult(kPlatformFailure);
            return kOpenFailed;
        }
    }
    NolmRef<INolmMedia> query = ClassQuery();
    NolmRef<INolmMediaList> classes;
    if (!query ||
        FAILED(manager_->FindClasses(IID_INolmMedia, query.Get(), IID_INolmMediaList, classes.Out())) ||
        !classes) {
        observable_.ReportOpenResult(kOpenFailed);
        return kOpenFailed;
    }
    // Starts at 0, so with no classes the loop does not run, `opened` stays 0 and the platform
    // failure below is reported.
    LONG count = 0;
    classes->GetCount(&count);
    uint32_t opened = 0;
    // Each pass closes the class before it, so the bit rates read afterwards are those of the last
    // class. With two classes, openClass_ ends as 1 and choosing an input of class 0 reopens that
    // class.
    for (LONG j = 0; j < count; ++j) {
        opened += OpenClass(classes.Get(), static_cast<uint32_t>(j), true) ? 1 : 0;
    }
    if (opened == 0 || !ReadBitRates()) {
        observable_.ReportOpenResult(kPlatformFailure);
        return kOpenFailed;
    }
    observable_.ReportOpenResult(0);
    return 0;
}

int32_t NolmAnalogDevice::SetVideoWindow(HWND window) {
    if (!window) {
        return kPlatformFailure;
    }
    window_ = window;
    return 0;
}

int32_t NolmAnalogDevice::GetInputNames(LStringArray& names) {
    names = inputNames_;
    return 0;
}

int32_t NolmAnalogDevice::GetAvailableBitRates(std::vector<uint32_t>& bitRates) {
    bitRates = bitRates_;
    return bitRates.empty() ? kPlatformFailure : 0;
}

int32_t NolmAnalogDevice::SelectInput(int32_t index) {
    const size_t inputs = inputNames_.GetCount();
    // The index is used in all three lists, so they must have equal lengths. An index of -1 is
    // refused before the cast to an unsigned type could turn it into a huge one.
    if (inputItems_.size() != inputs || inputClasses_.size() != inputs || index < 0 ||
        static_cast<size_t>(index) >= inputs || !manager_) {
        observable_.ReportStatus(1, kPlatformFailure);
        return kPlatformFailure;
    }
    bool selected = true;
    const uint32_t wanted = inputClasses_[static_cast<size_t>(index)];
    if (static_cast<int32_t>(wanted) != openClass_) {
        NolmRef<INolmMedia> query = ClassQuery();
        NolmRef<INolmMediaList> classes;
        selected = query &&
                   SUCCEEDED(manager_->FindClasses(IID_INolmMedia, query.Get(), IID_INolmMediaList,
                                                   classes.Out())) &&
                   classes && OpenClass(classes.Get(), wanted, false) && ReadBitRates();
    }
    NolmRef<INolmContainer> container;
    NolmRef<INolmMedia> filter = ItemFilter();
    NolmRef<INolmItem> item;
    NolmRef<INolmMedia> descriptor;
    // The chain stops at the first failure. items_ is fetched once per open class and must come
    // from the same filter as in OpenClass, because the stored positions count within that
    // filtered list.
    selected =
        selected && object_ && SUCCEEDED(object_->QueryInterface(IID_INolmContainer, container.Out())) &&
        filter &&
        (items_ ||
         SUCCEEDED(container->FindItem(IID_INolmMedia, filter.Get(), 0, IID_INolmContainer, items_.Out()))) &&
        SUCCEEDED(items_->GetItem(static_cast<LONG>(inputItems_[static_cast<size_t>(index)]), IID_INolmItem,
                                  item.Out())) &&
        SUCCEEDED(item->CreateItemDescriptor(IID_INolmMedia, descriptor.Out()));
    if (!selected) {
        // Drops the cached list so that the next attempt fetches it again. The descriptor in
        // input_ is replaced only on success.
        items_.Reset();
        observable_.ReportStatus(1, kPlatformFailure);
        return kPlatformFailure;
    }
    input_ = descriptor;
    observable_.ReportStatus(1, 0);
    return 0;
}

int32_t NolmAnalogDevice::GetVideoSystem(int32_t* system) {
    *system = ntsc_ ? 1 : 2;
    return 0;
}

int32_t NolmAnalogDevice::SetBitRatesForDuration(LMovieBitRates& rates, int32_t minutes) {
    chosenBitRate_ = ChooseBitRateForDuration(bitRates_, minutes, rates);
    return 0;
}

// The rate is stored without comparing it with bitRates_; the matching parameter set is looked up
// when recording starts.
int32_t NolmAnalogDevice::SetBitRatesForBitRate(LMovieBitRates& rates, uint32_t bitRate) {
    rates.SetVideoBitRate(bitRate);
    chosenBitRate_ = bitRate;
    return 0;
}

int32_t NolmAnalogDevice::StartRecording(int32_t minutes) {
    // A recording still running ends before the new capture file is put where it would see it.
    StopRecording();
    LString name;
    // Failing here returns 2 without a status report and before the shared block is given a new
    // file.
    if (!LTemporaryNameCreator::CreateTempFileName(LUnique::GetInstance()->GetCaptureFolder().GetPath(),
                                                   u"Rlq", u"mpg", name)) {
        return 2;
    }
    LFile file(name, kShareNone);
    file.SetFileRemovedAfterDestroy(true);
    block_->file.Set(file);
    const size_t index = RecordingParameterIndex(bitRates_, chosenBitRate_);
    NolmRef<INolmMedia> parameters;
    if (!parameters_ || !manager_ ||
        FAILED(parameters_->GetItem(static_cast<LONG>(index), IID_INolmMedia, parameters.Out()))) {
        observable_.ReportStatus(2, kPlatformFailure);
        return kPlatformFailure;
    }
    // StopRecording has just set this event, so without the reset the new thread would find its
    // stop request already made. The chapter points of the previous recording are cleared for the
    // same reason.
    block_->stop.Reset();
    block_->chapters.Set({});
    NolmRecordingInputs inputs{
        manager_,   openClass_ >= 0 ? devices_[static_cast<size_t>(openClass_)] : std::u16string(),
        parameters, window_,
        input_,     minutes};
    if (!NolmCapturingThread::Start(
            std::make_unique<NolmCapturingThread>(std::move(inputs), observable_, block_))) {
        observable_.ReportStatus(2, kPlatformFailure);
        return kPlatformFailure;
    }
    return 0;
}

// Sets the request first, then waits at most 10 seconds for the thread's done event. The result is
// 0 whether or not the wait ended in time; IsRecording tells the difference.
int32_t NolmAnalogDevice::StopRecording() {
    block_->stop.Set();
    WaitOnOsClock(block_->done, kStopWaitMs);
    return 0;
}

// With no class open, an empty device identifier is passed to the schedule check.
int32_t NolmAnalogDevice::CheckReservation(int32_t minutes) {
    return CheckTvSchedule(schedules_, minutes,
                           openClass_ >= 0 && static_cast<size_t>(openClass_) < devices_.size()
                               ? devices_[static_cast<size_t>(openClass_)]
                               : std::u16string());
}

int32_t NolmAnalogDevice::GetCapturedVideoSource(LVideoSource& source) {
    const int32_t result = HandOverCapturedFile(block_->file.Get(), source);
    // Chapter points are added only after the file has been handed over, so a failed call adds
    // none to `source`.
    if (result == 0) {
        for (const int64_t point : block_->chapters.Get()) {
            source.SetInPointInfo(LVideoIndexInfo(ChapterPicture(point), LString(), true, LAudioFormat::AM_STEREO));
        }
    }
    return result;
}

void NolmAnalogDevice::ForgetCapturedFile() {
    block_->file.Forget();
}

// A wait of 0 only polls the event and returns at once.
bool NolmAnalogDevice::IsRecording() {
    return block_->done.Wait(0) != Os::WaitStatus::Signalled;
}

} // namespace Velmora
