/*
 * Draws a menu into an off-screen picture and copies that picture to a device context on demand.
 * Invalidate gathers changes into one logical rectangle in m_invalid; Redraw and RedrawAt convert
 * it to pixels, fill it with the background brush and send a DrawGlyphVisitor through the menu.
 * Paint only copies pixels that are already there, so a redraw has to come first for changes to
 * show. The constructor leaves a 1 x 1 picture, which SetSize replaces with one of useful size.
 */
#include "Canvas.h"

#include "DrawGlyphVisitor.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "DiscLayout/ILStructMenu.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageBMP.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Rect.h"
#include "Utility/LVideoTime.h"

#include <new>

namespace Velmora {

CanvasObserver::~CanvasObserver() = default;

// Invalidate has to come first: Redraw does nothing while no rectangle is pending.
void CanvasObserver::update(QelObservable&, void*) {
    m_canvas->Invalidate(nullptr);
    m_canvas->Redraw();
}

ILCanvas::ILCanvas() = default;
ILCanvas::ILCanvas(const ILCanvas&) = default;
ILCanvas& ILCanvas::operator=(const ILCanvas&) {
    return *this;
}
ILCanvas::~ILCanvas() = default;

ILCanvas* CreateCanvas(ILAssetItemManager& registry) {
    return new (std::nothrow) Canvas(registry);
}

Canvas::Canvas(ILAssetItemManager& registry)
    : m_registry(registry), m_observer(std::make_unique<CanvasObserver>(this)),
      m_picture(std::make_unique<TImage>()) {
    // The first picture is made before any brush exists, so it is not filled.
    m_picture->Create(1, 1, 24);
    m_invalid.clear();
    SetBackground(kBackgroundColour);
}

Canvas::~Canvas() {
    m_observer.reset();
    m_picture.reset();
    if (m_background) {
        DeleteObject(HGDIOBJ(m_background));
    }
}

void Canvas::Release() {
    delete this;
}

// Returns the colour of the replaced brush, read back from GDI, or 0 when there was none. Pixels
// already drawn keep the old colour until their area is invalidated and redrawn.
COLORREF Canvas::SetBackground(COLORREF colour) {
    COLORREF previous = 0;
    if (m_background) {
        LOGBRUSH brush{};
        if (GetObjectW(HGDIOBJ(m_background), sizeof brush, &brush) != 0) {
            previous = brush.lbColor;
        }
        DeleteObject(HGDIOBJ(m_background));
    }
    m_background = CreateSolidBrush(colour);
    return previous;
}

bool Canvas::SetScale(int logicalWidth, int logicalHeight, float scaleX, float scaleY) {
    return BaseCanvas::SetScale(logicalWidth, logicalHeight, scaleX, scaleY);
}

bool Canvas::SetSize(int logicalWidth, int logicalHeight, float scaleX, float scaleY, int pictureWidth,
                     int pictureHeight, int bitCount) {
    if (!BaseCanvas::SetScale(logicalWidth, logicalHeight, scaleX, scaleY)) {
        return false;
    }
    // Relies on the mapping stored just above: 720 units at scale 0.5 with -1 give a picture 360
    // pixels wide.
    const int width = pictureWidth == -1 ? GetDeviceWidth() : pictureWidth;
    const int height = pictureHeight == -1 ? GetDeviceHeight() : pictureHeight;
    if (!CreatePicture(width, height, bitCount)) {
        return false;
    }
    Invalidate(nullptr);
    return true;
}

// Keeps the TImage object only when width, height and depth all match, but calls Create in either
// case. After a failure PictureRect is empty, so Invalidate adds nothing and Paint returns early.
bool Canvas::CreatePicture(int width, int height, int bitCount) {
    if (m_picture && (m_picture->GetWidth() != width || m_picture->GetHeight() != height ||
                      m_picture->GetBitCount() != bitCount)) {
        m_picture.reset();
    }
    if (!m_picture) {
        m_picture = std::make_unique<TImage>();
    }
    m_picture->Create(width, height, bitCount);
    if (!m_picture->IsValid()) {
        return false;
    }
    FillBackground(PictureRect());
    Invalidate(nullptr);
    return true;
}

RECT Canvas::PictureRect() const {
    RECT rect{0, 0, 0, 0};
    if (m_picture && m_picture->IsValid()) {
        rect.right = m_picture->GetWidth();
        rect.bottom = m_picture->GetHeight();
    }
    return rect;
}

void Canvas::FillBackground(const RECT& deviceRect) {
    if (!m_picture) {
        return;
    }
    if (HDC dc = m_picture->GetDC()) {
        FillRect(dc, &deviceRect, m_background);
    }
}

void Canvas::Invalidate(const RECT* rect) {
    RECT picture = PictureRect();
    // A RECT is laid out as two POINTs, top-left and bottom-right, so one call converts both
    // corners.
    ToLogical(reinterpret_cast<POINT*>(&picture), 2);
    RECT candidate = picture;
    if (rect != nullptr) {
        RECT grown = *rect;
        // The margin is about one and a half pixels in logical units, cut to an integer: 1 at
        // equal sizes, 3 when 720 units map to 360 pixels (6 / 2).
        InflateRect(&grown, ToLogicalX(3) / 2, ToLogicalY(3) / 2);
        if (!IntersectRect(&candidate, &grown, &picture)) {
            return;
        }
    } else if (IsRectEmpty(&candidate)) {
        return;
    }
    // Uniting with the entry already there keeps the list at one element, which GetInvalidRect
    // relies on when it reads only the front. The union also covers the gap between two distant
    // rectangles.
    if (!m_invalid.empty()) {
        const RECT pending = m_invalid.front();
        m_invalid.pop_front();
        const RECT fresh = candidate;
        UnionRect(&candidate, &pending, &fresh);
    }
    m_invalid.push_back(candidate);
}

bool Canvas::GetInvalidRect(RECT& rect) {
    if (m_invalid.empty()) {
        return false;
    }
    rect = m_invalid.front();
    return true;
}

void Canvas::RedrawPending(bool drawGlyphs, const LVideoTime* time) {
    while (!m_invalid.empty()) {
        RECT device = m_invalid.front();
        ToDevice(reinterpret_cast<POINT*>(&device), 2);
        const RECT picture = PictureRect();
        // The pending rectangle may date from an earlier scale or a larger picture, so it is
        // clipped again before the fill.
        RECT clipped{};
        if (IntersectRect(&clipped, &device, &picture)) {
            FillBackground(clipped);
        }
        if (drawGlyphs && m_menu != nullptr) {
            // The drawers paint while the rectangle is still pending.
            DrawGlyphVisitor visitor(*this);
            if (time != nullptr) {
                visitor.SetTime(*time);
            }
            static_cast<ILStructBase*>(m_menu)->Accept(visitor);
        }
        // Removed only after the walk, so GetInvalidRect still reports the area while glyphs are
        // drawn; this also ends the loop.
        m_invalid.pop_front();
    }
}

bool Canvas::Redraw() {
    const bool pluginMenu = m_menu != nullptr && m_menu->GetCreationType() == 2;
    RedrawPending(!pluginMenu, nullptr);
    return false;
}

bool Canvas::RedrawAt(const LVideoTime& time) {
    RedrawPending(true, &time);
    return false;
}

void Canvas::Paint(HDC dc) {
    if (!m_picture || !m_picture->IsValid()) {
        return;
    }
    HDC source = m_picture->GetDC();
    RECT clip{};
    if (!source || GetClipBox(dc, &clip) == ERROR) {
        return;
    }
    const RECT limit{0, 0, GetDeviceWidth() + 1, GetDeviceHeight() + 1};
    RECT area{};
    // An empty clip box yields no intersection, so nothing is copied.
    if (IntersectRect(&area, &clip, &limit)) {
        BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, source, area.left,
               area.top, SRCCOPY);
    }
}

std::shared_ptr<ILAssetItemPicture> Canvas::SaveAsPicture(const LString& path) {
    if (!m_picture) {
        return nullptr;
    }
    const TImageBMP writer;
    // The file is written before registration because the registry is handed only its path. If the
    // registered item is not a picture, the cast gives null and the file stays on disk.
    if (m_picture->SetImage(writer, path.Text().c_str(), 1) < 0) {
        return nullptr;
    }
    const LFile file(path, 0);
    return std::dynamic_pointer_cast<ILAssetItemPicture>(m_registry.RegisterPicture(file));
}

} // namespace Velmora
