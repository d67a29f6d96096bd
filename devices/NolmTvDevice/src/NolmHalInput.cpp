// The tuner input object and the watching hardware object under it.
#include "NolmHalInput.h"

#include "NolmChannelInfo.h"

#include "NolmShared/ModuleServices.h"

#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"

#include <new>
#include <vector>

namespace Velmora::NolmDevices {
namespace {

// Drives the tuner side of an opened device: channel, audio function, picture values, auto scan
// and the optional q.WIRE output. Open claims the hardware, fetches the interfaces one after
// another and last starts a watcher thread; Close takes all this down in the reverse sense. The
// watcher waits on the device list's events and, when this object's own tuner is gone, asks the
// break window to close the object. Public calls and the watcher's check share m_hardwareLock,
// which one thread must be able to take twice, since SetChannel calls SetVidProcAmpParam while
// holding it.
char g_inputAnchor;

// The failures of the hardware as the converters report them.
HRESULT Mapped(HRESULT hr) {
    // Two hardware codes are translated and all others, S_FALSE included, pass unchanged.
    // 0x8007F003 becomes 0x80043419, the same value as NOLM_E_NO_QWIRE.
    if (hr == static_cast<HRESULT>(0x8007F002u)) {
        return E_UNEXPECTED;
    }
    return hr == static_cast<HRESULT>(0x8007F003u) ? static_cast<HRESULT>(0x80043419u) : hr;
}

// Looks the type up in the fixed table: 11157 gives the entry with bit 0x4, and 11165 gives null,
// which callers must test. The pointer refers to the constant table and is not to be freed.
const NolmPictureValue* PictureValueOf(LONG type) {
    for (const NolmPictureValue& each : kPictureValues) {
        if (each.type == type) {
            return &each;
        }
    }
    return nullptr;
}

// Tuning items copied into the channel bag: (item, property id).
constexpr LONG kChannelItems[][2] = {{3, 158}, {4, 11147}, {2, 11149}, {1, 11150}, {5, 11152}, {0, 11154}};

} // namespace

// The watching hardware object.

NolmThreadHalHardware::~NolmThreadHalHardware() {
    // The break window goes first because its thread may call Close on this object; then the
    // watcher, which uses the device list and m_source; only then are these released.
    StopBreaker();
    NolmThread::Stop();
    NolmHalHardware::Close();
}

HRESULT NolmThreadHalHardware::OpenHardware(INolmMedia* source, INolmMedia* destination, LONG value,
                                            LONG resourceType) {
    // Close is virtual, so on a failed open of a NolmHalInput this reaches NolmHalInput::Close and
    // not just the base.
    const HRESULT hr = NolmHalHardware::Open(source, destination, value, resourceType);
    if (FAILED(hr)) {
        Close();
    }
    return hr;
}

HRESULT NolmThreadHalHardware::ThreadMain() {
    HANDLE removed = nullptr;
    HANDLE added = nullptr;
    HRESULT hr = m_deviceList.GetEvent(NOLM_HARDWARE_REMOVED, &removed);
    if (SUCCEEDED(hr)) {
        hr = m_deviceList.GetEvent(NOLM_HARDWARE_ADDED, &added);
    }
    if (FAILED(hr)) {
        return hr;
    }
    // When several handles are signaled, the wait reports the lowest index, so a stop request wins
    // over pending device events.
    const HANDLE handles[] = {StopEvent(), added, removed};
    for (;;) {
        const DWORD woke = WaitForMultipleObjects(3, handles, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0) {
            return S_OK;
        }
        if (woke == WAIT_OBJECT_0 + 1) {
            // An arrival needs no action, but the event must be reset or the next wait would
            // return at once.
            ResetEvent(added);
        } else if (woke == WAIT_OBJECT_0 + 2) {
            // Reset before the check, so a removal that happens during the check sets the event
            // again and gets its own turn. The check's result is ignored: a failed check does not
            // end the watcher.
            ResetEvent(removed);
            CheckDeviceRemoved();
        } else {
            return E_FAIL;
        }
    }
}

HRESULT NolmThreadHalHardware::CheckDeviceRemoved() {
    MyAutoLock guard(&m_hardwareLock);
    // m_source is what identifies the own tuner; without it there is nothing to compare.
    if (!m_source) {
        return E_FAIL;
    }
    // Starts at -1 so that only a kind really written as 1 can match below.
    LONG kind = -1;
    BSTR gone = nullptr;
    HRESULT hr = m_deviceList.DetectChange(&kind, &gone);
    if (FAILED(hr)) {
        return hr;
    }
    VARIANT own;
    VariantInit(&own);
    hr = m_source->GetProperty(NOLM_PROPERTY_DEVICE_ID, &own);
    // The type is tested before bstrVal is read from the union, and both strings are tested for
    // null because a u16string cannot be built from a null pointer. The comparison is exact,
    // including upper and lower case.
    if (SUCCEEDED(hr) && kind == 1 && own.vt == VT_BSTR && gone != nullptr && own.bstrVal != nullptr &&
        std::u16string(own.bstrVal) == std::u16string(gone)) {
        // Only a request: closing from here would make NolmHalInput::Close stop the very thread
        // this runs on.
        hr = RequestBreak();
    }
    VariantClear(&own);
    SysFreeString(gone);
    return hr;
}

// The tuner input object.

NolmHalInput::~NolmHalInput() {
    // The break window must be gone before members are torn down, as it could otherwise call Close
    // on a partly destroyed object.
    StopBreaker();
    NolmHalInput::Close();
    // The event object disappears with its last handle, so the marker must not stay open beyond
    // this object.
    if (m_scanMarker != nullptr) {
        CloseHandle(m_scanMarker);
    }
}

HRESULT NolmHalInput::Open(INolmMedia* source, INolmMedia* destination, LONG option) {
    MyAutoLock guard(&m_hardwareLock);
    // Each later step runs only while hr is a success, so the first failure skips the rest and
    // reaches the common cleanup.
    HRESULT hr = OpenHardware(source, destination, option, NL_RESOURCE_TUNER_INPUT);
    if (SUCCEEDED(hr)) {
        hr = m_device->GetInterface(IID_INolmTunerInput, m_tunerInput.Out());
    }
    if (SUCCEEDED(hr)) {
        hr = m_tunerInput->Initialize(0);
    }
    if (SUCCEEDED(hr)) {
        hr = m_tunerInput->GetVideoProcAmp(reinterpret_cast<INolmVideoProcAmp**>(m_videoProcAmp.Out()));
    }
    VARIANT kind;
    // Initialized outside the condition because the VariantClear below runs on every path, also
    // when no destination was given.
    VariantInit(&kind);
    // A destination that is null, has no media kind or has another kind is no error: the tuner
    // opens without the q.WIRE output, and Play, Stop and GetState then answer NOLM_E_NOT_OPEN.
    if (SUCCEEDED(hr) && destination != nullptr && SUCCEEDED(destination->GetProperty(NOLM_PROPERTY_MEDIA_KIND, &kind)) &&
        (kind.vt == VT_I4 || kind.vt == VT_INT) && kind.lVal == kMediaQWireOutput) {
        VARIANT flags;
        VariantInit(&flags);
        hr = GetProperty(11212, &flags);
        // Bit 0x8 of property 11212 tells whether the output exists: 0x0C passes, 0x04 gives
        // NOLM_E_NO_QWIRE.
        if (SUCCEEDED(hr) && (flags.lVal & 0x8) == 0) {
            hr = NOLM_E_NO_QWIRE;
        }
        if (SUCCEEDED(hr)) {
            hr = m_device->GetInterface(IID_INolmQWireOutput, m_qwireOutput.Out());
        }
        if (SUCCEEDED(hr)) {
            hr = m_qwireOutput->Initialize(0);
        }
    }
    VariantClear(&kind);
    // Close copes with a half-finished open because it tests each interface before using it.
    if (FAILED(hr)) {
        Close();
        return Mapped(hr);
    }
    // Started last, when m_source and the device list are in place. The lock is still held, so a
    // removal noticed at once waits in CheckDeviceRemoved until Open has returned.
    NolmThread::Start();
    return S_OK;
}

HRESULT NolmHalInput::Close() {
    NolmThread::Stop(); // before the lock: a watcher waiting for it can end
    MyAutoLock guard(&m_hardwareLock);
    // Each part is uninitialized while all the interfaces are still held; the references are
    // dropped only afterwards. A scan that still runs is ended here too.
    if (m_qwireOutput) {
        m_qwireOutput->Uninitialize(0);
    }
    if (m_autoScan) {
        m_autoScan->Uninitialize(0);
    }
    if (m_tunerInput) {
        m_tunerInput->Uninitialize(0);
    }
    m_qwireOutput.Reset();
    m_autoScan.reset();
    m_videoProcAmp.Reset();
    m_tunerInput.Reset();
    // The base comes last, since it releases the device from which these interfaces were obtained.
    return NolmThreadHalHardware::Close();
}

HRESULT NolmHalInput::Play() {
    MyAutoLock guard(&m_hardwareLock);
    return m_qwireOutput ? Mapped(m_qwireOutput->Start(0)) : NOLM_E_NOT_OPEN;
}

HRESULT NolmHalInput::Stop() {
    MyAutoLock guard(&m_hardwareLock);
    return m_qwireOutput ? Mapped(m_qwireOutput->Stop(0)) : NOLM_E_NOT_OPEN;
}

HRESULT NolmHalInput::GetState(LONG* state) {
    MyAutoLock guard(&m_hardwareLock);
    // Tested before the pointer, so a call without a q.WIRE output reports NOLM_E_NOT_OPEN even
    // for a null state.
    if (!m_qwireOutput) {
        return NOLM_E_NOT_OPEN;
    }
    if (state == nullptr) {
        return E_POINTER;
    }
    *state = 2;
    // If the query fails, the state already stored, 2 for not sending, remains beside the error.
    LONG running = 0;
    const HRESULT hr = m_qwireOutput->GetRunning(&running);
    if (SUCCEEDED(hr)) {
        *state = running != 0 ? 1 : 2;
    }
    return Mapped(hr);
}

HRESULT NolmHalInput::SetChannel(REFIID, IUnknown* channel) {
    MyAutoLock guard(&m_hardwareLock);
    if (channel == nullptr) {
        return E_POINTER;
    }
    if (!m_tunerInput || !m_deviceInfo) {
        return NOLM_E_NOT_OPEN;
    }
    NolmRef<INolmMedia> media;
    HRESULT hr = channel->QueryInterface(IID_INolmMedia, media.Out());
    if (SUCCEEDED(hr)) {
        // The tuner is set first; a failure here leaves the picture values, the remembered channel
        // and the listeners untouched.
        hr = m_deviceInfo->ApplyChannel(m_tunerInput.Get(), media.Get());
    }
    if (FAILED(hr)) {
        return Mapped(hr);
    }
    // Picture values are optional. A property that is absent or not a VT_I4 is skipped, and a
    // refused value does not fail the channel change.
    for (const NolmPictureValue& each : kPictureValues) {
        VARIANT value;
        VariantInit(&value);
        if (SUCCEEDED(media->GetProperty(each.type, &value)) && value.vt == VT_I4) {
            SetVidProcAmpParam(each.type, value.lVal);
        }
        VariantClear(&value);
    }
    NolmRef<INolmMedia> copy;
    // A clone is remembered, not the caller's own object.
    hr = media->Clone(IID_INolmMedia, copy.Out());
    if (FAILED(hr)) {
        return Mapped(hr);
    }
    m_currentChannel = copy;
    // The outcome of publishing is ignored, while a failure to signal is returned although the
    // tuner has already changed channel.
    PublishChannel(media.Get());
    return Mapped(SignalChannelChange());
}

HRESULT NolmHalInput::PublishChannel(INolmMedia* channel) {
    if (!m_source || channel == nullptr) {
        return E_FAIL;
    }
    NolmRef<INlChannelSink> sink;
    NolmRef<INlChannelRecord> record;
    HRESULT hr = CoCreateInstance(CLSID_NlHardwareResourceManager, nullptr, CLSCTX_ALL, IID_INlChannelSink, sink.Out());
    if (SUCCEEDED(hr)) {
        hr = CoCreateInstance(CLSID_NlChannelRecord, nullptr, CLSCTX_ALL, IID_INlChannelRecord, record.Out());
    }
    VARIANT value;
    VariantInit(&value);
    if (SUCCEEDED(hr)) {
        // The record carries the device id ahead of the channel data, so the receiver can tell
        // which tuner changed.
        hr = m_source->GetProperty(NOLM_PROPERTY_DEVICE_ID, &value);
    }
    if (SUCCEEDED(hr)) {
        hr = record->PutProperty(NOLM_PROPERTY_DEVICE_ID, value);
    }
    VariantClear(&value);
    // Properties the channel does not have are left out of the record; one that the record refuses
    // ends the loop and nothing is sent. Clearing the variant each turn makes it ready for the
    // next read.
    for (size_t i = 0; SUCCEEDED(hr) && i < kChannelPropertyIds.size(); ++i) {
        if (SUCCEEDED(channel->GetProperty(kChannelPropertyIds[i], &value))) {
            hr = record->PutProperty(kChannelPropertyIds[i], value);
        }
        VariantClear(&value);
    }
    return SUCCEEDED(hr) ? sink->ChannelChanged(IID_INlChannelRecord, record.Get()) : hr;
}

HRESULT NolmHalInput::SignalChannelChange() {
    std::u16string name;
    // The preview's thread builds the same name from the same prefix and its device name, which is
    // how the two objects meet.
    HRESULT hr = BuildDeviceObjectName(kChannelChangedEvent, &name);
    if (FAILED(hr)) {
        return hr;
    }
    // The event is the user's own (never open to other users' processes).
    const HANDLE event = CreateGlobalEvent(name.c_str(), TRUE);
    if (event == nullptr) {
        const DWORD error = GetLastError();
        // An error of 0 would turn into S_OK, so E_FAIL stands in for it.
        return error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    // The event stays signaled after this handle closes only if someone else, such as a preview
    // thread, holds it open; without a listener the signal simply vanishes.
    SetEvent(event);
    CloseHandle(event);
    return S_OK;
}

HRESULT NolmHalInput::GetChannel(REFIID iid, void** channel) {
    MyAutoLock guard(&m_hardwareLock);
    if (channel == nullptr) {
        return E_POINTER;
    }
    *channel = nullptr;
    if (!m_tunerInput) {
        return NOLM_E_NOT_OPEN;
    }
    NolmRef<INolmMedia> media;
    // The address of g_inputAnchor serves only as an argument for the library lookup; its content
    // is not used.
    HRESULT hr = CreateObjectFromLibrary(&g_inputAnchor, u"Nolm.dll", CLSID_NolmMedia, nullptr, 0, IID_INolmMedia,
                                         media.Out());
    NolmRef<IUnknown> tuning;
    NolmRef<INolmTuning> items;
    if (SUCCEEDED(hr)) {
        hr = m_tunerInput->GetTuning(reinterpret_cast<IUnknown**>(tuning.Out()));
    }
    if (SUCCEEDED(hr)) {
        hr = tuning ? tuning->QueryInterface(IID_INolmTuning, items.Out()) : E_FAIL;
    }
    // Each pair moves one tuning item into one property, for example item 3 into property 158. The
    // first failure ends the copy, and the caller then gets null.
    for (size_t i = 0; SUCCEEDED(hr) && i < std::size(kChannelItems); ++i) {
        VARIANT value;
        VariantInit(&value);
        hr = items->GetItem(kChannelItems[i][0], &value);
        if (SUCCEEDED(hr) && value.vt != VT_I4) {
            // Forced to a 32-bit number.
            const bool wide = value.vt == VT_I8 || value.vt == VT_UI8;
            // The 32-bit types share their storage with lVal, so it can be read directly; a 64-bit
            // value keeps its low half, 0x100000005 becoming 5. Any other type ends in E_FAIL.
            const bool number = wide || value.vt == VT_INT || value.vt == VT_UINT || value.vt == VT_UI4;
            const LONG forced = wide ? static_cast<LONG>(value.llVal) : value.lVal;
            VariantClear(&value);
            value.vt = VT_I4;
            value.lVal = forced;
            hr = number ? S_OK : E_FAIL;
        }
        if (SUCCEEDED(hr)) {
            hr = media->PutProperty(kChannelItems[i][1], value);
        }
        VariantClear(&value);
    }
    return SUCCEEDED(hr) ? media->QueryInterface(iid, channel) : hr;
}

HRESULT NolmHalInput::GetAvailableAudioFunction(LONG* count, LONG** functions) {
    MyAutoLock guard(&m_hardwareLock);
    if (count == nullptr || functions == nullptr) {
        return E_POINTER;
    }
    // The hardware's code is returned as it is, not passed through Mapped; the other two audio
    // calls do the same.
    return m_tunerInput ? m_tunerInput->GetAvailableAudioFunction(count, functions) : NOLM_E_NOT_OPEN;
}

HRESULT NolmHalInput::GetAudioFunction(LONG* function) {
    MyAutoLock guard(&m_hardwareLock);
    if (function == nullptr) {
        return E_POINTER;
    }
    return m_tunerInput ? m_tunerInput->GetAudioFunction(function) : NOLM_E_NOT_OPEN;
}

HRESULT NolmHalInput::SetAudioFunction(LONG function) {
    MyAutoLock guard(&m_hardwareLock);
    return m_tunerInput ? m_tunerInput->SetAudioFunction(function) : NOLM_E_NOT_OPEN;
}

HRESULT NolmHalInput::GetAvailableVidProcAmp(LONG* count, LONG** types) {
    MyAutoLock guard(&m_hardwareLock);
    if (count == nullptr || types == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    *types = nullptr;
    if (!m_videoProcAmp) {
        return E_FAIL;
    }
    LONG mask = 0;
    const HRESULT hr = m_videoProcAmp->GetAvailableMask(&mask);
    if (FAILED(hr)) {
        return hr;
    }
    // A mask of 0x5 gives the types 11155 and 11157 and a count of 2. Room for at least one entry
    // is allocated, so an empty list still returns a valid block, which the caller frees with
    // CoTaskMemFree.
    std::vector<LONG> list;
    for (const NolmPictureValue& each : kPictureValues) {
        if ((mask & each.bit) != 0) {
            list.push_back(each.type);
        }
    }
    *types = static_cast<LONG*>(CoTaskMemAlloc(sizeof(LONG) * std::max<size_t>(list.size(), 1)));
    if (*types == nullptr) {
        return E_FAIL;
    }
    std::copy(list.begin(), list.end(), *types);
    *count = static_cast<LONG>(list.size());
    return S_OK;
}

HRESULT NolmHalInput::DefaultOf(LONG bit, LONG* defaultValue) {
    LONG minimum = 0;
    LONG maximum = 0;
    LONG step = 0;
    LONG flags = 0;
    // Callers hold the lock and have tested m_videoProcAmp; the rest of the range is dropped.
    return m_videoProcAmp->GetRange(bit, &minimum, &maximum, &step, defaultValue, &flags);
}

HRESULT NolmHalInput::GetVidProcAmpRange(LONG type, LONG* minimum, LONG* maximum, LONG* step, LONG* defaultValue,
                                         LONG* flags) {
    MyAutoLock guard(&m_hardwareLock);
    if (!m_videoProcAmp) {
        return NOLM_E_NOT_OPEN;
    }
    if (minimum == nullptr || maximum == nullptr || step == nullptr || defaultValue == nullptr || flags == nullptr) {
        return E_POINTER;
    }
    const NolmPictureValue* value = PictureValueOf(type);
    if (value == nullptr) {
        return E_FAIL;
    }
    // The limits are then shifted so that the default becomes 0: 0 to 255 with default 128 is
    // reported as -128 to 127. Step and flags stay as read.
    const HRESULT hr = m_videoProcAmp->GetRange(value->bit, minimum, maximum, step, defaultValue, flags);
    if (FAILED(hr)) {
        return hr;
    }
    *minimum -= *defaultValue;
    *maximum -= *defaultValue;
    *defaultValue = 0;
    return hr;
}

HRESULT NolmHalInput::GetVidProcAmpParam(LONG type, LONG* value) {
    MyAutoLock guard(&m_hardwareLock);
    if (!m_videoProcAmp) {
        return NOLM_E_NOT_OPEN;
    }
    if (value == nullptr) {
        return E_POINTER;
    }
    const NolmPictureValue* picture = PictureValueOf(type);
    if (picture == nullptr) {
        return E_FAIL;
    }
    LONG defaultValue = 0;
    // The result is relative to the default: 140 in the hardware with default 128 gives 12. The
    // caller's value is written only when both reads succeed.
    HRESULT hr = DefaultOf(picture->bit, &defaultValue);
    LONG now = 0;
    if (SUCCEEDED(hr)) {
        hr = m_videoProcAmp->GetValue(picture->bit, &now);
    }
    if (SUCCEEDED(hr)) {
        *value = now - defaultValue;
    }
    return hr;
}

HRESULT NolmHalInput::SetVidProcAmpParam(LONG type, LONG value) {
    MyAutoLock guard(&m_hardwareLock);
    if (!m_videoProcAmp) {
        return NOLM_E_NOT_OPEN;
    }
    const NolmPictureValue* picture = PictureValueOf(type);
    if (picture == nullptr) {
        return NOLM_E_UNKNOWN_PICTURE_VALUE;
    }
    LONG mask = 0;
    HRESULT hr = m_videoProcAmp->GetAvailableMask(&mask);
    // A value the hardware lacks counts as set, so a channel holding all ten can be applied to a
    // device with fewer.
    if (FAILED(hr) || (mask & picture->bit) == 0) {
        return FAILED(hr) ? hr : S_OK;
    }
    LONG defaultValue = 0;
    hr = DefaultOf(picture->bit, &defaultValue);
    // The inverse of GetVidProcAmpParam: an offset of 12 with default 128 writes 140.
    return FAILED(hr) ? hr : m_videoProcAmp->SetValue(picture->bit, defaultValue + value);
}

HRESULT NolmHalInput::StartAutoScan(LONG) {
    MyAutoLock guard(&m_hardwareLock);
    if (!m_device) {
        return NOLM_E_NOT_OPEN;
    }
    if (m_autoScan) {
        return S_FALSE;
    }
    LONG extended = 0;
    // A failed query is treated like a device without the extended scanner, and the plain one is
    // used.
    if (SUCCEEDED(m_device->IsInterfaceSupported(IID_INolmScanner2, &extended)) && extended != 0) {
        m_autoScan.reset(new (std::nothrow) NolmAutoScan2());
    } else {
        m_autoScan.reset(new (std::nothrow) NolmAutoScan());
    }
    if (!m_autoScan) {
        return E_FAIL;
    }
    // On failure the scanner is dropped again, because a non-null m_autoScan means that a scan
    // runs.
    const HRESULT hr = m_autoScan->Initialize(0, m_device.Get());
    if (FAILED(hr)) {
        m_autoScan->Uninitialize(0);
        m_autoScan.reset();
        return hr;
    }
    // Its existence tells the preview of the same device that a scan runs; it is the user's own.
    std::u16string name;
    // Failing to make the marker does not fail the scan. While it exists,
    // NolmHalPreview::PutAudioMix returns S_FALSE and leaves the audio switches alone.
    if (m_scanMarker == nullptr && SUCCEEDED(BuildDeviceObjectName(kScanMarkerEvent, &name))) {
        m_scanMarker = CreateGlobalEvent(name.c_str(), TRUE);
    }
    return S_OK;
}

HRESULT NolmHalInput::StopAutoScan(LONG) {
    MyAutoLock guard(&m_hardwareLock);
    if (!m_autoScan) {
        return NOLM_E_NOT_OPEN;
    }
    // The scanner is shut down before the marker goes, so the preview does not touch the audio
    // while the scan is still ending.
    m_autoScan->Uninitialize(0);
    m_autoScan.reset();
    if (m_scanMarker != nullptr) {
        CloseHandle(m_scanMarker);
        m_scanMarker = nullptr;
    }
    return S_OK;
}

HRESULT NolmHalInput::GetChannelFreqLevel(REFIID iid, IUnknown* channel, LONG frequency, LONG* level, LONG* format) {
    MyAutoLock guard(&m_hardwareLock);
    // The level can be read only between StartAutoScan and StopAutoScan; this is tested before the
    // pointers.
    if (!m_autoScan) {
        return NOLM_E_NOT_OPEN;
    }
    if (channel == nullptr || level == nullptr || format == nullptr) {
        return E_POINTER;
    }
    return m_autoScan->GetChannelFreqLevel(iid, channel, frequency, level, format);
}

HRESULT NolmHalInput::GetScanParams(REFIID iid, void** parameters) {
    MyAutoLock guard(&m_hardwareLock);
    return m_autoScan ? m_autoScan->GetScanParams(iid, parameters) : NOLM_E_NOT_OPEN;
}

} // namespace Velmora::NolmDevices
