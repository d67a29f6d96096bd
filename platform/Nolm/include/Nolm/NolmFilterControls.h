// The custom interfaces of the tuner hardware component's filters: the tuner source filter
// ("Hal Source Filter") and the clock-adjust renderer ("Chronix Filter"). Only the methods the device
// plug-ins call are named; the others keep their slots.
#pragma once

#include "Nolm/NolmInterfaces.h"

namespace Velmora {

// {F71F5DFF-2F20-4BB6-BD9E-609CA7C7B679}
constexpr CLSID CLSID_NolmHalSourceFilter{
    0xF71F5DFF, 0x2F20, 0x4BB6, {0xBD, 0x9E, 0x60, 0x9C, 0xA7, 0xC7, 0xB6, 0x79}};
// {812831F3-5088-4539-85F9-0B9B3630940F}
constexpr CLSID CLSID_NolmChronixFilter{
    0x812831F3, 0x5088, 0x4539, {0x85, 0xF9, 0x0B, 0x9B, 0x36, 0x30, 0x94, 0x0F}};
// {339914A9-C96C-4582-B9E3-000FBAF9329B}
constexpr IID IID_INolmHalSourceControl{
    0x339914A9, 0xC96C, 0x4582, {0xB9, 0xE3, 0x00, 0x0F, 0xBA, 0xF9, 0x32, 0x9B}};
// {747A3CC7-6771-4F71-87EE-9C9FFCB01CE7}
constexpr IID IID_INolmChronixControl{
    0x747A3CC7, 0x6771, 0x4F71, {0x87, 0xEE, 0x9C, 0x9F, 0xFC, 0xB0, 0x1C, 0xE7}};

// The source filter's event code; its first parameter 0 asks for GetStatus, 4 for a break.
constexpr LONG NOLM_EC_HAL_SOURCE = 0x8014;
// A status that means the tuner is gone.
constexpr HRESULT NOLM_E_HAL_SOURCE_LOST = static_cast<HRESULT>(0x8007F001u);

// The source filter's control.
class INolmHalSourceControl : public IUnknown {
public:
    // Hands the filter the opened tuner device object.
    virtual HRESULT SetDevice(IUnknown* device, LONG reserved) = 0;
    // The source's status after its event.
    virtual HRESULT GetStatus(HRESULT* status, LONG* detail) = 0;
    // The input's audio-mode record (three numbers) and the output's (two), as the tuner reports them.
    virtual HRESULT GetInputAudio(LONG* record) = 0;
    virtual HRESULT GetOutputAudio(LONG* record) = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Reserved6() = 0;
    // The number of parameter sets of a stream kind, and a task-memory array of them.
    virtual HRESULT GetParamSetList(LONG kind, LONG* count, void** list) = 0;
    // Selects a parameter set: `selection` points at the stream kind and the set's index.
    virtual HRESULT SelectParamSet(const LONG* selection) = 0;
    // The selected sets: `*count` {kind, index} pairs in a task-memory array the caller frees.
    virtual HRESULT GetSelection(LONG* count, void** list) = 0;
    // One parameter set as a bag (property 16: the sampling rate).
    virtual HRESULT GetParamSet(LONG kind, LONG index, INolmMedia** set) = 0;
    virtual HRESULT Reserved11() = 0;
    // Called before the control is let go.
    virtual HRESULT Shutdown(LONG reserved) = 0;

protected:
    ~INolmHalSourceControl() = default;
};

// The clock-adjust renderer's control.
class INolmChronixControl : public IUnknown {
public:
    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT Reserved8() = 0;
    // The measured clock value in seconds; S_OK only once there is one.
    virtual HRESULT GetClockValue(double* seconds) = 0;

protected:
    ~INolmChronixControl() = default;
};

} // namespace Velmora
