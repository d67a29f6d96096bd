// The preview converter NolmTvDevicePreview ({BF37E3A8-...}): live TV in a window of the client with
// its sound, closed captions and parental lock, over a preview hardware object, and tuning, picture
// values and the auto scan over a tuner input object (opened by INolmTvTuner::Initialize). Also the
// adaptors XVideoOutput and XClosedCaption, whose interfaces both have GetVisible and PutVisible.
#pragma once

#include "NolmHalPreview.h"
#include "NolmTvDeviceTuner.h"

namespace Velmora::NolmDevices {

constexpr CLSID CLSID_NolmTvDevicePreview{0xBF37E3A8, 0x02EB, 0x4679, {0xB2, 0xCE, 0xF5, 0x63, 0xF2, 0x18, 0x14, 0xB2}};

// INolmVideoOutput2 (and INolmVideoOutput) with its GetVisible and PutVisible under names of their own.
class XVideoOutput : public INolmVideoOutput2 {
public:
    HRESULT GetVisible(LONG* visible) final { return GetVideoVisible(visible); }
    HRESULT PutVisible(LONG visible) final { return PutVideoVisible(visible); }
    virtual HRESULT GetVideoVisible(LONG* visible) = 0;
    virtual HRESULT PutVideoVisible(LONG visible) = 0;

protected:
    ~XVideoOutput() = default;
};

// INolmClosedCaption with its GetVisible and PutVisible under names of their own.
class XClosedCaption : public INolmClosedCaption {
public:
    HRESULT GetVisible(LONG* visible) final { return GetCaptionVisible(visible); }
    HRESULT PutVisible(LONG visible) final { return PutCaptionVisible(visible); }
    virtual HRESULT GetCaptionVisible(LONG* visible) = 0;
    virtual HRESULT PutCaptionVisible(LONG visible) = 0;

protected:
    ~XClosedCaption() = default;
};

// Every method but the closed-caption and parental-lock ones and the stubs takes the converter's
// lock; the two members take their own.
class CNolmTvDevicePreview final
    : public NolmTuningConverter<INolmPlayer, XVideoOutput, INolmAudioOutput, INolmTvAudio, INolmPowerManager,
                                 INolmOutput, XClosedCaption, INolmParentalLock> {
public:
    CNolmTvDevicePreview();

    // A destination of kind 4 (else E_FAIL): the preview hardware object opened with the bags.
    HRESULT OpenConverter(LONG option) override;
    HRESULT CloseConverter() override;
    // Handed to the tuner input object, then to the preview hardware object.
    HRESULT SetConverterCallback(INolmConverterCallback* callback) override;

    HRESULT InitializeTuner(LONG reserved) override;
    HRESULT UninitializeTuner(LONG reserved) override;

    // The player: Play runs the device; Stop does nothing (PowerOff and CloseConverter stop it).
    HRESULT Play() override { return Preview(&NolmHalPreview::Play, 0); }
    HRESULT Stop() override { return S_OK; }
    // The player's capabilities (3) and state (1 running, 2 not).
    HRESULT GetPlayCaps(ULONG* caps) override;
    HRESULT GetState(LONG* state) override { return Preview(&NolmHalPreview::GetState, state); }

    // The video output.
    HRESULT PutPreviewMode(LONG mode, REFIID iid, IUnknown* parameters) override {
        return Preview(&NolmHalPreview::PutPreviewMode, mode, iid, parameters);
    }
    HRESULT GetCustomInterface(REFIID iid, void** object) override {
        return Preview(&NolmHalPreview::GetCustomInterface, iid, object);
    }
    // Writes nothing.
    HRESULT GetPreviewMode(LONG*) override { return S_OK; }
    HRESULT GetAvailablePreviewMode(LONG* modes) override {
        return Preview(&NolmHalPreview::GetAvailablePreviewMode, modes);
    }
    HRESULT PutOwner(NolmWindow window) override { return Preview(&NolmHalPreview::PutOwner, window); }
    HRESULT PutVideoPosition(const NolmRect* source, const NolmRect* destination) override {
        return Preview(&NolmHalPreview::PutVideoPosition, source, destination);
    }
    HRESULT GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) override {
        return Preview(&NolmHalPreview::GetNativeVideoSize, width, height, aspectWidth, aspectHeight);
    }
    HRESULT RePaint(NolmWindow window, NolmDc dc) override { return Preview(&NolmHalPreview::RePaint, window, dc); }
    HRESULT PowerOn() override { return Preview(&NolmHalPreview::PowerOn); }
    HRESULT PowerOff() override { return Preview(&NolmHalPreview::PowerOff); }
    // 0 in the output unless the window adapter gives the key.
    HRESULT GetColorKey(ULONG* key) override;
    HRESULT DisplayModeChanged(NolmWindow window) override {
        return Preview(&NolmHalPreview::DisplayModeChanged, window);
    }
    HRESULT GetCurrentImage(LONG* size, BYTE** image) override {
        return Preview(&NolmHalPreview::GetCurrentImage, size, image);
    }
    HRESULT GetZoomMode(ULONG* mode) override {
        return Preview(&NolmHalPreview::GetZoomMode, reinterpret_cast<LONG*>(mode));
    }
    HRESULT PutZoomMode(ULONG mode) override {
        return Preview(&NolmHalPreview::PutZoomMode, static_cast<LONG>(mode));
    }
    HRESULT GetVideoVisible(LONG*) override { return NOLM_E_NOT_OFFERED; }
    HRESULT PutVideoVisible(LONG) override { return NOLM_E_NOT_OFFERED; }
    HRESULT PutRendererParameter(LONG, LONG) override { return NOLM_E_NOT_OFFERED; }

