// A context's state: origins, modes, saved states, the objects selected, device facts and observers.
#include "UiRuntime/Gdi.h"
#include "UiRuntime/GdiObserver.h"

#include "Objects.h"
#include "WindowTree.h"

#include <utility>

namespace Velmora {

namespace Ui {

// The numbers and the text are copied into a GdiCall only when an observer is attached; otherwise
// the call costs one test.
void Observe(const Dc& dc, const char16_t* name, std::initializer_list<int> numbers,
             const std::u16string& text) {
    if (dc.observer) {
        dc.observer->OnGdiCall(GdiCall{name, std::vector<int>(numbers), text});
    }
}

namespace {

// The member pointer picks the origin to change, so the viewport, window and brush origins share
// one set of rules: an unknown context answers false with nothing written, and previous may be
// null.
bool SetPoint(HDC dc, POINT Dc::*member, int x, int y, POINT* previous, bool offset) {
    auto context = FindDc(dc);
    if (!context) {
        return false;
    }
    POINT& point = (*context).*member;
    // The old value has to be handed out before the next statement overwrites it.
    if (previous) {
        *previous = point;
    }
    // From {10, 5}, the arguments 3 and -2 give {13, 3} as an offset and {3, -2} as a new origin.
    point = offset ? POINT{point.x + x, point.y + y} : POINT{x, y};
    return true;
}

bool GetPoint(HDC dc, POINT Dc::*member, POINT* out) {
    auto context = FindDc(dc);
    if (!context || !out) {
        return false;
    }
    *out = (*context).*member;
    return true;
}

// Both bounds are allowed values. An unknown context or a mode outside them changes nothing and
// answers 0; success answers the mode that was replaced. The callers' ranges all start at 1, so 0
// can't be mistaken for one of their modes.
int SetMode(HDC dc, int Dc::*member, int mode, int lowest, int highest) {
    auto context = FindDc(dc);
    if (!context || mode < lowest || mode > highest) {
        return 0;
    }
    return std::exchange((*context).*member, mode);
}

int GetMode(HDC dc, int Dc::*member) {
    auto context = FindDc(dc);
    return context ? (*context).*member : 0;
}

} // namespace

} // namespace Ui

using Ui::Dc;

bool SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    return Ui::SetPoint(dc, &Dc::viewportOrg, x, y, previous, false);
}

bool GetViewportOrgEx(HDC dc, POINT* origin) {
    return Ui::GetPoint(dc, &Dc::viewportOrg, origin);
}

bool OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous) {
    return Ui::SetPoint(dc, &Dc::viewportOrg, dx, dy, previous, true);
}

bool SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
    return Ui::SetPoint(dc, &Dc::windowOrg, x, y, previous, false);
}

bool GetWindowOrgEx(HDC dc, POINT* origin) {
    return Ui::GetPoint(dc, &Dc::windowOrg, origin);
}

bool OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous) {
    return Ui::SetPoint(dc, &Dc::windowOrg, dx, dy, previous, true);
}

bool SetBrushOrgEx(HDC dc, int x, int y, POINT* previous) {
    return Ui::SetPoint(dc, &Dc::brushOrg, x, y, previous, false);
}

bool GetBrushOrgEx(HDC dc, POINT* origin) {
    return Ui::GetPoint(dc, &Dc::brushOrg, origin);
}

bool LPtoDP(HDC dc, POINT* points, int count) {
    auto context = Ui::FindDc(dc);
    // A null array is accepted when there is nothing to convert, and the call then succeeds.
    if (!context || (!points && count > 0)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        points[i] = context->Device(points[i]);
    }
    return true;
}

bool DPtoLP(HDC dc, POINT* points, int count) {
    auto context = Ui::FindDc(dc);
    if (!context || (!points && count > 0)) {
        return false;
    }
    // The mapping is a shift without scaling. With a viewport origin of 100 and a window origin of
    // 20, dx is 80, and device x 130 becomes logical x 50.
    int dx = context->viewportOrg.x - context->windowOrg.x;
    int dy = context->viewportOrg.y - context->windowOrg.y;
    for (int i = 0; i < count; ++i) {
        points[i] = POINT{points[i].x - dx, points[i].y - dy};
    }
    return true;
}

int SetROP2(HDC dc, int mode) {
    return Ui::SetMode(dc, &Dc::rop2, mode, R2_BLACK, R2_WHITE);
}

int GetROP2(HDC dc) {
    return Ui::GetMode(dc, &Dc::rop2);
}

int SetStretchBltMode(HDC dc, int mode) {
    return Ui::SetMode(dc, &Dc::stretchMode, mode, BLACKONWHITE, HALFTONE);
}

int GetStretchBltMode(HDC dc) {
    return Ui::GetMode(dc, &Dc::stretchMode);
}

int SetPolyFillMode(HDC dc, int mode) {
    return Ui::SetMode(dc, &Dc::polyFillMode, mode, ALTERNATE, WINDING);
}

int GetPolyFillMode(HDC dc) {
    return Ui::GetMode(dc, &Dc::polyFillMode);
}

