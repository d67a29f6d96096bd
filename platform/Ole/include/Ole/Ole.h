// OLE as the packages use it: data objects over global memory blocks (FORMATETC, STGMEDIUM,
// IDataObject, IEnumFORMATETC), the OLE clipboard over the process's clipboard, drag and drop inside
// the process (drop targets registered by window, DoDragDrop as a modal loop of the UI thread), files
// dropped on the program's native window offered to the drop target under the pointer as CF_HDROP,
// and the running-object table, which keeps nothing.
//
// Threads: OleInitialize enters the calling thread into a single-threaded apartment. Data objects and
// enumerators serve one thread at a time. RegisterDragDrop and RevokeDragDrop take a window of the
// calling thread; DoDragDrop runs on the UI thread and calls the source and the targets there. The
// OLE clipboard may be set from any thread that runs OleInitialize and pumps its messages (its window
// renders the formats when another thread asks for them).
#pragma once

#include "COM/ComBase.h"
#include "COM/Monikers.h" // MK_E_UNAVAILABLE
#include "Ole/OleExport.h"
#include "UiRuntime/Handles.h"
#include "os/GlobalMemory.h"
#include "os/Win32Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {

// ---- Results ----
constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100u);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101u);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102u);
constexpr HRESULT DATA_S_SAMEFORMATETC = 0x00040130;
constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
constexpr HRESULT DV_E_LINDEX = static_cast<HRESULT>(0x80040068u);
constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069u);
constexpr HRESULT DV_E_DVASPECT = static_cast<HRESULT>(0x8004006Bu);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003u);
constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);
constexpr HRESULT CLIPBRD_E_CANT_OPEN = static_cast<HRESULT>(0x800401D0u);
constexpr HRESULT CLIPBRD_E_CANT_EMPTY = static_cast<HRESULT>(0x800401D1u);
constexpr HRESULT CLIPBRD_E_CANT_SET = static_cast<HRESULT>(0x800401D2u);
constexpr HRESULT CLIPBRD_E_CANT_CLOSE = static_cast<HRESULT>(0x800401D4u);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);

// ---- Data objects ----
using CLIPFORMAT = uint16_t;

enum : DWORD { DVASPECT_CONTENT = 1, DVASPECT_THUMBNAIL = 2, DVASPECT_ICON = 4, DVASPECT_DOCPRINT = 8 };
enum : DWORD {
    TYMED_NULL = 0,
    TYMED_HGLOBAL = 1,
    TYMED_FILE = 2,
    TYMED_ISTREAM = 4,
    TYMED_ISTORAGE = 8,
    TYMED_GDI = 16,
    TYMED_MFPICT = 32,
    TYMED_ENHMF = 64,
};
enum : DWORD { DATADIR_GET = 1, DATADIR_SET = 2 };

struct DVTARGETDEVICE; // a printer's description; never made here

struct FORMATETC {
    CLIPFORMAT cfFormat = 0;
    DVTARGETDEVICE* ptd = nullptr;
    DWORD dwAspect = DVASPECT_CONTENT;
    LONG lindex = -1;
    DWORD tymed = TYMED_HGLOBAL;
};

// Where data is. Only global memory blocks travel in this system (TYMED_HGLOBAL); the other kinds are
// named for the callers that test them.
struct STGMEDIUM {
    DWORD tymed = TYMED_NULL;
    HGLOBAL hGlobal = nullptr;
    IUnknown* pUnkForRelease = nullptr;
};

// Frees a medium: its block (GlobalFree) when nobody else owns it, else releases the owner.
OLE_API void ReleaseStgMedium(STGMEDIUM* medium);
// A new movable block with a copy of the bytes of `block` (null for a block that is not one).
OLE_API HGLOBAL OleDuplicateGlobal(HGLOBAL block);

// {00000103-0000-0000-C000-000000000046}
constexpr IID IID_IEnumFORMATETC{
    0x00000103, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0000010E-0000-0000-C000-000000000046}
constexpr IID IID_IDataObject{0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000121-0000-0000-C000-000000000046}
constexpr IID IID_IDropSource{0x00000121, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000122-0000-0000-C000-000000000046}
constexpr IID IID_IDropTarget{0x00000122, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000010-0000-0000-C000-000000000046}
constexpr IID IID_IRunningObjectTable{
    0x00000010, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IEnumFORMATETC : public IUnknown {
public:
    // Up to `count` formats into `formats`; S_OK when all came, S_FALSE when fewer (`fetched` tells).
    virtual HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFORMATETC** clone) = 0;

protected:
    ~IEnumFORMATETC() = default;
};

