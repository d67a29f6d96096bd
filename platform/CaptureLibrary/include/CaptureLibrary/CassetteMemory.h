// The capture library's cassette-memory reader of MICROMV units: the memory chip of the cassette in
// the unit (its presence, the tape's id, label and cleaning mark, the last recording's number and the
// recordings with their tracks, dates and titles), read through the device filter it is given, whose
// driver answers `IAvcCassetteMemory`.
#pragma once

#include "COM/ComBase.h"
#include "FilterGraph/Interfaces.h"
#include "os/Win32Types.h"

#include <cstddef>
#include <cstdint>

namespace Velmora {

constexpr CLSID CLSID_CassetteMemoryReader{
    0x68B957A1, 0xC4DA, 0x11D6, {0xA4, 0xE5, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};
constexpr IID IID_ICassetteMemoryReader{
    0x68B957A0, 0xC4DA, 0x11D6, {0xA4, 0xE5, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};

// One recording of the cassette memory. With 64-bit pointers the title's pointer is 8-byte aligned,
// which makes the record 32 bytes (24 where pointers are 4).
struct CassetteRecord {
    uint16_t number;
    uint16_t reserved0;
    uint32_t start; // tracks
    uint32_t end;
    uint8_t year;   // since 2000; 0xFF unknown
    uint8_t month, day, dayOfWeek, hour, minute;
    uint8_t reserved1[2];
    char* title; // ANSI text in task memory, or null
};
static_assert(offsetof(CassetteRecord, year) == 12 && offsetof(CassetteRecord, minute) == 17);

// What the driver's filter of a unit with a cassette memory answers (the simulated tape's, a real
// unit's over AV/C): the memory as the unit read it last.
struct CassetteMemoryData {
    bool present = false;
    bool cleaning = false;
    uint64_t tapeId = 0;
    uint16_t lastRecording = 0;
    const char16_t* label = nullptr; // null: none
    size_t count = 0;
    const CassetteRecord* records = nullptr; // titles owned by the driver
};
constexpr IID IID_IAvcCassetteMemory{0x3C1E6A52, 0x8B47, 0x4D0F, {0xA1, 0x93, 0x5E, 0x27, 0xC4, 0x08, 0x9B, 0x61}};
class IAvcCassetteMemory : public IUnknown {
public:
    // Reads the memory from the cassette now (E_FAIL without one); `Memory` then answers it.
    virtual HRESULT ReadCassetteMemory() = 0;
    // Valid until the next read.
    virtual HRESULT Memory(CassetteMemoryData* data) = 0;

protected:
    ~IAvcCassetteMemory() = default;
};

class ICassetteMemoryReader : public IUnknown {
public:
    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
    // The unit's device filter (one reference kept until Close).
    virtual HRESULT SetDevice(IBaseFilter* device) = 0;
    // Reads the memory when asked to (ReadMIC).
    virtual HRESULT Read() = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT IsPresent(BOOL* present) = 0;
    virtual HRESULT GetTapeId(ULONGLONG* id) = 0;
    virtual HRESULT GetLastRecordNumber(DWORD* number) = 0;
    virtual HRESULT IsCleaningTape(BOOL* cleaning) = 0;
    // `*label` is task memory the caller frees; null when the cassette has none.
    virtual HRESULT GetLabel(LPOLESTR* label) = 0;
    virtual HRESULT GetRecordCount(WORD* count) = 0;
    virtual HRESULT Reserved12() = 0;
    virtual HRESULT Reserved13() = 0;
    // `*records` (and each title) is task memory the caller frees.
    virtual HRESULT GetRecords(DWORD* count, CassetteRecord** records) = 0;
    // Reads the memory for the status poll.
    virtual HRESULT ReadForPoll() = 0;
    // Lets the device go.
    virtual HRESULT Close() = 0;

protected:
    ~ICassetteMemoryReader() = default;
};

} // namespace Velmora