// Copies the state onto the context's own stack and leaves the current state as it is. The result
// is the new depth, which is also the level RestoreDC takes; it starts at 1, so 0 is free to mean
// failure.
int SaveDC(HDC dc) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return 0;
    }
    auto saved = std::make_shared<Ui::SavedDc>();
    saved->brush = context->brush;
    saved->pen = context->pen;
    saved->font = context->font;
    saved->bitmap = context->bitmap;
    saved->brushHandle = context->brushHandle;
    saved->penHandle = context->penHandle;
    saved->fontHandle = context->fontHandle;
    saved->bitmapHandle = context->bitmapHandle;
    saved->textColour = context->textColour;
    saved->bkColour = context->bkColour;
    saved->bkMode = context->bkMode;
    saved->rop2 = context->rop2;
    saved->stretchMode = context->stretchMode;
    saved->polyFillMode = context->polyFillMode;
    saved->viewportOrg = context->viewportOrg;
    saved->windowOrg = context->windowOrg;
    saved->brushOrg = context->brushOrg;
    saved->position = context->position;
    if (context->user) {
        // The region is copied because a cairo region can be changed in place: sharing it would
        // let later clipping alter the saved state. Without a user region, saved->user stays
        // empty, which RestoreDC takes as no clip.
        saved->user = std::make_shared<Ui::Region>(cairo_region_copy(context->user));
    }
    context->saved.push_back(std::move(saved));
    return static_cast<int>(context->saved.size());
}

// Brings back one saved state and drops it together with those saved after it. A level out of
// range returns false before anything is changed.
bool RestoreDC(HDC dc, int level) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return false;
    }
    int depth = static_cast<int>(context->saved.size());
    // A positive level is an absolute depth, a negative one counts back from the latest save. At
    // depth 3, -1 gives 3, -3 gives 1 and 2 stays 2; 0 and -4 both give 0 and are refused below.
    int target = level < 0 ? depth + level + 1 : level; // the depth whose state comes back
    if (target < 1 || target > depth) {
        return false;
    }
    // This reference keeps the state alive when the resize below drops it from the stack.
    std::shared_ptr<Ui::SavedDc> saved = context->saved[static_cast<size_t>(target - 1)];
    // Restoring level 2 of 3 leaves one state, so the next SaveDC answers 2 again.
    context->saved.resize(static_cast<size_t>(target - 1));
    context->brush = saved->brush;
    context->pen = saved->pen;
    context->font = saved->font;
    context->brushHandle = saved->brushHandle;
    context->penHandle = saved->penHandle;
    context->fontHandle = saved->fontHandle;
    // Only a memory context gets its bitmap back, and only if the bitmap is a stock one or is
    // selected nowhere now. Otherwise the present bitmap stays while the rest of the state is
    // still restored.
    if (context->owner == Ui::DcOwner::Memory && saved->bitmap && saved->bitmap != context->bitmap &&
        (saved->bitmap->stock || saved->bitmap->selectedIn == 0)) {
        // The outgoing bitmap is marked as selected nowhere, or the test above would refuse it in
        // a later restore.
        context->bitmap->selectedIn = 0;
        Ui::TargetBitmap(*context, saved->bitmap, saved->bitmapHandle);
    }
    context->textColour = saved->textColour;
    context->bkColour = saved->bkColour;
    context->bkMode = saved->bkMode;
    context->rop2 = saved->rop2;
    context->stretchMode = saved->stretchMode;
    context->polyFillMode = saved->polyFillMode;
    context->viewportOrg = saved->viewportOrg;
    context->windowOrg = saved->windowOrg;
    context->brushOrg = saved->brushOrg;
    context->position = saved->position;
    // The present region is released and nulled first, since the saved state may have none to
    // replace it.
    if (context->user) {
        cairo_region_destroy(context->user);
        context->user = nullptr;
    }
    if (saved->user) {
        // The context needs a copy of its own, because the saved state can go when this function
        // returns.
        context->user = cairo_region_copy(saved->user->region);
    }
    // Comes after the user region has been replaced, so that the clip is worked out from the
    // restored one.
    context->UpdateClip();
    return true;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return HGDIOBJ();
    }
    switch (kind) {
    case OBJ_PEN:
        return HGDIOBJ(context->penHandle);
    case OBJ_BRUSH:
        return HGDIOBJ(context->brushHandle);
    case OBJ_FONT:
        return HGDIOBJ(context->fontHandle);
    case OBJ_BITMAP:
        return HGDIOBJ(context->bitmapHandle);
    // Other kinds get the same null handle as an unknown context.
    default:
        return HGDIOBJ();
    }
}

// The size answers come from the screen for each kind of context, memory contexts included. 0 is
// the answer for an unknown context as well as for an index not listed.
int GetDeviceCaps(HDC dc, int index) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return 0;
    }
    SIZE screen = Ui::ScreenSize();
    int width = screen.cx;
    int height = screen.cy;
    switch (index) {
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZRES:
        return width;
    case VERTRES:
        return height;
    case HORZSIZE:
        // 25.4 mm to the inch over 96 dots, scaled by ten to stay in integers: 1920 pixels give
        // 508 mm. Multiplying first keeps the division from cutting the result early.
        return width * 254 / 960; // millimetres at 96 DPI
    case VERTSIZE:
        return height * 254 / 960;
    case BITSPIXEL:
        // Only a buffer context reports the depth of its own target.
        return context->owner == Ui::DcOwner::Buffer ? context->target.bitCount : 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY:
        // Has to agree with the 96 DPI built into HORZSIZE and VERTSIZE, or callers comparing the
        // two would find different scales.
        return 96;
    case SIZEPALETTE:
        return 0;
    case COLORRES:
        return 24;
    default:
        return 0;
    }
}

// Returns the observer replaced, so a caller can put it back later; null means either that there
// was none or that the context is unknown. The pointer is a plain one, so the observer must stay
// alive until it is replaced.
GdiObserver* SetGdiObserver(HDC dc, GdiObserver* observer) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return nullptr;
    }
    return std::exchange(context->observer, observer);
}

} // namespace Velmora
