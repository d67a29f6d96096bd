// The framework's drag and drop and clipboard classes over the OLE layer: a data source that caches
// global memory blocks and starts a drag or goes on the clipboard, a data object that reads a drag's
// or the clipboard's data, the drop source of a drag, and a window's drop target with its
// notifications in client coordinates.
//
// Threads: the window's thread (a drag runs on the UI thread).
#pragma once

#include "Mfc/AfxWin.h"
#include "Ole/Ole.h"

namespace Velmora {

// OleInitialize for the calling thread; FALSE when it fails.
MFC_API BOOL AfxOleInit();

// Reads a data object: one it is attached to, or the clipboard's.
class MFC_API COleDataObject {
public:
    COleDataObject();
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // With `autoRelease` the object's reference is released when this lets it go.
    void Attach(IDataObject* dataObject, BOOL autoRelease = TRUE);
    IDataObject* Detach();
    void Release();
    // Attaches to the clipboard's contents (OleGetClipboard); FALSE when that fails.
    BOOL AttachClipboard();

    BOOL IsDataAvailable(CLIPFORMAT format, FORMATETC* formatEtc = nullptr);
    // A global block of the format's data that the caller owns (GlobalFree), or null.
    HGLOBAL GetGlobalData(CLIPFORMAT format, FORMATETC* formatEtc = nullptr);
    BOOL GetData(CLIPFORMAT format, STGMEDIUM* medium, FORMATETC* formatEtc = nullptr);
    // The formats one by one: BeginEnumFormats, then GetNextFormat until FALSE.
    void BeginEnumFormats();
    BOOL GetNextFormat(FORMATETC* formatEtc);

    IDataObject* m_lpDataObject = nullptr;

private:
    IEnumFORMATETC* m_lpEnumerator = nullptr;
    BOOL m_bAutoRelease = TRUE;
};

// The drop source of a drag: the button that began it drops, Escape or the other button cancels.
class MFC_API COleDropSource : public CCmdTarget {
public:
    COleDropSource();
    ~COleDropSource() override;

    // Before the drag: waits (capturing the mouse) until the pointer leaves m_rectStartDrag or the
    // drag delay passes; FALSE when the button goes up, another goes down or Escape is pressed first.
    virtual BOOL OnBeginDrag(CWnd* window);
    // DRAGDROP_S_CANCEL for Escape or the other button, DRAGDROP_S_DROP once the button is up, S_OK
    // otherwise.
    virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState);
    // DRAGDROP_S_USEDEFAULTCURSORS.
    virtual HRESULT GiveFeedback(DROPEFFECT dropEffect);

    IDropSource* GetDropSource() { return &m_xDropSource; }

    CRect m_rectStartDrag;
    BOOL m_bDragStarted = FALSE;
    DWORD m_dwButtonCancel = 0;
    DWORD m_dwButtonDrop = 0;

private:
    class XDropSource final : public IDropSource {
    public:
        explicit XDropSource(COleDropSource& owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override;
        uint32_t AddRef() override;
        uint32_t Release() override;
        HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
        HRESULT GiveFeedback(DWORD effect) override;

    private:
        COleDropSource& m_owner;
        uint32_t m_count = 0;
    };
    XDropSource m_xDropSource{*this};
};

// Data offered to a drag or the clipboard, as global memory blocks by format. Counted: it starts with
// the creator's reference; the clipboard keeps one of its own after SetClipboard, which hands the
// creator's over, so a source made with new and put on the clipboard is deleted when the clipboard
// lets it go. One on the stack or deleted by its creator must not be on the clipboard.
class MFC_API COleDataSource : public CCmdTarget {
public:
    COleDataSource();
    ~COleDataSource() override;

    // Keeps `global` (the source owns it now) under the format.
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL global, FORMATETC* formatEtc = nullptr);
    void CacheData(CLIPFORMAT format, STGMEDIUM* medium, FORMATETC* formatEtc = nullptr);
    // Frees every cached block.
    void Empty();
    // Runs the drag (after OnBeginDrag, around the pointer's position or `startDrag` in screen
    // coordinates) and answers the effect the target took, DROPEFFECT_NONE when there was no drop.
    DROPEFFECT DoDragDrop(DWORD effects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          const RECT* startDrag = nullptr, COleDropSource* dropSource = nullptr);
    // Puts the source on the clipboard (OleSetClipboard), which then owns it.
    void SetClipboard();
    // Renders what the clipboard's source offers and lets it go (OleFlushClipboard).
    static void FlushClipboard();
    // The source on the clipboard when it is one of these, else null.
    static COleDataSource* GetClipboardOwner();

    // The data object of the source (IID_IDataObject, IID_IUnknown), without a reference added.
    void* GetInterface(const IID* iid);
    uint32_t InternalAddRef();
    // At the last reference the source deletes itself (OnFinalRelease).
    uint32_t InternalRelease();

protected:
    virtual void OnFinalRelease();

private:
    class XDataObject final : public IDataObject {
    public:
        explicit XDataObject(COleDataSource& owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override;
        uint32_t AddRef() override;
        uint32_t Release() override;
        HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
        HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
        HRESULT QueryGetData(FORMATETC* format) override;
        HRESULT GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) override;
        HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
        HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
        HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
        HRESULT DUnadvise(DWORD connection) override;
        HRESULT EnumDAdvise(IEnumSTATDATA** advises) override;

    private:
        COleDataSource& m_owner;
    };
    XDataObject m_xDataObject{*this};
    OleDataCache m_cache;
    uint32_t m_dwRef = 1;
};

// A window's drop target. Register hands it to the OLE layer for the window; the notifications get
// the window, the data as a COleDataObject, the key state (MK_ flags) and the point in the window's
// client coordinates. Each answer is narrowed to what the source allows (a copy becomes a move where
// only a move is allowed, and the other way round).
class MFC_API COleDropTarget : public CCmdTarget {
public:
    COleDropTarget();
    // Revokes the window's registration.
    ~COleDropTarget() override;

    BOOL Register(CWnd* window);
    void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* dataObject, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* dataObject, DWORD keyState, CPoint point);
    virtual void OnDragLeave(CWnd* window);
    // Called with the effect OnDragOver gave; TRUE when the drop was taken.
    virtual BOOL OnDrop(CWnd* window, COleDataObject* dataObject, DROPEFFECT dropEffect, CPoint point);
    // Called first at a drop with the default effect and those allowed; (DROPEFFECT)-1 (the default)
    // has OnDrop decide.
    virtual DROPEFFECT OnDropEx(CWnd* window, COleDataObject* dataObject, DROPEFFECT dropDefault,
                                DROPEFFECT dropList, CPoint point);
    // Called before each OnDragOver; an answer with DROPEFFECT_SCROLL stands for it. DROPEFFECT_NONE here.
    virtual DROPEFFECT OnDragScroll(CWnd* window, DWORD keyState, CPoint point);

    IDropTarget* GetDropTarget() { return &m_xDropTarget; }

    HWND m_hWnd;

private:
    class XDropTarget final : public IDropTarget {
    public:
        explicit XDropTarget(COleDropTarget& owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override;
        uint32_t AddRef() override;
        uint32_t Release() override;
        HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
        HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
        HRESULT DragLeave() override;
        HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

    private:
        COleDropTarget& m_owner;
        uint32_t m_count = 0;
    };
    CPoint ClientPoint(POINTL point) const;
    XDropTarget m_xDropTarget{*this};
    IDataObject* m_lpDataObject = nullptr; // the data of the drag over the window
};

} // namespace Velmora
