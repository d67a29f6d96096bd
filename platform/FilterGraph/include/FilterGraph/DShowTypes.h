// The filter graph's scalar types, records, result codes, event codes and flags, with the names and
// values the filters and their callers use. Wide texts are char16_t.
#pragma once

#include "COM/ComBase.h"
#include "os/Win32Types.h"

#include <cstdint>

namespace Velmora {

// Gives the graph, its filters and their callers one vocabulary: 64-bit times, the records that
// describe media types, pins, filters, buffers and quality messages, and the result and event
// codes passed between them. The records are plain data with no constructors or destructors, so
// assigning one copies its pointers and settles nothing about who frees or releases them. The sign
// bit separates the result codes: VFW_S_ values are positive and pass a SUCCEEDED test, VFW_E_
// values are negative and fail it. The records hold only pointers to interfaces, so forward
// declarations are enough and the interface header can include this one without a cycle.
class IBaseFilter;
class IFilterGraph;

// Times in 100-ns units.
using REFERENCE_TIME = int64_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
// Automation times in seconds.
using REFTIME = double;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;
using OAFilterState = LONG;
using OAEVENT = LONG_PTR;
using OAHWND = LONG_PTR;
// An event (or, for AdvisePeriodic, the event that stands for a semaphore) as a clock advise signals it.
using HEVENT = DWORD_PTR;
using HSEMAPHORE = DWORD_PTR;

constexpr REFERENCE_TIME UNITS = 10000000;
// Ticks in one millisecond, so 40 ms is 400000. Being 64-bit, it widens a 32-bit factor before the
// multiplication.
constexpr REFERENCE_TIME MILLISECONDS = 10000;
// Stands for "no end" where a stop time is open, as in a pin's initial segment. Adding a positive
// time to it overflows, so test for it first.
constexpr LONGLONG MAX_TIME = 0x7FFFFFFFFFFFFFFFLL;

struct AM_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize;
    // Tells how to read pbFormat. Check this and cbFormat before casting: a VIDEOINFOHEADER, for
    // instance, needs at least 88 bytes.
    GUID formattype;
    IUnknown* pUnk;
    ULONG cbFormat;
    BYTE* pbFormat;
};

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

// Paused already counts as active: CBaseFilter::IsActive is true for anything but State_Stopped.
enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

// Counts the terminating null, so a name has room for 127 code units.
constexpr int MAX_PIN_NAME = 128;
constexpr int MAX_FILTER_NAME = 128;

struct PIN_INFO {
    IBaseFilter* pFilter; // a reference the caller releases
    PIN_DIRECTION dir;
    char16_t achName[MAX_PIN_NAME];
};

struct FILTER_INFO {
    char16_t achName[MAX_FILTER_NAME];
    IFilterGraph* pGraph; // a reference the caller releases, or null
};

// Serves both as a request to an allocator and as its answer, and the two may differ. cbBuffer
// leaves out the cbPrefix bytes that lie in front of each buffer.
struct ALLOCATOR_PROPERTIES {
    LONG cBuffers;
    LONG cbBuffer;
    LONG cbAlign;
    LONG cbPrefix;
};

enum QualityMessageType { Famine = 0, Flood = 1 };
struct Quality {
    QualityMessageType Type;
    // In thousandths of the present rate: 1000 asks for no change, 800 for four fifths of the
    // data.
    LONG Proportion;
    // Negative when the sample came early.
    REFERENCE_TIME Late;
    REFERENCE_TIME TimeStamp;
};

// GetBuffer flags.
constexpr DWORD AM_GBF_PREVFRAMESKIPPED = 1;
constexpr DWORD AM_GBF_NOTASYNCPOINT = 2;
// Makes GetBuffer fail at once instead of blocking while no sample is free.
constexpr DWORD AM_GBF_NOWAIT = 4;

// IMediaSeeking capabilities and positioning flags.
constexpr DWORD AM_SEEKING_CanSeekAbsolute = 0x1;
constexpr DWORD AM_SEEKING_CanSeekForwards = 0x2;
constexpr DWORD AM_SEEKING_CanSeekBackwards = 0x4;
constexpr DWORD AM_SEEKING_CanGetCurrentPos = 0x8;
constexpr DWORD AM_SEEKING_CanGetStopPos = 0x10;
constexpr DWORD AM_SEEKING_CanGetDuration = 0x20;
constexpr DWORD AM_SEEKING_NoPositioning = 0x0;
constexpr DWORD AM_SEEKING_AbsolutePositioning = 0x1;
constexpr DWORD AM_SEEKING_RelativePositioning = 0x2;
// Has both low bits set, so `flags & AM_SEEKING_AbsolutePositioning` is also true for it. Mask
// with AM_SEEKING_PositioningBitsMask and compare the whole result: 0x1 is absolute, 0x2 relative,
// 0x3 incremental.
constexpr DWORD AM_SEEKING_IncrementalPositioning = 0x3;
constexpr DWORD AM_SEEKING_PositioningBitsMask = 0x3;

// Device enumeration: only devices of the category are listed.
constexpr DWORD CDEF_DEVMON_FILTER = 0x2;

// Success codes.
constexpr HRESULT VFW_S_NO_MORE_ITEMS = 0x00040103;
// The same code as VFW_E_DUPLICATE_NAME but for the severity bit: 0x0004022D is a success,
// 0x8004022D a failure.
constexpr HRESULT VFW_S_DUPLICATE_NAME = 0x0004022D;
// A success code, so a caller that must know a state change has finished has to compare for it;
// SUCCEEDED alone does not tell.
constexpr HRESULT VFW_S_STATE_INTERMEDIATE = 0x00040237;
constexpr HRESULT VFW_S_CANT_CUE = 0x00040268;
constexpr HRESULT VFW_S_NO_STOP_TIME = 0x00040270;
constexpr HRESULT VFW_S_PARTIAL_RENDER = 0x00040242;