    // The audio output.
    HRESULT PutVolume(LONG volume) override { return Preview(&NolmHalPreview::PutVolume, volume); }
    HRESULT GetVolume(LONG* volume) override { return Preview(&NolmHalPreview::GetVolume, volume); }
    HRESULT PutBalance(LONG balance) override { return Preview(&NolmHalPreview::PutBalance, balance); }
    HRESULT GetBalance(LONG* balance) override { return Preview(&NolmHalPreview::GetBalance, balance); }
    HRESULT GetSourceAudioMode(LONG* mode) override {
        return Preview(&NolmHalPreview::GetCurrentOutputAudioMode, mode);
    }
    HRESULT GetAudioMix(LONG* flags) override { return Preview(&NolmHalPreview::GetAudioMix, flags); }
    HRESULT PutAudioMix(LONG flags) override { return Preview(&NolmHalPreview::PutAudioMix, flags); }

    // The TV audio.
    HRESULT GetAvailableInputAudioMode(LONG* count, LONG** modes) override;
    HRESULT GetAvailableOutputAudioMode(LONG* count, LONG** modes) override;
    HRESULT GetCurrentInputAudioMode(LONG* mode) override {
        return Preview(&NolmHalPreview::GetCurrentInputAudioMode, mode);
    }
    HRESULT GetCurrentOutputAudioMode(LONG* mode) override {
        return Preview(&NolmHalPreview::GetCurrentOutputAudioMode, mode);
    }

    HRESULT Suspend(LONG) override { return NOLM_E_NOT_OFFERED; }
    HRESULT Resume(LONG) override { return NOLM_E_NOT_OFFERED; }

    // The output: only the output state; the platform's INolmOutput has no slot for it.
    HRESULT SetParam(REFIID, INolmMedia*) override { return NOLM_E_NOT_OFFERED; }
    HRESULT GetOutputState(LONG type, LONG* state) { return Preview(&NolmHalPreview::GetOutputState, type, state); }

    // The closed captions and the parental lock, without the converter's lock.
    HRESULT GetCurrentService(LONG* service) override { return m_preview.GetCurrentService(service); }
    HRESULT PutCurrentService(LONG service) override { return m_preview.PutCurrentService(service); }
    HRESULT GetCaptionVisible(LONG* visible) override { return m_preview.GetVisible(visible); }
    HRESULT PutCaptionVisible(LONG visible) override { return m_preview.PutVisible(visible); }
    HRESULT GetCurrentRating(LONG* system, LONG* level, LONG* attribute) override {
        return m_preview.GetCurrentRating(system, level, attribute);
    }
    HRESULT PutLockSetting(LONG system, LONG level, LONG attribute) override {
        return m_preview.PutLockSetting(system, level, attribute);
    }
    HRESULT GetLockSetting(LONG system, LONG level, LONG* attribute) override {
        return m_preview.GetLockSetting(system, level, attribute);
    }
    HRESULT CanShow(LONG* permission) override { return m_preview.CanShow(permission); }

private:
    ~CNolmTvDevicePreview() override;
    // INolmVideoOutput2 on the table of INolmVideoOutput, and INolmAutoScan.
    HRESULT Other(REFIID iid, void** object) override;
    template <class... Parameters, class... Arguments>
    HRESULT Preview(HRESULT (NolmHalPreview::*operation)(Parameters...), Arguments... arguments) {
        MyAutoLock guard(&m_lock);
        return (m_preview.*operation)(arguments...);
    }

    NolmHalPreview m_preview;
};

} // namespace Velmora::NolmDevices
