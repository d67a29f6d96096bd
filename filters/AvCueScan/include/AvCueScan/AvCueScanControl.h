// The marker filter of the server library libAvCueScan.so ("AvCue Scan"): its class, its control
// interface, the default names of its output files and the version export.
#pragma once

#include "COM/ComBase.h"
#include "COM/Variant.h"
#include "os/Win32Types.h"

#include <cstdint>

namespace Velmora {

// {77C6D1A2-098D-4032-AC5F-AEC92AF0EA8F}: "AvCue Scan".
constexpr CLSID CLSID_AvCueScan{0x77C6D1A2, 0x098D, 0x4032, {0xAC, 0x5F, 0xAE, 0xC9, 0x2A, 0xF0, 0xEA, 0x8F}};
// {1FAF9997-0D06-46FF-AB46-89A604FEBDFD}
constexpr IID IID_IAvCueScanControl{
    0x1FAF9997, 0x0D06, 0x46FF, {0xAB, 0x46, 0x89, 0xA6, 0x04, 0xFE, 0xBD, 0xFD}};

// The output path slots, in characters with the terminator.
constexpr int kAvCueScanPathUnits = 260;
// Output path kinds: the thumbnail side file, the bookmark side file, the base of the result file.
constexpr int kAvCueScanThumbnailPath = 0;
constexpr int kAvCueScanBookmarkPath = 1;
constexpr int kAvCueScanResultBase = 2;
// Resets every path to its default.
constexpr int kAvCueScanDefaultPaths = 4;

// The default base and the side files' extensions the defaults append to it.
constexpr const char16_t* kAvCueScanDefaultBase = u"AvCue";
constexpr const char16_t* kAvCueScanThumbnailExtension = u".Nlfr";
constexpr const char16_t* kAvCueScanBookmarkExtension = u".Nlbm";
// The extension the analysis gives its result file: base + ".zqf".
constexpr const char16_t* kAvCueScanResultExtension = u".zqf";

// The version text ZQMPSDGlobalCheckVersion copies (with its terminator, 49 bytes).
constexpr const char* kAvCueScanVersionText = " zqmpsd.dll, version 0.5, 2002.11.1., for Orvex ";
// The library's export "ZQMPSDGlobalCheckVersion": copies the version text and its terminator into
// `buffer` (at least 49 bytes) and answers 0.
using ZqmpsdCheckVersionFunction = int (*)(char* buffer);

class IAvCueScanControl : public IUnknown {
public:
    // Operations marked "stopped only" answer VFW_E_NOT_STOPPED while the filter is paused or running.
    //
    // Stopped only. Kind 0, 1, 2: the path of that slot (E_INVALIDARG for 260 characters or more);
    // kind 4: every slot back to its default (the path is not used); kind 3 or a negative kind: S_OK,
    // nothing changes. E_POINTER for a null path, E_INVALIDARG for a kind above 4.
    virtual HRESULT SetOutputPath(int kind, const char16_t* path) = 0;
    // The path of slot `kind` (0..2) with its terminator into `buffer` of kAvCueScanPathUnits
    // characters. E_INVALIDARG for another kind, E_POINTER for a null buffer.
    virtual HRESULT GetOutputPath(int kind, char16_t* buffer) = 0;
    // Stopped only. The MPEG frame-rate code 1..8 (E_INVALIDARG otherwise).
    virtual HRESULT SetFrameRateCode(int code) = 0;
    // Stopped only. Whether commercial boundaries are searched.
    virtual HRESULT SetBoundaryDetection(BOOL on) = 0;
    // Stopped only. The programme's scheduled start, 100 ns since 1601 (UTC); E_POINTER for null.
    virtual HRESULT SetProgramStart(const int64_t* start) = 0;
    // Stopped only. A recording property for the bookmark side file.
    virtual HRESULT PutProperty(int id, VARIANT value) = 0;
    // Stopped only. A flag event (time in 100 ns, value) written when the run starts; E_POINTER for null.
    virtual HRESULT AddFlagEvent(const int64_t* time, int value) = 0;
    // At any time: a status event of the running recording (S_OK without a run).
    virtual HRESULT NoteStatusEvent(int value) = 0;
    // At any time: a flag event of the running recording (S_OK without a run).
    virtual HRESULT NoteFlagEvent(int value) = 0;
    // S_FALSE; does nothing.
    virtual HRESULT Reserved(int first, int second, int third) = 0;

protected:
    ~IAvCueScanControl() = default;
};

} // namespace Velmora
