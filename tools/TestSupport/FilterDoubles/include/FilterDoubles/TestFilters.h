// Test filters: a push source whose samples the test hands over one by one, and a dump sink that
// appends every sample it receives to a file and a line about it to a text file beside it.
#pragma once

#include "FilterGraph/Interfaces.h"

#include <string>

namespace Velmora {

// {6B0E5C21-8D34-4F5A-9C1E-2A7B3D4E5F01}
constexpr IID IID_IPushSource{0x6B0E5C21, 0x8D34, 0x4F5A, {0x9C, 0x1E, 0x2A, 0x7B, 0x3D, 0x4E, 0x5F, 0x01}};
// {6B0E5C21-8D34-4F5A-9C1E-2A7B3D4E5F02}
constexpr CLSID CLSID_TestPushSource{
    0x6B0E5C21, 0x8D34, 0x4F5A, {0x9C, 0x1E, 0x2A, 0x7B, 0x3D, 0x4E, 0x5F, 0x02}};
// {6B0E5C21-8D34-4F5A-9C1E-2A7B3D4E5F03}
constexpr CLSID CLSID_TestDumpSink{
    0x6B0E5C21, 0x8D34, 0x4F5A, {0x9C, 0x1E, 0x2A, 0x7B, 0x3D, 0x4E, 0x5F, 0x03}};

// Flags of a delivered sample; the dump sink's lines use the same bits, with 8 for a type attached.
constexpr DWORD PUSH_DISCONTINUITY = 1;
constexpr DWORD PUSH_SYNC_POINT = 2;
constexpr DWORD PUSH_NO_TIMES = 4;
constexpr DWORD PUSH_TYPE_ATTACHED = 8;

// The test's side of the push source, on its filter.
class IPushSource : public IUnknown {
public:
    // One sample of `length` bytes of `data` from the output pin's allocator, with the times unless
    // PUSH_NO_TIMES, the flags, and with PUSH_TYPE_ATTACHED the source's type attached. Answers the
    // downstream Receive's result (VFW_E_NOT_CONNECTED, or the allocator's failure while stopped).
    // The calling thread is the stream's thread.
    virtual HRESULT Deliver(const BYTE* data, LONG length, REFERENCE_TIME start, REFERENCE_TIME stop,
                            DWORD flags) = 0;
    virtual HRESULT DeliverEndOfStream() = 0;
    virtual HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) = 0;
    virtual HRESULT DeliverBeginFlush() = 0;
    virtual HRESULT DeliverEndFlush() = 0;

protected:
    ~IPushSource() = default;
};

// A source with one output pin "Output" that offers `type` (and takes types of its major and sub-type).
// Its buffers hold at least 256 KiB and the type's sample size; a larger sample renegotiates them.
HRESULT CreatePushSource(const AM_MEDIA_TYPE& type, IBaseFilter** filter);

// A renderer with one input pin "Input" that takes any type. Every sample's bytes are appended to
// `path` and a line "<length> <start> <stop> <flags>" to `path` + ".txt" (0 0 and flag 4 without
// times; flag 8 when a type came attached), "newsegment <start>" for a new segment and "eos" for the end
// of the stream. Both files are made empty when the sink is created.
HRESULT CreateDumpSink(const std::u16string& path, IBaseFilter** filter);

} // namespace Velmora