// Failure codes.
constexpr HRESULT VFW_E_INVALIDMEDIATYPE = static_cast<HRESULT>(0x80040200u);
// The cast is spelled out because values from 0x80000000 up do not fit a signed 32-bit result as
// positive numbers; they become negative, which is what marks a failure.
constexpr HRESULT VFW_E_NEED_OWNER = static_cast<HRESULT>(0x80040202u);
constexpr HRESULT VFW_E_ENUM_OUT_OF_SYNC = static_cast<HRESULT>(0x80040203u);
constexpr HRESULT VFW_E_ALREADY_CONNECTED = static_cast<HRESULT>(0x80040204u);
constexpr HRESULT VFW_E_FILTER_ACTIVE = static_cast<HRESULT>(0x80040205u);
constexpr HRESULT VFW_E_NO_TYPES = static_cast<HRESULT>(0x80040206u);
constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = static_cast<HRESULT>(0x80040207u);
constexpr HRESULT VFW_E_INVALID_DIRECTION = static_cast<HRESULT>(0x80040208u);
constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209u);
constexpr HRESULT VFW_E_NO_ALLOCATOR = static_cast<HRESULT>(0x8004020Au);
constexpr HRESULT VFW_E_RUNTIME_ERROR = static_cast<HRESULT>(0x8004020Bu);
constexpr HRESULT VFW_E_BUFFER_NOTSET = static_cast<HRESULT>(0x8004020Cu);
constexpr HRESULT VFW_E_BUFFER_OVERFLOW = static_cast<HRESULT>(0x8004020Du);
constexpr HRESULT VFW_E_BADALIGN = static_cast<HRESULT>(0x8004020Eu);
constexpr HRESULT VFW_E_ALREADY_COMMITTED = static_cast<HRESULT>(0x8004020Fu);
constexpr HRESULT VFW_E_BUFFERS_OUTSTANDING = static_cast<HRESULT>(0x80040210u);
constexpr HRESULT VFW_E_NOT_COMMITTED = static_cast<HRESULT>(0x80040211u);
constexpr HRESULT VFW_E_SIZENOTSET = static_cast<HRESULT>(0x80040212u);
constexpr HRESULT VFW_E_NO_CLOCK = static_cast<HRESULT>(0x80040213u);
constexpr HRESULT VFW_E_NO_SINK = static_cast<HRESULT>(0x80040214u);
constexpr HRESULT VFW_E_NO_INTERFACE = static_cast<HRESULT>(0x80040215u);
constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
constexpr HRESULT VFW_E_CANNOT_CONNECT = static_cast<HRESULT>(0x80040217u);
constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218u);
constexpr HRESULT VFW_E_CHANGING_FORMAT = static_cast<HRESULT>(0x80040219u);
constexpr HRESULT VFW_E_STATE_CHANGED = static_cast<HRESULT>(0x80040223u);
constexpr HRESULT VFW_E_NOT_STOPPED = static_cast<HRESULT>(0x80040224u);
constexpr HRESULT VFW_E_NOT_PAUSED = static_cast<HRESULT>(0x80040225u);
constexpr HRESULT VFW_E_NOT_RUNNING = static_cast<HRESULT>(0x80040226u);
constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227u);
constexpr HRESULT VFW_E_START_TIME_AFTER_END = static_cast<HRESULT>(0x80040228u);
constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = static_cast<HRESULT>(0x8004022Au);
constexpr HRESULT VFW_E_SAMPLE_REJECTED = static_cast<HRESULT>(0x8004022Bu);
constexpr HRESULT VFW_E_SAMPLE_REJECTED_EOS = static_cast<HRESULT>(0x8004022Cu);
constexpr HRESULT VFW_E_DUPLICATE_NAME = static_cast<HRESULT>(0x8004022Du);
constexpr HRESULT VFW_E_TIMEOUT = static_cast<HRESULT>(0x8004022Eu);
constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = static_cast<HRESULT>(0x8004022Fu);
constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = static_cast<HRESULT>(0x80040240u);
constexpr HRESULT VFW_E_SAMPLE_TIME_NOT_SET = static_cast<HRESULT>(0x80040249u);
constexpr HRESULT VFW_E_MEDIA_TIME_NOT_SET = static_cast<HRESULT>(0x80040251u);
constexpr HRESULT VFW_E_NO_TIME_FORMAT = static_cast<HRESULT>(0x80040253u);
constexpr HRESULT VFW_E_NOT_IN_GRAPH = static_cast<HRESULT>(0x8004025Fu);
// The receiving pin has no transport the output pin can use (no IMemInputPin).
constexpr HRESULT VFW_E_NO_TRANSPORT = static_cast<HRESULT>(0x80040266u);

// Graph events. Filters report their own in the user range from EC_USER on.
constexpr LONG EC_COMPLETE = 0x01;
constexpr LONG EC_USERABORT = 0x02;
constexpr LONG EC_ERRORABORT = 0x03;
constexpr LONG EC_TIME = 0x04;
constexpr LONG EC_REPAINT = 0x05;
constexpr LONG EC_STREAM_ERROR_STOPPED = 0x06;
constexpr LONG EC_STREAM_ERROR_STILLPLAYING = 0x07;
constexpr LONG EC_ERROR_STILLPLAYING = 0x08;
constexpr LONG EC_SHUTTING_DOWN = 0x0C;
constexpr LONG EC_CLOCK_CHANGED = 0x0D;
constexpr LONG EC_PAUSED = 0x0E;
constexpr LONG EC_USER = 0x8000;

} // namespace Velmora
