// Drawing objects of the framework over the UI runtime's GDI: `CDC` (with `CPaintDC` for WM_PAINT
// and `CClientDC`), `CGdiObject` and its kinds `CPen`, `CBrush`, `CFont`, `CBitmap`, `CRgn`.
#pragma once

#include "Mfc/AfxWin.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Regions.h"
#include "UiRuntime/Text.h"

namespace Velmora {

// Wraps the runtime's GDI handles in C++ objects, so that drawing code works with classes instead
// of bare handles. One base holds a handle of whatever kind, and the classes derived from it add
// the calls that make a kind and the conversion back to its handle type. The context class passes
// its own handle to the runtime's drawing functions. The usual order is to create an object,
// select it, draw, and select the previous one again before the object goes away.
class MFC_API CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    // Not copyable, so two wrappers cannot come to hold one handle by assignment; Detach and
    // Attach move it.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    HGDIOBJ m_hObject;
    // Reads the member through `this`, so it needs an existing object, not a null pointer.
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, void* out) const { return GetObjectW(m_hObject, size, out); }
};

class MFC_API CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // The result of CreatePen is dropped here; a caller that needs it uses the default constructor
    // and calls CreatePen.
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    BOOL CreatePen(int style, int width, COLORREF colour);
    operator HPEN() const { return HPEN(m_hObject); }
};

class MFC_API CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // Explicit, so a bare colour number is not silently turned into a brush.
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    BOOL CreateSolidBrush(COLORREF colour);
    operator HBRUSH() const { return HBRUSH(m_hObject); }
};

// Point sizes are in tenths: 120 is 12 points, which at 96 pixels an inch is 12 * 96 / 72 = 16
// pixels.
class MFC_API CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    BOOL CreateFontIndirect(const LOGFONTW* font);
    // A font of the face at tenths of a point (96 pixels an inch).
    BOOL CreatePointFont(int pointSize, const char16_t* faceName, CDC* dc = nullptr);
    // GetObject answers a byte count, reduced here to yes or no; `font` must have room for a whole
    // LOGFONTW.
    BOOL GetLogFont(LOGFONTW* font) const { return GetObject(sizeof(LOGFONTW), font) != 0; }
    operator HFONT() const { return HFONT(m_hObject); }
};

class MFC_API CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    // The bitmap of the id from the resource module (decoded by the image library).
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(const char16_t* name);
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
    operator HBITMAP() const { return HBITMAP(m_hObject); }
};

class MFC_API CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(const RECT* rect);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
    int CombineRgn(const CRgn* first, const CRgn* second, int mode);
    // The qualified name is needed: a plain PtInRegion would find this two-argument member, which
    // hides the runtime's function.
    BOOL PtInRegion(int x, int y) const { return ::Velmora::PtInRegion(HRGN(m_hObject), x, y); }
    operator HRGN() const { return HRGN(m_hObject); }
};

class MFC_API CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC() = default;
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    HDC m_hDC;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // A temporary object for a context (freed at idle with the temporary windows).
    static CDC* FromHandle(HDC dc);
    // Pointers from FromHandle end here, including the CDC that ON_WM_ERASEBKGND gives its
    // handler, so do not keep one between messages.
    static void DeleteTempMap();
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::Velmora::SelectObject(m_hDC, object); }
    // Answers the handle selected before, which the HGDIOBJ overload of SelectObject can put back.
    HGDIOBJ SelectStockObject(int index) { return ::Velmora::SelectObject(m_hDC, GetStockObject(index)); }
    // A null region passes a null handle, GDI's way to remove the clipping.
    int SelectClipRgn(CRgn* region) {
        return ::Velmora::SelectClipRgn(m_hDC, region ? HRGN(*region) : HRGN());
    }
    COLORREF SetTextColor(COLORREF colour) { return ::Velmora::SetTextColor(m_hDC, colour); }
    COLORREF SetBkColor(COLORREF colour) { return ::Velmora::SetBkColor(m_hDC, colour); }
    int SetBkMode(int mode) { return ::Velmora::SetBkMode(m_hDC, mode); }
    int SaveDC() { return ::Velmora::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::Velmora::RestoreDC(m_hDC, saved); }
    // The brush is dereferenced, so it must not be null; FrameRect has the same rule.
    void FillRect(const RECT* rect, CBrush* brush) { ::Velmora::FillRect(m_hDC, rect, HBRUSH(*brush)); }
    void FillSolidRect(const RECT* rect, COLORREF colour);
    // Takes a size, where Rectangle takes edges: (10, 20, 100, 50) covers what Rectangle names as
    // (10, 20, 110, 70).
    void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
    void FrameRect(const RECT* rect, CBrush* brush) { ::Velmora::FrameRect(m_hDC, rect, HBRUSH(*brush)); }
    BOOL Rectangle(int left, int top, int right, int bottom) {
        return ::Velmora::Rectangle(m_hDC, left, top, right, bottom);
    }
    BOOL Rectangle(const RECT* rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL Ellipse(int left, int top, int right, int bottom) {
        return ::Velmora::Ellipse(m_hDC, left, top, right, bottom);
    }
    CPoint MoveTo(int x, int y);
    // Starts at the current position and leaves it at the line's end, so MoveTo(0, 0), LineTo(10,
    // 0), LineTo(10, 5) draws two joined lines.
    BOOL LineTo(int x, int y) { return ::Velmora::LineTo(m_hDC, x, y); }
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, DWORD rop);
    // `rect` is not const because DT_CALCRECT writes the measured size into it.
    int DrawText(const char16_t* text, int count, RECT* rect, UINT format) {
        return DrawTextW(m_hDC, text, count, rect, format);
    }
    int DrawText(const CString& text, RECT* rect, UINT format) {
        return DrawText(text, text.GetLength(), rect, format);
    }
    // `count` must be the real length: the cast to UINT would turn -1 into 4294967295.
    BOOL TextOut(int x, int y, const char16_t* text, int count) {
        return ExtTextOutW(m_hDC, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
    }
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
    CSize GetTextExtent(const char16_t* text, int count) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    BOOL DrawEdge(RECT* rect, UINT edge, UINT flags) { return ::Velmora::DrawEdge(m_hDC, rect, edge, flags); }
    void DrawFocusRect(const RECT* rect) { ::Velmora::DrawFocusRect(m_hDC, rect); }
    int GetDeviceCaps(int index) const { return ::Velmora::GetDeviceCaps(m_hDC, index); }
};

// The context of WM_PAINT: BeginPaint at construction, EndPaint at destruction.
class MFC_API CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;
    // Filled by BeginPaint and needed again by EndPaint; its rcPaint is the area to redraw.
    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd;
};

// A window's client-area context for a scope.
class MFC_API CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

protected:
    // Kept because giving a window's context back takes the window as well as the context.
    HWND m_hWnd;
};

} // namespace Velmora
