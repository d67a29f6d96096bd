// The clock-adjust converter NolmTvDeviceChronix ({686B2A4C-...}): OpenConverter builds the clock-adjust
// graph for a destination of kind 14, Play measures, the value comes as event 40 and through GetParam;
// INolmTvTuner tunes through a tuner input object of its own, opened by Initialize.
#pragma once

#include "NolmChronixGraph.h"
#include "NolmTvDeviceTuner.h"

namespace Velmora::NolmDevices {

// {686B2A4C-6ADE-4F63-88F3-B8604162BC14}
constexpr CLSID CLSID_NolmTvDeviceChronix{
    0x686B2A4C, 0x6ADE, 0x4F63, {0x88, 0xF3, 0xB8, 0x60, 0x41, 0x62, 0xBC, 0x14}};
constexpr LONG kMediaClockAdjust = 14;

class CNolmTvDeviceChronix final : public NolmMulti<INolmConverter, INolmPlayer, INolmTvTuner, INolmOutput> {
public:
    CNolmTvDeviceChronix() : NolmMulti(IID_INolmConverter, IID_INolmPlayer, IID_INolmTvTuner, IID_INolmOutput) {}

    // What the core and the device class hand over with the converter (see NolmTuningConverter).
    HRESULT SetConverterCsManager(REFIID, IUnknown*) override { return S_OK; }
    HRESULT SetConverterSource(REFIID, INolmMedia* source) override;
    HRESULT SetConverterDestination(REFIID, INolmMedia* destination) override;

    // Builds the graph; a destination of kind 2 or 8 closes it again (E_FAIL), another kind than 14
    // is E_FAIL with the graph left built.
    HRESULT OpenConverter(LONG option) override;
    // The tuner input object closed, then the graph torn down.
    HRESULT CloseConverter() override;
    // Kept without a reference and handed to the tuner input object and the graph.
    HRESULT SetConverterCallback(INolmConverterCallback* callback) override;

    HRESULT Play() override;
    HRESULT Stop() override;
    // 7 while the graph runs, else 2; the capabilities 3.
    HRESULT GetState(LONG* state) override;
    HRESULT GetPlayCaps(ULONG* caps) override;

    HRESULT Initialize(LONG option) override;
    HRESULT Uninitialize(LONG option) override;
    HRESULT SetChannel(REFIID iid, IUnknown* channel) override;
    HRESULT GetChannel(REFIID iid, void** channel) override;
    HRESULT GetAvailableAudioFunction(LONG* count, LONG** functions) override;
    HRESULT GetAudioFunction(LONG* function) override;
    HRESULT SetAudioFunction(LONG function) override;

    // Takes nothing (no lock): 0x80040400.
    HRESULT SetParam(REFIID, INolmMedia*) override { return static_cast<HRESULT>(0x80040400u); }
    // The graph's answers; the platform's INolmOutput has no slots for them.
    HRESULT GetOutputState(LONG type, LONG* state);
    HRESULT GetAvailableParams(REFIID iid, void** list);
    HRESULT GetParam(REFIID iid, void** media);

private:
    ~CNolmTvDeviceChronix() override;

    NolmRef<INolmMedia> m_destination;
    NolmRef<INolmMedia> m_source;
    INolmConverterCallback* m_callback = nullptr;
    NolmHalInput m_input;
    NolmChronixGraph m_graph;
    MyCritSec m_lock;
};

} // namespace Velmora::NolmDevices
