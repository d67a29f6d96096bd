// NolmHalInput: the tuner side of the converters: tunes channels, switches the audio function and
// sets the ten picture values (offsets from the hardware's defaults). NolmThreadHalHardware is the
// hardware object with a watcher thread that asks the break window to close it when its own tuner
// leaves the device list.
#pragma once

#include "NolmAutoScan.h"
#include "NolmHalHardware.h"

#include <array>

namespace Velmora::NolmDevices {

// q.WIRE output asked of a device without it.
constexpr HRESULT NOLM_E_NO_QWIRE = static_cast<HRESULT>(0x80043419u);
// The media kind of a q.WIRE output destination.
constexpr LONG kMediaQWireOutput = 13;
// An unknown picture-value type.
constexpr HRESULT NOLM_E_UNKNOWN_PICTURE_VALUE = static_cast<HRESULT>(0x80043408u);
// The channel-change event's name, followed by the device name.
inline constexpr char16_t kChannelChangedEvent[] = u"Global\\868119BC-486E-471c-8223-BDFF936D9D13";
// The scan marker's name, followed by the device name: it exists while an auto scan runs.
inline constexpr char16_t kScanMarkerEvent[] = u"Global\\9D885A6D-B7F5-46c8-93B6-3DC63FFD5A56";

// The picture-value types (channel property ids 11155 to 11164) and their hardware bits.
struct NolmPictureValue {
    LONG type;
    LONG bit;
};
inline constexpr std::array<NolmPictureValue, 10> kPictureValues = {{{11155, 0x1},
                                                                     {11156, 0x2},
                                                                     {11157, 0x4},
                                                                     {11158, 0x8},
                                                                     {11159, 0x10},
                                                                     {11160, 0x20},
                                                                     {11161, 0x40},
                                                                     {11162, 0x80},
                                                                     {11163, 0x100},
                                                                     {11164, 0x200}}};

class NolmThreadHalHardware : public NolmHalHardware, public NolmThread {
public:
    NolmThreadHalHardware() = default;
    // Stops the watcher before the hardware closes.
    ~NolmThreadHalHardware() override;
    HRESULT Close() override { return NolmHalHardware::Close(); }
    // Open of the hardware; closed again on failure.
    HRESULT OpenHardware(INolmMedia* source, INolmMedia* destination, LONG value, LONG resourceType);
    // The device list's change: this object's own tuner gone asks for the break. E_FAIL when closed.
    HRESULT CheckDeviceRemoved();

protected:
    HRESULT ThreadMain() override;
};

class NolmHalInput : public NolmThreadHalHardware {
public:
    NolmHalInput() = default;
    ~NolmHalInput() override;
    HRESULT Open(INolmMedia* source, INolmMedia* destination, LONG option);
    HRESULT Close() override;

    // The q.WIRE output (a destination of kind 13 at Open): state 1 sending, 2 not.
    HRESULT Play();
    HRESULT Stop();
    HRESULT GetState(LONG* state);
    HRESULT SetChannel(REFIID iid, IUnknown* channel);
    HRESULT GetChannel(REFIID iid, void** channel);
    HRESULT GetAvailableAudioFunction(LONG* count, LONG** functions);
    HRESULT GetAudioFunction(LONG* function);
    HRESULT SetAudioFunction(LONG function);
    HRESULT GetAvailableVidProcAmp(LONG* count, LONG** types);
    HRESULT GetVidProcAmpRange(LONG type, LONG* minimum, LONG* maximum, LONG* step, LONG* defaultValue, LONG* flags);
    HRESULT GetVidProcAmpParam(LONG type, LONG* value);
    HRESULT SetVidProcAmpParam(LONG type, LONG value);
    // The auto scan: S_FALSE while one runs; the extended scanner's when the device has it.
    HRESULT StartAutoScan(LONG reserved);
    HRESULT StopAutoScan(LONG reserved);
    HRESULT GetChannelFreqLevel(REFIID iid, IUnknown* channel, LONG frequency, LONG* level, LONG* format);
    HRESULT GetScanParams(REFIID iid, void** parameters);

private:
    // The hardware's default of a type bit.
    HRESULT DefaultOf(LONG bit, LONG* defaultValue);
    // The channel's record handed to the resource manager's channel sink.
    HRESULT PublishChannel(INolmMedia* channel);
    HRESULT SignalChannelChange();

    NolmRef<INolmTunerInput> m_tunerInput;
    NolmRef<INolmVideoProcAmp> m_videoProcAmp;
    NolmRef<INolmQWireOutput> m_qwireOutput;
    std::unique_ptr<NolmBaseAutoScan> m_autoScan;
    HANDLE m_scanMarker = nullptr;
    NolmRef<INolmMedia> m_currentChannel;
};

} // namespace Velmora::NolmDevices
