// The drawing objects over the UI runtime's GDI.
#include "Mfc/AfxGdi.h"

#include "Resources/ResourceModule.h"

#include <memory>
#include <unordered_map>

namespace Velmora {

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)

CGdiObject::~CGdiObject() {
    DeleteObject();
}

// An object holds one handle at a time. A Create call on one still in use answers FALSE and keeps
// the old handle, so DeleteObject has to come first.
BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (!object || m_hObject) {
        return FALSE;
    }
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    m_hObject = HGDIOBJ();
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) {
        return FALSE;
    }
    // Detached first, so the object is empty whether or not the deletion succeeds, and the
    // destructor does not try again.
    const bool deleted = ::Velmora::DeleteObject(Detach());
    return deleted ? TRUE : FALSE;
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
    return Attach(HGDIOBJ(::Velmora::CreatePen(style, width, colour)));
}

BOOL CBrush::CreateSolidBrush(COLORREF colour) {
    return Attach(HGDIOBJ(::Velmora::CreateSolidBrush(colour)));
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* font) {
    return Attach(HGDIOBJ(CreateFontIndirectW(font)));
}

BOOL CFont::CreatePointFont(int pointSize, const char16_t* faceName, CDC*) {
    LOGFONTW font{};
    // The size is in tenths of a point at a fixed 96 dots per inch: 120 gives 120 * 96 / 720 = 16,
    // a 12 point font. The minus sign asks for character height without internal leading.
    font.lfHeight = -MulDiv(pointSize, 96, 720);
    font.lfWeight = 400;
    // The name field has 32 units; stopping at 31 keeps the terminator from the zeroed structure.
    for (int i = 0; faceName && faceName[i] && i < 31; ++i) {
        font.lfFaceName[i] = faceName[i];
    }
    return CreateFontIndirect(&font);
}

BOOL CBitmap::LoadBitmap(UINT id) {
    return LoadBitmap(MAKEINTRESOURCEW(static_cast<WORD>(id)));
}

BOOL CBitmap::LoadBitmap(const char16_t* name) {
    return Attach(HGDIOBJ(LoadBitmapW(AfxFindResourceHandle(name, RT_BITMAP), name)));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(HGDIOBJ(::Velmora::CreateCompatibleBitmap(dc ? dc->m_hDC : HDC(), width, height)));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(HGDIOBJ(::Velmora::CreateBitmap(width, height, planes, bitsPerPixel, bits)));
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    return Attach(HGDIOBJ(::Velmora::CreateRectRgn(left, top, right, bottom)));
}
BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) {
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}
BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
    return Attach(HGDIOBJ(::Velmora::CreateEllipticRgn(left, top, right, bottom)));
}
BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
    return Attach(HGDIOBJ(::Velmora::CreateRoundRectRgn(left, top, right, bottom, width, height)));
}
// This object must already hold a region, as the result is written into it. The second one may be
// null for a mode that needs a single source, such as RGN_COPY.
int CRgn::CombineRgn(const CRgn* first, const CRgn* second, int mode) {
    return ::Velmora::CombineRgn(HRGN(m_hObject), HRGN(first->m_hObject),
                                 second ? HRGN(second->m_hObject) : HRGN(), mode);
}

// ---- Contexts ----

namespace {
std::unordered_map<uint32_t, std::unique_ptr<CDC>>& TemporaryContexts() {
    thread_local std::unordered_map<uint32_t, std::unique_ptr<CDC>> contexts;
    return contexts;
}

// The object standing for a selected handle: one of each kind per thread, enough for the previous
// object a selection answers.
template <class T> struct Borrowed : T {
    // Runs before the base destructor, whose DeleteObject then finds no handle.
    ~Borrowed() override { this->Detach(); } // never deletes what it stands for
};
// The answer is good only until the next selection of the same kind on this thread, which puts
// another handle into the same object. A caller that nests selections must keep the earlier handle
// itself.
template <class T> T* Standing(HGDIOBJ object) {
    if (!object) {
        return nullptr;
    }
    thread_local Borrowed<T> standing;
    // Attach refuses an object that still holds a handle, so the previous one is let go first.
    standing.Detach();
    standing.Attach(object);
    return &standing;
}
} // namespace