class IAdviseSink;
class IEnumSTATDATA;

class IDataObject : public IUnknown {
public:
    // The data in a medium the caller then owns (ReleaseStgMedium).
    virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
    // The data into the caller's medium (a block large enough).
    virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
    // S_OK when GetData would give the format.
    virtual HRESULT QueryGetData(FORMATETC* format) = 0;
    virtual HRESULT GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) = 0;
    // Keeps the data; with `release` the object owns the medium, else it copies it.
    virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
    virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) = 0;
    virtual HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) = 0;
    virtual HRESULT DUnadvise(DWORD connection) = 0;
    virtual HRESULT EnumDAdvise(IEnumSTATDATA** advises) = 0;

protected:
    ~IDataObject() = default;
};

// An enumerator over a copy of `formats` (the shell's standard one).
OLE_API HRESULT SHCreateStdEnumFmtEtc(UINT count, const FORMATETC* formats, IEnumFORMATETC** enumerator);

// The formats a data object holds, as its own code keeps them: entries of global memory blocks by
// format, aspect and part (lindex: -1 the whole, or the index of one part, as "FileContents" keeps one
// entry per described file). A request matches an entry of its format, aspect and part when it asks
// for TYMED_HGLOBAL; GetData hands out a copy of the block.
class OLE_API OleDataCache {
public:
    OleDataCache() = default;
    ~OleDataCache();
    OleDataCache(const OleDataCache&) = delete;
    OleDataCache& operator=(const OleDataCache&) = delete;

    // Keeps the block of `medium` (TYMED_HGLOBAL only, DV_E_TYMED otherwise) under the format,
    // replacing the entry of the same format, aspect and part; with `release` it takes the medium over,
    // else it keeps a copy.
    HRESULT Set(const FORMATETC& format, STGMEDIUM* medium, bool release);
    HRESULT Get(const FORMATETC& format, STGMEDIUM* medium) const;
    HRESULT GetHere(const FORMATETC& format, STGMEDIUM* medium) const;
    HRESULT Query(const FORMATETC& format) const;
    // The entries' formats in the order they were first set (DATADIR_GET; E_NOTIMPL for DATADIR_SET).
    HRESULT Enumerate(DWORD direction, IEnumFORMATETC** formats) const;
    std::vector<FORMATETC> Formats() const;
    void Clear();

private:
    struct Entry {
        FORMATETC format;
        STGMEDIUM medium;
    };
    const Entry* Find(const FORMATETC& format, HRESULT* why) const;
    std::vector<Entry> m_entries;
};

// A data object of its own over an OleDataCache (count 1, the caller's).
OLE_API HRESULT CreateOleDataObject(IDataObject** object);
// A data object that offers `paths` as CF_HDROP (wide names, the drop point `point`); E_INVALIDARG
// for an empty list or an empty path.
OLE_API HRESULT CreateFileDropDataObject(const std::vector<std::u16string>& paths, POINT point,
                                         IDataObject** object);

// ---- OLE on a thread ----
// Enters the calling thread into a single-threaded apartment (S_OK the first time, S_FALSE again;
// each to be matched by OleUninitialize; RPC_E_CHANGED_MODE in a multithreaded one) and, on the UI
// thread, takes the files dropped on the native window to the drop targets. The reserved pointer
// must be null (E_INVALIDARG).
OLE_API HRESULT OleInitialize(void* reserved);
// Leaves one entry; at the last the clipboard data this thread set is rendered first (OleFlushClipboard).
OLE_API void OleUninitialize();

// ---- The OLE clipboard ----
// Puts the object's formats (those of DATADIR_GET on global memory) on the clipboard, rendered from
// the object when someone asks for them; the clipboard keeps a reference until it is emptied or
// flushed. Null empties the clipboard when this layer's object is on it. CO_E_NOTINITIALIZED without
// OleInitialize on the thread, CLIPBRD_E_CANT_OPEN while another thread has it open.
OLE_API HRESULT OleSetClipboard(IDataObject* object);
// A data object over what the clipboard holds now (any program's data, read when asked).
OLE_API HRESULT OleGetClipboard(IDataObject** object);
// Renders every format of the object set last and lets it go; the data stays on the clipboard.
// S_OK also when there is nothing to flush.
OLE_API HRESULT OleFlushClipboard();
// S_OK when `object` is the one OleSetClipboard put there and still on it, else S_FALSE.
OLE_API HRESULT OleIsCurrentClipboard(IDataObject* object);

