// LAsDevice: a disc drive through the engine's device functions.
#include "AsBridge/LAsDevice.h"

#include "AsBridge/LAsStringRecord.h"
#include "AsTranslate.h"
#include "AsWrap.h"

#include <thread>

using AsWrap::Logged;
using AsWrap::Rec;
using Velmora::LString;

namespace {

const AS_Device* D(const LAsBase& wrapper) { return Rec<AS_Device>(wrapper); }

// Shared by the getters whose engine function takes just the device and one code. The translator
// comes in as a function pointer, and its int is cast to the enumeration deduced from `out`, which
// stays untouched on failure. GetState cannot use it, because its engine function needs a further
// argument.
template <class T> LAsError ReadCode(AS_Error (*engine)(const AS_Device*, int32_t*), const LAsBase& device,
                                     int (*translate)(int32_t), T& out) {
    int32_t code = 0;
    const LAsError result = Logged(engine(D(device), &code));
    if (!result.IsError()) {
        out = static_cast<T>(translate(code));
    }
    return result;
}

} // namespace

LAsError LAsDevice::SelectDevice(unsigned long index, LAsDevice** device) {
    AS_Device record{};
    const LAsError result = Logged(AS_SelectDevice(static_cast<uint32_t>(index), &record));
    // Nothing here keeps the new wrapper, so freeing it falls to the caller.
    if (!result.IsError() && device != nullptr) {
        *device = AsWrap::Make<LAsDevice>(record);
    }
    return result;
}

LAsError LAsDevice::Deselect() { return Logged(AS_Device_Deselect(D(*this))); }

LAsError LAsDevice::GetName(LString& name) {
    LAsStringOut text(kAsMessageLength);
    const LAsError result = Logged(AS_Device_GetName(D(*this), text.Get()));
    if (!result.IsError()) {
        name = text.Convert();
    }
    return result;
}

LAsError LAsDevice::GetIDStrings(LString& vendor, LString& product, LString& version) {
    // One call fills the three texts, so each needs its own buffer; the outputs are written only
    // when that call succeeds.
    LAsStringOut a(kAsMessageLength), b(kAsMessageLength), c(kAsMessageLength);
    const LAsError result = Logged(AS_Device_GetIDStrings(D(*this), a.Get(), b.Get(), c.Get()));
    if (!result.IsError()) {
        vendor = a.Convert();
        product = b.Convert();
        version = c.Convert();
    }
    return result;
}

LAsError LAsDevice::GetType(Type& type) {
    return ReadCode(&AS_Device_GetType, *this, &AsTranslate::DeviceTypeFromEngine, type);
}

LAsError LAsDevice::GetState(unsigned long which, State& state) {
    int32_t code = 0;
    const LAsError result = Logged(AS_Device_GetState(D(*this), static_cast<uint32_t>(which), &code));
    if (!result.IsError()) {
        // Codes 1 to 4 become 0 to 3, and the rest share 4.
        state = static_cast<State>(AsTranslate::DeviceStateFromEngine(code));
    }
    return result;
}

LAsError LAsDevice::GetCaps(Caps& caps) {
    AS_DeviceCaps record{};
    const LAsError result = Logged(AS_Device_GetCaps(D(*this), &record));
    // Reset before the check, so a failed query does not leave the caller with capabilities read
    // earlier. GetName and GetType differ: they leave their output alone on failure.
    caps = Caps{};
    if (!result.IsError()) {
        caps.canReadDvd = record.canReadDvd;
        caps.canWriteDvdMinus = record.canWriteDvdMinus;
        caps.canWriteDvdPlus = record.canWriteDvdPlus;
        caps.canWriteDoubleLayer = record.canWriteDoubleLayer;
        caps.canTestWrite = record.canTestWrite;
    }
    return result;
}

LAsError LAsDevice::GetSpeedCount(unsigned long& count) {
    // The engine fills a uint32_t, and Value widens it into `count` only on success.
    return AsWrap::Value<uint32_t>([&](uint32_t* v) { return AS_Device_GetSpeedCount(D(*this), v); }, count);
}

LAsError LAsDevice::GetSpeed(unsigned long index, unsigned long& speed) {
    return AsWrap::Value<uint32_t>(
        [&](uint32_t* v) { return AS_Device_GetSpeedValue(D(*this), static_cast<uint32_t>(index), v); }, speed);
}

