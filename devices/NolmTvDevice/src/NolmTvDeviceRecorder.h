// The recorder converter NolmTvDeviceRecorder ({9ED78F22-...}): OpenConverter opens the record graph for
// a destination of kind 2 or 8, SetParam hands it the final destination, Play and Stop start and stop
// a recording; INolmTvTuner and the picture values go to a tuner input object of its own, opened by
// Initialize once the graph is open.
#pragma once

#include "NolmHalInput.h"
#include "NolmRecordGraph.h"

namespace Velmora::NolmDevices {

// {9ED78F22-F325-4A99-B7AA-AC35FB3AEFA4}
constexpr CLSID CLSID_NolmTvDeviceRecorder{
    0x9ED78F22, 0xF325, 0x4A99, {0xB7, 0xAA, 0xAC, 0x35, 0xFB, 0x3A, 0xEF, 0xA4}};
// {5AE43530-9084-4457-9C3C-7AA1A4922196}
constexpr IID IID_INolmMemoryOutput{0x5AE43530, 0x9084, 0x4457, {0x9C, 0x3C, 0x7A, 0xA1, 0xA4, 0x92, 0x21, 0x96}};
// The recorder's tuner part needs the open recorder.
constexpr HRESULT NOLM_E_RECORDER_NOT_OPEN = static_cast<HRESULT>(0x8004040Cu);
// Player states.
constexpr LONG kPlayerStopped = 2;
constexpr LONG kPlayerRunning = 7;

class CNolmTvDeviceRecorder final
    : public NolmMulti<INolmConverter, INolmPlayer, INolmTvTuner, INolmVideoQuality, INolmOutput> {
public:
    CNolmTvDeviceRecorder()
        : NolmMulti(IID_INolmConverter, IID_INolmPlayer, IID_INolmTvTuner, IID_INolmVideoQuality, IID_INolmOutput) {}

    // What the core and the device class hand over with the converter (clones kept; the clone's result).
    HRESULT SetConverterCsManager(REFIID, IUnknown*) override { return S_OK; }
    HRESULT SetConverterSource(REFIID, INolmMedia* source) override;
    HRESULT SetConverterDestination(REFIID, INolmMedia* destination) override;

    // Opens the graph; a destination of another kind than 2 or 8 closes it again (E_FAIL).
    HRESULT OpenConverter(LONG option) override;
    // The graph torn down, then the tuner input object closed. S_OK.
    HRESULT CloseConverter() override;
    // Kept without a reference and handed to the tuner input object and the graph.
    HRESULT SetConverterCallback(INolmConverterCallback* callback) override;

    HRESULT Play() override;
    HRESULT Stop() override;
    // The rest of the player: capabilities 2051, time formats 0x30, state 7 while the graph is not
    // stopped, else 2; duration and position both the graph's position in its time format.
    HRESULT GetPlayCaps(ULONG* caps) override;
    HRESULT GetTimeFormatCaps(ULONG* caps) override;
    HRESULT GetState(LONG* state) override;
    HRESULT GetDuration(int64_t* duration) override;
    HRESULT GetPosition(int64_t* position) override;
    HRESULT GetTimeFormat(LONG* format) override;
    HRESULT SetTimeFormat(LONG format) override;

    // E_FAIL without a source, 0x8004040C before OpenConverter; then opens the tuner input object.
    HRESULT Initialize(LONG option) override;
    HRESULT Uninitialize(LONG option) override;
    HRESULT SetChannel(REFIID iid, IUnknown* channel) override;
    HRESULT GetChannel(REFIID iid, void** channel) override;
    HRESULT GetAvailableAudioFunction(LONG* count, LONG** functions) override;
    HRESULT GetAudioFunction(LONG* function) override;
    HRESULT SetAudioFunction(LONG function) override;

    HRESULT GetAvailableVidProcAmp(LONG* count, LONG** types) override;
    HRESULT GetVidProcAmpRange(LONG type, LONG* minimum, LONG* maximum, LONG* step, LONG* defaultValue,
                               LONG* flags) override;
    HRESULT GetVidProcAmpParam(LONG type, LONG* value) override;
    HRESULT SetVidProcAmpParam(LONG type, LONG value) override;

    HRESULT SetParam(REFIID iid, INolmMedia* parameters) override;
    // The rest of the output, the audio modes and the memory output (the platform has no slots for
    // them): E_FAIL before the open, then E_INVALIDARG for every type; the graph's answers.
    HRESULT GetOutputState(LONG type, LONG* state);
    HRESULT GetAvailableParams(REFIID iid, void** list);
    HRESULT GetParam(REFIID iid, void** media);
    HRESULT GetAvailableInputAudioMode(LONG* count, LONG** modes);
    HRESULT GetAvailableOutputAudioMode(LONG* count, LONG** modes);
    HRESULT GetCurrentInputAudioMode(LONG* mode);
    HRESULT GetCurrentOutputAudioMode(LONG* mode);
    HRESULT GetWriterCount(LONG* count);
    HRESULT GetWriterDescriptor(LONG index, REFIID iid, void** descriptor);
    HRESULT GetMemoryWriter(LONG index, REFIID iid, void** writer);

private:
    ~CNolmTvDeviceRecorder() override;
    template <class Object, class Owner, class... Parameters, class... Arguments>
    HRESULT Locked(Object& object, HRESULT (Owner::*operation)(Parameters...), Arguments... arguments) {
        MyAutoLock guard(&m_lock);
        return (object.*operation)(arguments...);
    }

    NolmRef<INolmMedia> m_destination;
    NolmRef<INolmMedia> m_source;
    INolmConverterCallback* m_callback = nullptr;
    NolmHalInput m_input;
    NolmRecordGraph m_graph;
    MyCritSec m_lock;
};

} // namespace Velmora::NolmDevices
