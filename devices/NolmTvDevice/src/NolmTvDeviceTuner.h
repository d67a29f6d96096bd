// The tuning converters: the shared adaptors XTvTuner and XAutoScan, their common face
// NolmTuningConverter (tuning, picture values and auto scan forwarded to one tuner input object under
// the converter's lock), the tuner converter NolmTvDeviceTuner ({C56A7204-...}: tuning only;
// INolmTvTuner::Initialize opens its tuner input object, Uninitialize closes it) and the q.WIRE-out
// converter NolmTvDeviceQWireOut ({6DDFA73F-...}: OpenConverter opens the tuner input object with the
// device's q.WIRE output, Play and Stop drive it).
#pragma once

#include "NolmHalInput.h"

#include "Nolm/NolmObjects.h"

namespace Velmora::NolmDevices {

// {C56A7204-4C93-4F2D-AF1F-F0476DC0E3C1}
constexpr CLSID CLSID_NolmTvDeviceTuner{0xC56A7204, 0x4C93, 0x4F2D, {0xAF, 0x1F, 0xF0, 0x47, 0x6D, 0xC0, 0xE3, 0xC1}};
// {6DDFA73F-4977-4B00-879C-E7FDE3A34EE8}
constexpr CLSID CLSID_NolmTvDeviceQWireOut{
    0x6DDFA73F, 0x4977, 0x4B00, {0x87, 0x9C, 0xE7, 0xFD, 0xE3, 0xA3, 0x4E, 0xE8}};
// The type library's name of the tuner class's interface, which the class does not answer.
// {BDD699FD-9FBD-4D60-A95F-B35CBB4D20F4}
constexpr IID IID_INolmTvDeviceTuner{0xBDD699FD, 0x9FBD, 0x4D60, {0xA9, 0x5F, 0xB3, 0x5C, 0xBB, 0x4D, 0x20, 0xF4}};

// The converters' own clone of a bag handed to them (an earlier one dropped; the clone's result).
inline HRESULT CloneBag(INolmMedia* bag, NolmRef<INolmMedia>& clone) {
    clone.Reset();
    return bag != nullptr ? bag->Clone(IID_INolmMedia, clone.Out()) : E_POINTER;
}

// The bag's media kind can be read (no bag: it cannot); `kind` the value, 0 when none.
inline bool ReadMediaKind(INolmMedia* bag, LONG* kind) {
    VARIANT value;
    VariantInit(&value);
    const bool has = bag != nullptr && SUCCEEDED(bag->GetProperty(NOLM_PROPERTY_MEDIA_KIND, &value));
    *kind = has && (value.vt == VT_I4 || value.vt == VT_INT) ? value.lVal : 0;
    VariantClear(&value);
    return has;
}

// INolmTvTuner with its Initialize and Uninitialize under names of their own, for classes whose
// other interfaces have methods of the same names.
class XTvTuner : public INolmTvTuner {
public:
    HRESULT Initialize(LONG reserved) final { return InitializeTuner(reserved); }
    HRESULT Uninitialize(LONG reserved) final { return UninitializeTuner(reserved); }
    virtual HRESULT InitializeTuner(LONG reserved) = 0;
    virtual HRESULT UninitializeTuner(LONG reserved) = 0;

protected:
    ~XTvTuner() = default;
};

// INolmAutoScan2 (and INolmAutoScan) with its Initialize and Uninitialize under names of their own.
class XAutoScan : public INolmAutoScan2 {
public:
    HRESULT Initialize(LONG reserved) final { return InitializeScan(reserved); }
    HRESULT Uninitialize(LONG reserved) final { return UninitializeScan(reserved); }
    virtual HRESULT InitializeScan(LONG reserved) = 0;
    virtual HRESULT UninitializeScan(LONG reserved) = 0;

protected:
    ~XAutoScan() = default;
};

// What both converters are: `Extra` interfaces after the shared ones. Every method takes the
// converter's lock, then the tuner input object takes its own.
template <class... Extra>
class NolmTuningConverter : public NolmMulti<INolmConverter, XTvTuner, INolmVideoQuality, XAutoScan, Extra...> {
public:
    explicit NolmTuningConverter(std::conditional_t<true, const IID&, Extra>... iids)
        : NolmMulti<INolmConverter, XTvTuner, INolmVideoQuality, XAutoScan, Extra...>(
              IID_INolmConverter, IID_INolmTvTuner, IID_INolmVideoQuality, IID_INolmAutoScan2, iids...) {}

    // What the core and the device class hand over with the converter: nothing is kept of the manager; the
    // bags are cloned (replacing earlier clones; the clone's result).
    HRESULT SetConverterCsManager(REFIID, IUnknown*) override { return S_OK; }
    HRESULT SetConverterSource(REFIID, INolmMedia* source) override { return CloneInto(source, m_source); }
    HRESULT SetConverterDestination(REFIID, INolmMedia* destination) override {
        return CloneInto(destination, m_destination);
    }

    HRESULT CloseConverter() override {
        MyAutoLock guard(&m_lock);
        m_input.Close();
        return S_OK;
    }
    // Kept without a reference and handed to the tuner input object.
    HRESULT SetConverterCallback(INolmConverterCallback* callback) override {
        MyAutoLock guard(&m_lock);
        m_callback = callback;
        return m_input.SetCallback(IID_INolmConverterCallback, callback);
    }

