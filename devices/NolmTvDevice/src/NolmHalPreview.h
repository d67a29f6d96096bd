// NolmHalPreview: the preview hardware object. It opens the tuner for preview, takes the device's
// video, audio, closed-caption and auxiliary interfaces, shows the picture through the window adapter
// its preview mode picks, starts and stops the device, mutes the sound while the parental lock forbids
// the programme, and turns the device's events into converter events on a thread of its own.
#pragma once

#include "NolmHalHardware.h"
#include "NolmPreviewWindow.h"

#include "NolmShared/NolmParentalLock.h"

#include "Nolm/NolmTunerPreview.h"

#include <memory>
#include <optional>

namespace Velmora::NolmDevices {

// Preview could not start and the display shows no 720 by 480 YUY2 pictures.
constexpr HRESULT NOLM_E_NO_OVERLAY = static_cast<HRESULT>(0x80043402u);
// Converter events of the preview.
constexpr LONG kEventRating = 37;
constexpr LONG kEventOutputState = 43;
constexpr LONG kEventPermission = 770;

class NolmHalPreview : public NolmHalHardware, public NolmThread {
public:
    NolmHalPreview();
    ~NolmHalPreview() override;

    // S_FALSE when already open.
    HRESULT Open(INolmMedia* source, INolmMedia* destination, LONG option);
    HRESULT Close() override;

    // The mode is stored even when it is refused (E_INVALIDARG for a bit the device does not allow).
    HRESULT PutPreviewMode(LONG mode, REFIID iid, IUnknown* parameters);
    HRESULT GetAvailablePreviewMode(LONG* modes);
    HRESULT GetCustomInterface(REFIID iid, void** object);
    HRESULT PutOwner(NolmWindow window);
    HRESULT PutVideoPosition(const NolmRect* source, const NolmRect* destination);
    HRESULT GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight);
    // A null window is the owner; a null context, the window's own for the call.
    HRESULT RePaint(NolmWindow window, NolmDc dc);
    HRESULT PowerOn();
    HRESULT PowerOff();
    HRESULT GetColorKey(LONG* first, LONG* second, LONG* third, LONG* key);
    HRESULT DisplayModeChanged(NolmWindow window);
    HRESULT GetCurrentImage(LONG* size, BYTE** image);
    HRESULT GetZoomMode(LONG* mode);
    HRESULT PutZoomMode(LONG mode);

    // 1 running, 2 not.
    HRESULT GetState(LONG* state);
    HRESULT Play(LONG option);
    HRESULT Stop();

    HRESULT PutVolume(LONG volume);
    HRESULT GetVolume(LONG* volume);
    HRESULT PutBalance(LONG balance);
    HRESULT GetBalance(LONG* balance);
    HRESULT GetCurrentInputAudioMode(LONG* mode);
    HRESULT GetCurrentOutputAudioMode(LONG* mode);
    HRESULT GetAudioMix(LONG* flags);
    // S_FALSE, and nothing changes, while an auto scan of this device runs.
    HRESULT PutAudioMix(LONG flags);

    HRESULT GetCurrentRating(LONG* system, LONG* level, LONG* attribute);
    HRESULT PutLockSetting(LONG system, LONG level, LONG attribute);
    HRESULT GetLockSetting(LONG system, LONG level, LONG* attribute);
    HRESULT CanShow(LONG* permission);

    // 0x80040400 without the device's closed captions.
    HRESULT GetCurrentService(LONG* service);
    HRESULT PutCurrentService(LONG service);
    HRESULT GetVisible(LONG* visible);
    HRESULT PutVisible(LONG visible);

    // Type 2 only (E_INVALIDARG otherwise).
    HRESULT GetOutputState(LONG type, LONG* state);

protected:
    HRESULT ThreadMain() override;

private:
    bool IsOpen() const { return static_cast<bool>(m_video); }
    HRESULT OpenSteps(INolmMedia* source, INolmMedia* destination, LONG option);
    HRESULT PowerOnSteps();
    HRESULT DefaultMode(LONG allowed, LONG* mode);
    // The current rating read from the device into the lock.
    HRESULT RefreshRating();
    // The lock's decision on the current rating, the switches set to match when it changed and 770
    // sent with it then; `setting` a new lock setting applied first.
    HRESULT ApplyLock(const LONG* setting);
    HRESULT SetSwitches(LONG flags);
    void Notify(LONG event, LONG value);
    // The device event at `position` of the wait table handled: false when it ends the thread (with
    // `*result`).
    bool HandleDeviceEvent(size_t position, HRESULT* result);
    HRESULT ReadDeviceError();
    // The window's repaint through a context taken for it.
    HRESULT RePaintOwn(NolmWindow window);
    template <class Call> HRESULT WithAdapter(Call call);
    // The device's audio information of `Size` values read by `read`, translated by `map` and kept in
    // `cached`.
    template <size_t Size, class Read, class Map>
    HRESULT CurrentAudioMode(LONG* mode, LONG& cached, Read read, Map map);

    NolmRef<INolmTunerVideo> m_video;
    NolmRef<INolmTunerAudio> m_audio;
    NolmRef<INolmTunerAuxStream> m_aux;
    std::unique_ptr<NolmBasePreviewWindow> m_window;
    NolmRef<INolmTunerCaption> m_caption;
    NolmParentalLock m_lock;
    LONG m_audioMix = 0;
    NolmWindow m_owner = 0;
    std::optional<NolmRect> m_sourceRect;
    std::optional<NolmRect> m_destinationRect;
    LONG m_mode = 0;
    NolmRef<INolmMedia> m_parameters;
    LONG m_inputAudioMode = 0;
    LONG m_outputAudioMode = 0;
    HANDLE m_audioModeEvent = nullptr;
};

} // namespace Velmora::NolmDevices
