// The tuning converters' shared adaptors XTvTuner and XAutoScan and the tuner converter
// NolmTvDeviceTuner ({C56A7204-...}): tuning only (channel, audio function, picture values, auto
// scan) through its tuner input object, which INolmTvTuner::Initialize opens and Uninitialize closes.
#pragma once

#include "NolmHalInput.h"

#include "Nolm/NolmObjects.h"

namespace Velmora::NolmDevices {

// {C56A7204-4C93-4F2D-AF1F-F0476DC0E3C1}
constexpr CLSID CLSID_NolmTvDeviceTuner{0xC56A7204, 0x4C93, 0x4F2D, {0xAF, 0x1F, 0xF0, 0x47, 0x6D, 0xC0, 0xE3, 0xC1}};
// The type library's name of the tuner class's interface, which the class does not answer.
// {BDD699FD-9FBD-4D60-A95F-B35CBB4D20F4}
constexpr IID IID_INolmTvDeviceTuner{0xBDD699FD, 0x9FBD, 0x4D60, {0xA9, 0x5F, 0xB3, 0x5C, 0xBB, 0x4D, 0x20, 0xF4}};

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

class CNolmTvDeviceTuner final : public NolmMulti<INolmConverter, XTvTuner, INolmVideoQuality, XAutoScan> {
public:
    CNolmTvDeviceTuner()
        : NolmMulti(IID_INolmConverter, IID_INolmTvTuner, IID_INolmVideoQuality, IID_INolmAutoScan2) {}

    // What the device class hands over with the converter: nothing is kept of the manager; the bags
    // are cloned (replacing earlier clones; the clone's result).
    HRESULT SetConverterCsManager(REFIID iid, IUnknown* manager);
    HRESULT SetConverterSource(REFIID iid, INolmMedia* source);
    HRESULT SetConverterDestination(REFIID iid, INolmMedia* destination);

    // INolmConverter: opening only checks that the destination has no media kind (E_INVALIDARG).
    HRESULT OpenConverter(LONG option) override;
    HRESULT CloseConverter() override;
    HRESULT SetConverterCallback(INolmConverterCallback* callback) override;

    // INolmTvTuner.
    HRESULT InitializeTuner(LONG reserved) override;
    HRESULT UninitializeTuner(LONG reserved) override;
    HRESULT SetChannel(REFIID iid, IUnknown* channel) override;
    HRESULT GetChannel(REFIID iid, void** channel) override;
    HRESULT GetAvailableAudioFunction(LONG* count, LONG** functions) override;
    HRESULT GetAudioFunction(LONG* function) override;
    HRESULT SetAudioFunction(LONG function) override;

    // INolmVideoQuality.
    HRESULT GetAvailableVidProcAmp(LONG* count, LONG** types) override;
    HRESULT GetVidProcAmpRange(LONG type, LONG* minimum, LONG* maximum, LONG* step, LONG* defaultValue,
                               LONG* flags) override;
    HRESULT GetVidProcAmpParam(LONG type, LONG* value) override;
    HRESULT SetVidProcAmpParam(LONG type, LONG value) override;

    // INolmAutoScan and INolmAutoScan2.
    HRESULT InitializeScan(LONG reserved) override;
    HRESULT UninitializeScan(LONG reserved) override;
    HRESULT GetChannelFreqLevel(REFIID iid, IUnknown* channel, LONG frequency, LONG* level, LONG* format) override;
    HRESULT GetScanParams(REFIID iid, void** parameters) override;

protected:
    // INolmAutoScan, on the table of INolmAutoScan2.
    HRESULT Other(REFIID iid, void** object) override;

private:
    ~CNolmTvDeviceTuner() override;

    NolmRef<INolmMedia> m_destination;
    NolmRef<INolmMedia> m_source;
    INolmConverterCallback* m_callback = nullptr;
    NolmHalInput m_input;
    MyCritSec m_lock;
};

} // namespace Velmora::NolmDevices