    HRESULT SetChannel(REFIID iid, IUnknown* channel) override { return Locked(&NolmHalInput::SetChannel, iid, channel); }
    HRESULT GetChannel(REFIID iid, void** channel) override { return Locked(&NolmHalInput::GetChannel, iid, channel); }
    HRESULT GetAvailableAudioFunction(LONG* count, LONG** functions) override {
        return Locked(&NolmHalInput::GetAvailableAudioFunction, count, functions);
    }
    HRESULT GetAudioFunction(LONG* function) override { return Locked(&NolmHalInput::GetAudioFunction, function); }
    HRESULT SetAudioFunction(LONG function) override { return Locked(&NolmHalInput::SetAudioFunction, function); }

    HRESULT GetAvailableVidProcAmp(LONG* count, LONG** types) override {
        return Locked(&NolmHalInput::GetAvailableVidProcAmp, count, types);
    }
    HRESULT GetVidProcAmpRange(LONG type, LONG* minimum, LONG* maximum, LONG* step, LONG* defaultValue,
                               LONG* flags) override {
        return Locked(&NolmHalInput::GetVidProcAmpRange, type, minimum, maximum, step, defaultValue, flags);
    }
    HRESULT GetVidProcAmpParam(LONG type, LONG* value) override {
        return Locked(&NolmHalInput::GetVidProcAmpParam, type, value);
    }
    HRESULT SetVidProcAmpParam(LONG type, LONG value) override {
        return Locked(&NolmHalInput::SetVidProcAmpParam, type, value);
    }

    HRESULT InitializeScan(LONG reserved) override { return Locked(&NolmHalInput::StartAutoScan, reserved); }
    HRESULT UninitializeScan(LONG reserved) override { return Locked(&NolmHalInput::StopAutoScan, reserved); }
    HRESULT GetChannelFreqLevel(REFIID iid, IUnknown* channel, LONG frequency, LONG* level, LONG* format) override {
        return Locked(&NolmHalInput::GetChannelFreqLevel, iid, channel, frequency, level, format);
    }
    HRESULT GetScanParams(REFIID iid, void** parameters) override {
        return Locked(&NolmHalInput::GetScanParams, iid, parameters);
    }

protected:
    ~NolmTuningConverter() override { m_input.Close(); }

    // INolmAutoScan, on the table of INolmAutoScan2.
    HRESULT Other(REFIID iid, void** object) override {
        if (iid != IID_INolmAutoScan) {
            return E_NOINTERFACE;
        }
        *object = static_cast<INolmAutoScan*>(static_cast<XAutoScan*>(this));
        this->AddRef();
        return S_OK;
    }
    // The tuner input object's `operation` under the converter's lock.
    template <class... Parameters, class... Arguments>
    HRESULT Locked(HRESULT (NolmHalInput::*operation)(Parameters...), Arguments... arguments) {
        MyAutoLock guard(&m_lock);
        return (m_input.*operation)(arguments...);
    }
    // The tuner input object opened with the source and destination, after it was handed the callback
    // (whose failure is returned).
    HRESULT OpenInput() {
        if (m_callback != nullptr) {
            const HRESULT hr = m_input.SetCallback(IID_INolmConverterCallback, m_callback);
            if (FAILED(hr)) {
                return hr;
            }
        }
        return m_input.Open(m_source.Get(), m_destination.Get(), 0);
    }
    // The destination's media kind can be read.
    bool DestinationHasKind(LONG* kind) { return ReadMediaKind(m_destination.Get(), kind); }

    NolmRef<INolmMedia> m_destination;
    NolmRef<INolmMedia> m_source;
    INolmConverterCallback* m_callback = nullptr;
    NolmHalInput m_input;
    MyCritSec m_lock;

private:
    HRESULT CloneInto(INolmMedia* bag, NolmRef<INolmMedia>& clone) {
        MyAutoLock guard(&m_lock);
        return CloneBag(bag, clone);
    }
};

class CNolmTvDeviceTuner final : public NolmTuningConverter<> {
public:
    CNolmTvDeviceTuner() = default;
    // Only checks that the destination has no media kind (E_INVALIDARG); nothing is opened.
    HRESULT OpenConverter(LONG option) override;
    // Opens the tuner input object with the source and destination (after handing it the callback).
    HRESULT InitializeTuner(LONG reserved) override;
    HRESULT UninitializeTuner(LONG reserved) override;

private:
    ~CNolmTvDeviceTuner() override = default;
};

class CNolmTvDeviceQWireOut final : public NolmTuningConverter<INolmPlayer> {
public:
    CNolmTvDeviceQWireOut() : NolmTuningConverter(IID_INolmPlayer) {}
    // A destination of kind 13 (else E_FAIL): the tuner input object opened with the q.WIRE output.
    HRESULT OpenConverter(LONG option) override;
    // S_OK once OpenConverter opened the tuner input object, else 0x80043406; opens nothing.
    HRESULT InitializeTuner(LONG reserved) override;
    HRESULT UninitializeTuner(LONG) override { return S_OK; }
    HRESULT Play() override { return Locked(&NolmHalInput::Play); }
    HRESULT Stop() override { return Locked(&NolmHalInput::Stop); }
    // The player's capabilities (3) and state (1 sending, 2 not).
    HRESULT GetPlayCaps(ULONG* caps) override;
    HRESULT GetState(LONG* state) override { return Locked(&NolmHalInput::GetState, state); }

private:
    ~CNolmTvDeviceQWireOut() override = default;
};

} // namespace Velmora::NolmDevices