// ---- Drag and drop ----
using DROPEFFECT = DWORD;
enum : DWORD {
    DROPEFFECT_NONE = 0,
    DROPEFFECT_COPY = 1,
    DROPEFFECT_MOVE = 2,
    DROPEFFECT_LINK = 4,
    DROPEFFECT_SCROLL = 0x80000000u,
};
// The key state a drag passes on: MK_LBUTTON 1, MK_RBUTTON 2, MK_SHIFT 4, MK_CONTROL 8, MK_MBUTTON 0x10
// (UiRuntime/Input.h) and the Alt key.
enum : DWORD { MK_ALT = 0x0020 };

struct POINTL {
    LONG x;
    LONG y;
};

class IDropSource : public IUnknown {
public:
    // Asked at each change of the keys and buttons: S_OK goes on, DRAGDROP_S_DROP drops,
    // DRAGDROP_S_CANCEL cancels.
    virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
    // The effect the target answered; DRAGDROP_S_USEDEFAULTCURSORS has the loop set the cursor.
    virtual HRESULT GiveFeedback(DWORD effect) = 0;

protected:
    ~IDropSource() = default;
};

// Points are screen points; `effect` comes in as the source's allowed effects and goes out as the
// target's choice.
class IDropTarget : public IUnknown {
public:
    virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;
    virtual HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;

protected:
    ~IDropTarget() = default;
};

// Makes `target` the drop target of `window` (a window of the calling thread; the layer keeps a
// reference). E_INVALIDARG for a null target, DRAGDROP_E_INVALIDHWND for a window that is not one,
// DRAGDROP_E_ALREADYREGISTERED for a window that has one, CO_E_NOTINITIALIZED without OleInitialize.
OLE_API HRESULT RegisterDragDrop(HWND window, IDropTarget* target);
// DRAGDROP_E_NOTREGISTERED when the window has none. A destroyed window's target is let go at the
// next drag.
OLE_API HRESULT RevokeDragDrop(HWND window);

// The modal drag loop of the UI thread (named "DoDragDrop" to the UI driver): the mouse is captured
// and every change of the pointer or the keys is put to the source, then to the registered target of
// the window under the pointer (that window's or its nearest ancestor's): DragEnter as the pointer
// comes to a target, DragOver while it moves over it (also every 50 ms, for scrolling), DragLeave as
// it goes. Escape is passed to the source as `escapePressed`. The source's DRAGDROP_S_DROP drops
// over a target that answered an effect (its Drop sets `effect`; DragLeave without one, effect 0);
// DRAGDROP_S_CANCEL calls DragLeave and answers effect 0. A target's answer is narrowed to
// `allowedEffects`. E_INVALIDARG for a null data object, source or effect; E_UNEXPECTED off the UI
// thread; CO_E_NOTINITIALIZED without OleInitialize.
OLE_API HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowedEffects, DWORD* effect);

// ---- The running-object table ----
class IMoniker;
class IEnumMoniker;
class IRunningObjectTable : public IUnknown {
public:
    virtual HRESULT Register(DWORD flags, IUnknown* object, IMoniker* name, DWORD* cookie) = 0;
    virtual HRESULT Revoke(DWORD cookie) = 0;
    virtual HRESULT IsRunning(IMoniker* name) = 0;
    virtual HRESULT GetObject(IMoniker* name, IUnknown** object) = 0;
    virtual HRESULT NoteChangeTime(DWORD cookie, const void* time) = 0;
    virtual HRESULT GetTimeOfLastChange(IMoniker* name, void* time) = 0;
    virtual HRESULT EnumRunning(IEnumMoniker** names) = 0;

protected:
    ~IRunningObjectTable() = default;
};
// The process's table, which keeps nothing: Register answers a new cookie, Revoke S_OK, IsRunning
// S_FALSE, GetObject MK_E_UNAVAILABLE, the rest E_NOTIMPL. `reserved` must be 0.
OLE_API HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** table);

} // namespace Velmora
