// The memory writer interfaces, which the memory stream filter (libnlmemsrc.so) and the memory writer
// filter (libMvStdout.so) both answer, and the memory stream filter's class and graph event.
#pragma once

#include "COM/ComBase.h"
#include "os/Win32Handles.h"
#include "os/Win32Types.h"

namespace Velmora {

// {D3D7F701-353F-45AD-AB2B-66B1B48876FB}: "Kovo Memory Stream Filter".
constexpr CLSID CLSID_NolmMemStream{
    0xD3D7F701, 0x353F, 0x45AD, {0xAB, 0x2B, 0x66, 0xB1, 0xB4, 0x88, 0x76, 0xFB}};
// {DD5A1228-A21B-4055-AE91-4B26BFE4A6E8}
constexpr IID IID_INolmMemoryWriter{
    0xDD5A1228, 0xA21B, 0x4055, {0xAE, 0x91, 0x4B, 0x26, 0xBF, 0xE4, 0xA6, 0xE8}};
// {475374BD-C342-4446-8965-FEF587A52D7C}
constexpr IID IID_INolmMemoryWriterPrivate{
    0x475374BD, 0xC342, 0x4446, {0x89, 0x65, 0xFE, 0xF5, 0x87, 0xA5, 0x2D, 0x7C}};

// What ReservedCall answers.
constexpr HRESULT NOLM_E_RESERVED = static_cast<HRESULT>(0x80040400u);
// The memory stream filter's graph event of a failed write or queue: parameter 1 the failure
// (NOLM_E_NOWHERE when a sample had neither a file nor a queue), parameter 2 zero.
constexpr LONG EC_NOLM_MEMSTREAM_FAILED = 0x8079;
constexpr HRESULT NOLM_E_NOWHERE = static_cast<HRESULT>(0x80040406u);

// GetData's flags beside the status bits.
constexpr ULONG NOLM_DATA_MORE = 0x1;      // more blocks are queued (memory writer: bytes were got)
constexpr ULONG NOLM_DATA_ENDED = 0x2;     // the queue is empty and the stream has ended
constexpr ULONG NOLM_DATA_DROPPED = 0x100; // blocks were dropped since the last call
constexpr ULONG NOLM_DATA_FAILED = 0x200;  // a block could not be allocated

class INolmMemoryWriter : public IUnknown {
public:
    virtual HRESULT ReservedCall(int first, int second) = 0;
    // The memory stream filter: the queue's limit in bytes (above zero switches the queue on). The
    // memory writer: the chunk size of GetData.
    virtual HRESULT SetMemoryLimit(int bytes) = 0;
    // The reader's event, signalled when data arrives; not owned.
    virtual HRESULT SetDataEvent(HANDLE event) = 0;
    // The next block: `*data` task memory the caller frees with CoTaskMemFree (null with length 0
    // when there is none).
    virtual HRESULT GetData(ULONG* flags, LONG* length, void** data) = 0;

protected:
    ~INolmMemoryWriter() = default;
};

class INolmMemoryWriterPrivate : public IUnknown {
public:
    // ORs `bits` into the status bits that GetData reports and signals the data event.
    virtual HRESULT AddStatusFlags(int bits) = 0;
    // The bytes written to the file since the stream last started.
    virtual HRESULT GetBytesWritten(int64_t* total) = 0;

protected:
    ~INolmMemoryWriterPrivate() = default;
};

} // namespace Velmora