LAsError LAsDevice::SetSpeed(unsigned long speed) {
    return Logged(AS_Device_SetSpeed(D(*this), static_cast<uint32_t>(speed)));
}

LAsError LAsDevice::GetMediaAttrs(MediaAttrs& attrs) {
    AS_MediaAttrs record{};
    const LAsError result = Logged(AS_Device_GetMediaAttrs(D(*this), &record));
    // Reset first, as in GetCaps, so the attributes of an earlier disc do not survive a failed
    // query.
    attrs = MediaAttrs{};
    if (!result.IsError()) {
        attrs.isBlank = record.blank;
        attrs.isErasable = record.erasable;
        attrs.isFormattable = record.erasable;
        attrs.isWritable = record.writable;
        attrs.isDoubleLayer = record.doubleLayer;
    }
    return result;
}

LAsError LAsDevice::GetMediaCapacity(unsigned long long& bytes) {
    // The engine writes in place, with no local copied on success, so `bytes` may change even when
    // the call fails. The cast bridges two unsigned integer types that may differ in name.
    return Logged(AS_Device_GetMediaCapacity(D(*this), reinterpret_cast<uint64_t*>(&bytes)));
}

LAsError LAsDevice::GetMediaState(MediaState& state) {
    // Codes 2, 3, 5 and 6 have states of their own; the others, 1 and 4 among them, come out as 2.
    return ReadCode(&AS_Device_GetMediaState, *this, &AsTranslate::MediaStateFromEngine, state);
}

LAsError LAsDevice::GetMediaType(MediaType& type) {
    // Codes 1 to 13 become 0 to 12, and 13 stands for the rest.
    return ReadCode(&AS_Device_GetMediaType, *this, &AsTranslate::MediaTypeFromEngine, type);
}

LAsError LAsDevice::EjectMedia() { return Logged(AS_Device_EjectMedia(D(*this))); }

LAsError LAsDevice::EraseMedia(ProgressFunction, void*) { return Logged(AS_Device_EraseMedia(D(*this))); }

LAsError LAsDevice::FindProject(const LString& name) {
    LAsStringIn text(name);
    return Logged(AS_Device_FindProject(D(*this), text.Get()));
}

LAsError LAsDevice::SetCopyCount(unsigned long count) {
    return Logged(AS_Device_SetCopyCount(D(*this), static_cast<uint32_t>(count)));
}

LAsError LAsDevice::SetMediaEdit(Edit edit) {
    // Only edit 1 is sent as 2; other values are sent as 1.
    return Logged(AS_Device_SetMediaEdit(D(*this), AsTranslate::EditToEngine(edit)));
}

LAsError LAsDevice::SetMediaEject(bool eject) { return Logged(AS_Device_SetMediaEject(D(*this), eject ? 1 : 0)); }
LAsError LAsDevice::SetMediaErase(bool erase) { return Logged(AS_Device_SetMediaErase(D(*this), erase ? 1 : 0)); }
LAsError LAsDevice::SetTestMode(bool testMode) { return Logged(AS_Device_SetTestMode(D(*this), testMode ? 1 : 0)); }

LAsError LAsDevice::SetMediaSpinup(bool) { return LAsError(); }

// Through Logged, each call that finds a nonzero code also writes it to the log.
LAsError LAsDevice::GetError() { return Logged(AS_Device_GetError(D(*this))); }

LAsError LAsDevice::GetErrorMessage(LString& message) {
    LAsStringOut text(kAsMessageLength);
    // Asks the device itself for the text, whereas the log line for a failed device call takes its
    // text from the current project or the engine's global query.
    const LAsError result = Logged(AS_Device_GetErrorMessage(D(*this), text.Get()));
    if (!result.IsError()) {
        message = text.Convert();
    }
    return result;
}

bool LAsDevice::CallProgressProcFunc(double progress, const LString& text) const {
    // Without a callback installed the answer is false.
    bool answer = false;
    if (progress_ != nullptr) {
        answer = progress_(progress, progressUserData_, LAsStep::ConvertMessage(text));
    }
    // Offers the processor to other threads after each report, whether or not a callback is
    // installed.
    std::this_thread::yield();
    return answer;
}
