// The index writer filter of the server library libSeekMapSink.so: its class, its configuration
// interface, the graph event it sends on failure, and the layout of the samples its pin takes.
#pragma once

#include "COM/ComBase.h"
#include "COM/Variant.h"
#include "os/Win32Types.h"

namespace Velmora {

// {22690B40-DDE0-402D-8E82-59B06678B17B}: "Kovo Index Writer".
constexpr CLSID CLSID_SeekMapSink{
    0x22690B40, 0xDDE0, 0x402D, {0x8E, 0x82, 0x59, 0xB0, 0x66, 0x78, 0xB1, 0x7B}};
// {F065C46F-50DE-4DF1-8371-B42C4DE317F7}
constexpr IID IID_ISeekMapSinkConfig{
    0xF065C46F, 0x50DE, 0x4DF1, {0x83, 0x71, 0xB4, 0x2C, 0x4D, 0xE3, 0x17, 0xF7}};

// The graph event of a failed index file open or write: parameter 1 the failure, parameter 2 zero.
constexpr LONG EC_SEEKMAP_WRITE_FAILED = 0x8078;

// The property of the frame rate (pictures per second, default 29.97).
constexpr int SEEKMAP_PROPERTY_FRAME_RATE = 402;

// One index entry as the pin receives it (little-endian): position (8 bytes), picture number (8,
// unsigned), value (4).
constexpr long kSeekMapEntrySize = 20;

class ISeekMapSinkConfig : public IUnknown {
public:
    // SEEKMAP_PROPERTY_FRAME_RATE: the frame rate, a VT_R8 (or VT_R4 or integer) value above zero;
    // E_INVALIDARG for other kinds, for a rate at or below zero and for any other id.
    virtual HRESULT SetProperty(int id, VARIANT value) = 0;

protected:
    ~ISeekMapSinkConfig() = default;
};

} // namespace Velmora