CDC::~CDC() {
    if (m_hDC) {
        DeleteDC();
    }
}

// The same handle gives the same object until DeleteTempMap runs, after which pointers obtained
// here are no longer valid.
CDC* CDC::FromHandle(HDC dc) {
    if (!dc) {
        return nullptr;
    }
    auto& contexts = TemporaryContexts();
    auto found = contexts.find(dc.Value());
    if (found != contexts.end()) {
        return found->second.get();
    }
    auto object = std::make_unique<CDC>();
    object->m_hDC = dc;
    CDC* made = object.get();
    contexts.emplace(dc.Value(), std::move(object));
    return made;
}

void CDC::DeleteTempMap() {
    auto contexts = std::move(TemporaryContexts());
    for (auto& [handle, object] : contexts) {
        // Without this, destroying the temporary objects would delete contexts that belong to
        // others.
        object->Detach();
    }
}

BOOL CDC::Attach(HDC dc) {
    if (!dc || m_hDC) {
        return FALSE;
    }
    m_hDC = dc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC dc = m_hDC;
    m_hDC = HDC();
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    return Attach(::Velmora::CreateCompatibleDC(dc ? dc->m_hDC : HDC()));
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) {
        return FALSE;
    }
    return ::Velmora::DeleteDC(Detach()) ? TRUE : FALSE;
}

CPen* CDC::SelectObject(CPen* pen) {
    return Standing<CPen>(SelectObject(pen ? pen->m_hObject : HGDIOBJ()));
}
CBrush* CDC::SelectObject(CBrush* brush) {
    return Standing<CBrush>(SelectObject(brush ? brush->m_hObject : HGDIOBJ()));
}
CFont* CDC::SelectObject(CFont* font) {
    return Standing<CFont>(SelectObject(font ? font->m_hObject : HGDIOBJ()));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return Standing<CBitmap>(SelectObject(bitmap ? bitmap->m_hObject : HGDIOBJ()));
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour) {
    const COLORREF previous = ::Velmora::SetBkColor(m_hDC, colour);
    // Opaque output of no text fills the rectangle with the background colour, so no brush is
    // created; the old colour is then put back.
    ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::Velmora::SetBkColor(m_hDC, previous);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
    // A RECT holds edges and not sizes: x 10 and width 30 give left 10 and right 40, with the
    // right edge itself not painted.
    const RECT rect{x, y, x + width, y + height};
    FillSolidRect(&rect, colour);
}

CPoint CDC::MoveTo(int x, int y) {
    POINT previous{};
    MoveToEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

// The source may be null for raster operations that read none, such as PATCOPY.
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop) {
    return ::Velmora::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : HDC(), sourceX, sourceY,
                             rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight, DWORD rop) {
    return ::Velmora::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : HDC(), sourceX, sourceY,
                                 sourceWidth, sourceHeight, rop);
}

CSize CDC::GetTextExtent(const char16_t* text, int count) const {
    SIZE size{};
    GetTextExtentPoint32W(m_hDC, text, count, &size);
    return CSize(size);
}

// BeginPaint fills m_ps, and EndPaint needs the same structure, so it lives as long as the object.
CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window->m_hWnd) {
    Attach(BeginPaint(m_hWnd, &m_ps));
}
CPaintDC::~CPaintDC() {
    EndPaint(m_hWnd, &m_ps);
    // EndPaint has already released the context; detaching keeps the CDC destructor from deleting
    // it.
    Detach();
}

// A null window asks for the context of the whole screen.
CClientDC::CClientDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : HWND()) {
    Attach(::Velmora::GetDC(m_hWnd));
}
CClientDC::~CClientDC() {
    ::Velmora::ReleaseDC(m_hWnd, Detach());
}

} // namespace Velmora
