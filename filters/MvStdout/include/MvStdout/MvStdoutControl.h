// The memory writer filter of the server library libMvStdout.so: its class and its reading interface.
// It answers INolmMemoryWriter too (nlmemsrc/NolmMemoryWriter.h).
#pragma once

#include "COM/ComBase.h"
#include "os/Win32Types.h"

namespace Velmora {

// {D674A79B-ACBD-4A1E-9DA0-7F193E71F261}: "Kovo Mv Memory Writer".
constexpr CLSID CLSID_MvStdout{0xD674A79B, 0xACBD, 0x4A1E, {0x9D, 0xA0, 0x7F, 0x19, 0x3E, 0x71, 0xF2, 0x61}};
// {8AAA276D-9398-4CF5-9E2E-7F91AF62C13B}
constexpr IID IID_IMvStdoutControl{
    0x8AAA276D, 0x9398, 0x4CF5, {0x9E, 0x2E, 0x7F, 0x91, 0xAF, 0x62, 0xC1, 0x3B}};

// The ring's capacity and the size of the output buffer the filter makes: five seconds of 16-bit
// stereo at 44100 Hz.
constexpr int kMvStdoutDefaultRing = 882000;

class IMvStdoutControl : public IUnknown {
public:
    // A new, empty ring of `bytes` (above zero; E_INVALIDARG otherwise, E_OUTOFMEMORY without memory).
    virtual HRESULT SetRingSize(int bytes) = 0;
    // Waits until the ring holds `length` bytes (or is full, or the stream has ended, or the abort
    // flag is 1), then moves up to `length` bytes to the start of the output buffer; `*got` the
    // number moved. Without a buffer of the caller's the filter's own (kMvStdoutDefaultRing bytes)
    // is used, and `length` is clamped to it.
    virtual HRESULT Read(int length, int* got) = 0;
    // Reads go to `buffer` (the caller's, at least as long as its reads); S_FALSE for null.
    virtual HRESULT SetOutputBuffer(void* buffer) = 0;
    // 1: the next sample empties the ring and is dropped; a waiting sample stops waiting.
    virtual HRESULT SetAbort(int value) = 0;

protected:
    ~IMvStdoutControl() = default;
};

} // namespace Velmora
