// Update regions, WM_PAINT's contexts, erasing, redrawing and scrolling.
#include "UiRuntime/Painting.h"

#include "Objects.h"
#include "PaintState.h"
#include "ThreadQueue.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Rect.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Velmora {

namespace Ui {

namespace {

// The client area in its own coordinates, so it starts at 0, 0. Negative sizes become 0, which
// gives an empty box that adds nothing to a region.
cairo_rectangle_int_t ClientBox(const Window& window) {
    return cairo_rectangle_int_t{0, 0, std::max(window.ClientWidth(), 0), std::max(window.ClientHeight(), 0)};
}

// Limiting the edges before subtracting keeps width and height within 1 << 28, so extreme
// coordinates such as INT_MIN to INT_MAX cannot overflow. An inverted rectangle turns empty: left
// 10 and right 5 give width 0, not -5.
cairo_rectangle_int_t ToBox(const RECT& rect) {
    auto limit = [](int32_t v) { return std::clamp(v, -(1 << 27), 1 << 27); };
    int left = limit(rect.left);
    int top = limit(rect.top);
    return cairo_rectangle_int_t{left, top, std::max(limit(rect.right) - left, 0),
                                 std::max(limit(rect.bottom) - top, 0)};
}

RECT ToRect(const cairo_rectangle_int_t& box) {
    return RECT{box.x, box.y, box.x + box.width, box.y + box.height};
}

// A null region and an empty one both mean nothing to paint, since subtracting a rectangle can
// leave an empty region behind.
bool HasUpdate(const Window& window) {
    return window.update && !cairo_region_is_empty(window.update);
}

// A null rectangle drops the whole region. The erase, frame and internalPaint flags stay as they
// are; callers that want them gone clear them themselves.
void RemoveFromUpdate(Window& window, const RECT* rect) {
    if (!window.update) {
        return;
    }
    if (!rect) {
        cairo_region_destroy(window.update);
        window.update = nullptr;
    } else {
        cairo_rectangle_int_t box = ToBox(*rect);
        cairo_region_subtract_rectangle(window.update, &box);
    }
    SyncPaintQueued(window);
}

// Sends WM_NCPAINT when the frame is to be drawn.
void PaintFrameIfDue(Window& window) {
    if (!window.frame) {
        return;
    }
    // Cleared before the message goes out, so a request for the frame made by the handler is kept
    // for the next round. The frame flag counts as something to paint, hence the sync.
    window.frame = false;
    SyncPaintQueued(window);
    SendMessageW(HandleOf(window), WM_NCPAINT, 1, 0);
}

// Sends WM_ERASEBKGND with a context clipped to the update region, when erasing was asked.
void EraseIfDue(Window& window) {
    if (!window.erase) {
        return;
    }
    // Cleared first for the same reason as the frame flag: an invalidation from inside the handler
    // can set it again.
    window.erase = false;
    HWND handle = HandleOf(window);
    HDC dc = GetDC(handle);
    if (!dc) {
        return;
    }
    std::shared_ptr<Dc> context = FindDc(dc);
    if (context && window.update) {
        // The update region is only read here and stays pending, so WM_PAINT still follows.
        // Cutting the system region changes nothing for drawing until UpdateClip rebuilds the clip
        // from it.
        cairo_region_intersect(context->system, window.update);
        context->UpdateClip();
    }
    SendMessageW(handle, WM_ERASEBKGND, dc.Value(), 0);
    ReleaseDC(handle, dc);
}

void Redraw(Window& window, const RECT* rect, UINT flags);

void RedrawChildren(Window& window, const RECT* rect, UINT flags) {
    std::vector<std::shared_ptr<Window>> children;
    {
        // The list is copied and the lock released before going down, because each level takes
        // this same non-recursive mutex again. The shared pointers keep the children alive
        // meanwhile.
        std::lock_guard<std::mutex> guard(Windows().lock);
        children = window.children;
    }
    for (const auto& child : children) {
        RECT inChild{0, 0, child->ClientWidth(), child->ClientHeight()};
        if (rect) {
            RECT overlap{};
            // The child's rectangle is in the parent's client coordinates, like `rect`, so the two
            // can be compared directly.
            if (!IntersectRect(&overlap, rect, &child->rect)) {
                continue;
            }
            // The distance from the parent's client origin to the child's: with rect.left 50 and
            // client.left 2, an overlap starting at 60 becomes 8 in the child. An overlap on the
            // child's frame comes out negative and is cut off by AddToUpdate.
            int dx = child->rect.left + child->client.left;
            int dy = child->rect.top + child->client.top;
            inChild = RECT{overlap.left - dx, overlap.top - dy, overlap.right - dx, overlap.bottom - dy};
        }
        // A child's frame lies inside its parent's client area: invalidating it reaches the frame.
        UINT childFlags = (flags & RDW_INVALIDATE) ? (flags | RDW_FRAME) : flags;
        // The immediate flags are held back so that no handler runs while the tree is only partly
        // marked; the outermost Redraw acts on them once the marking is done.
        Redraw(*child, rect ? &inChild : nullptr, childFlags & ~(RDW_UPDATENOW | RDW_ERASENOW));
    }
}

// Paints the parent before its children. The destroyed check matters in the recursion: a handler
// that ran earlier may have destroyed a window that is still in the copied list.
void UpdateNow(Window& window, bool children) {
    if (window.destroyed) {
        return;
    }
    if (window.paintQueued) {
        SendMessageW(HandleOf(window), WM_PAINT, 0, 0);
    }
    if (!children) {
        return;
    }
    std::vector<std::shared_ptr<Window>> list;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        // Copied after the window's own WM_PAINT, so children its handler added or removed are
        // taken into account.
        list = window.children;
    }
    for (const auto& child : list) {
        UpdateNow(*child, true);
    }
}

void Redraw(Window& window, const RECT* rect, UINT flags) {
    // RDW_ALLCHILDREN wins over RDW_NOCHILDREN; with neither, the children are included unless the
    // window has WS_CLIPCHILDREN.
    bool children =
        (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(window.style & WS_CLIPCHILDREN));
    if (flags & RDW_INVALIDATE) {
        AddRectToUpdate(window, rect, (flags & RDW_ERASE) && !(flags & RDW_NOERASE),
                        (flags & RDW_FRAME) != 0);
    }
    // Hidden windows are left out, or they would be counted as waiting for a paint; AddToUpdate
    // makes the same check for the update region.
    if ((flags & RDW_INTERNALPAINT) && IsShown(window)) {
        window.internalPaint = true;
    }
    // Runs after the invalidation, so when both flags are given the rectangle ends up valid.
    if (flags & RDW_VALIDATE) {
        RemoveFromUpdate(window, rect);
        if (flags & RDW_NOFRAME) {
            window.frame = false;
        }
        if (flags & RDW_NOERASE) {
            window.erase = false;
        }
    }
    if (flags & RDW_NOINTERNALPAINT) {
        window.internalPaint = false;
    }
    // Needed because the flags above are written directly, without passing through a function that
    // syncs.
    SyncPaintQueued(window);
    if (children) {
        RedrawChildren(window, rect, flags);
    }
    // RDW_UPDATENOW takes precedence: RDW_ERASENOW has an effect only without it, and then sends
    // just the frame and erase messages, leaving the update region pending.
    if (flags & RDW_UPDATENOW) {
        UpdateNow(window, children);
    } else if (flags & RDW_ERASENOW) {
        PaintFrameIfDue(window);
        EraseIfDue(window);
    }
}

// Redraw over a region's rectangles, the immediate parts once at the end.
void RedrawRegion(Window& window, const cairo_region_t* region, UINT flags) {
    // Held back from the loop so that a region of three rectangles with RDW_UPDATENOW is marked
    // three times but painted once.
    UINT now = flags & (RDW_UPDATENOW | RDW_ERASENOW);
    for (int i = 0; i < cairo_region_num_rectangles(region); ++i) {
        cairo_rectangle_int_t box;
        cairo_region_get_rectangle(region, i, &box);
        RECT rect = ToRect(box);
        Redraw(window, &rect, flags & ~now);
    }
    if (now) {
        // The empty rectangle marks nothing, and no marking flag is passed with it. The child
        // flags go along so that the immediate update reaches the same children as the marking
        // did.
        RECT none{0, 0, 0, 0};
        Redraw(window, &none, now | (flags & (RDW_ALLCHILDREN | RDW_NOCHILDREN)));
    }
}

// Windows of other threads are skipped because update state belongs to the window's own thread.
// The callback runs on a copy with the lock released, since it may send messages and take the lock
// itself.
template <typename Each> void ForOwnTopLevel(Each each) {
    std::vector<std::shared_ptr<Window>> windows;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        for (const auto& window : Windows().desktop->children) {
            if (IsOwnThread(*window)) {
                windows.push_back(window);
            }
        }
    }
    for (const auto& window : windows) {
        each(*window);
    }
}

// Copies the pixels of `to` (surface coordinates) from (x - dx, y - dy) through a copy, so the two
// may overlap.
void MovePixels(const PixelBuffer& pixels, const cairo_region_t* to, int dx, int dy) {
    // The temporary copy covers one rectangle at a time, so a later rectangle would read what an
    // earlier one wrote. ScrollWindowEx passes an intersection of rectangles, which is never more
    // than one.
    for (int i = 0; i < cairo_region_num_rectangles(to); ++i) {
        cairo_rectangle_int_t box;
        cairo_region_get_rectangle(to, i, &box);
        std::vector<uint8_t> rows(static_cast<size_t>(box.width) * 4 * static_cast<size_t>(box.height));
        for (int row = 0; row < box.height; ++row) {
            // The source lies opposite to the movement: with dy = -10, row 0 is read from row 10.
            // The caller must make sure that the shifted source is inside the buffer.
            const uint8_t* from = pixels.bits + static_cast<ptrdiff_t>(box.y + row - dy) * pixels.stride +
                                  static_cast<ptrdiff_t>(box.x - dx) * 4;
            std::memcpy(rows.data() + static_cast<size_t>(row) * box.width * 4, from,
                        static_cast<size_t>(box.width) * 4);
        }
        for (int row = 0; row < box.height; ++row) {
            uint8_t* into = pixels.bits + static_cast<ptrdiff_t>(box.y + row) * pixels.stride +
                            static_cast<ptrdiff_t>(box.x) * 4;
            std::memcpy(into, rows.data() + static_cast<size_t>(row) * box.width * 4,
                        static_cast<size_t>(box.width) * 4);
        }
    }
}

} // namespace

// Compares the state with what was last counted and changes the count only when it flips, so
// invalidating twice adds 1, not 2. It can be called after any change to the update region,
// internalPaint, frame or destroyed. The erase flag alone does not make a window wait for a paint.
void SyncPaintQueued(Window& window) {
    bool needs = !window.destroyed && (HasUpdate(window) || window.internalPaint || window.frame);
    if (needs == window.paintQueued || !window.queue) {
        return;
    }
    window.paintQueued = needs;
    window.queue->paintCount += needs ? 1 : -1;
    if (needs) {
        // The mutex is not recursive, so SyncPaintQueued must not be called with the queue's lock
        // held.
        std::lock_guard<std::mutex> guard(window.queue->lock);
        window.queue->Notify(QS_PAINT);
    }
}

void AddToUpdate(Window& window, const cairo_region_t* region, bool erase, bool frame) {
    if (!IsShown(window) || window.destroyed) {
        return;
    }
    // Everything is cut to the client area, so the update region never gains parts outside it; a
    // null region leaves the whole box.
    cairo_rectangle_int_t box = ClientBox(window);
    cairo_region_t* added = cairo_region_create_rectangle(&box);
    if (region) {
        cairo_region_intersect(added, region);
    }
    if (!cairo_region_is_empty(added)) {
        if (!window.update) {
            window.update = cairo_region_create();
        }
        cairo_region_union(window.update, added);
        // Erasing, once asked for, stays due until it is done: a later call with `erase` false
        // does not cancel it. An addition that comes out empty does not ask for it.
        window.erase = window.erase || erase;
    }
    cairo_region_destroy(added);
    // Outside the check above on purpose: a rectangle that touches only the frame, or a client
    // area of size 0, still gets the frame drawn.
    window.frame = window.frame || frame;
    SyncPaintQueued(window);
}

void AddRectToUpdate(Window& window, const RECT* rect, bool erase, bool frame) {
    // A null rectangle means the whole client area, whereas an empty one adds no pixels and can
    // only set the frame flag.
    if (!rect) {
        AddToUpdate(window, nullptr, erase, frame);
        return;
    }
    cairo_rectangle_int_t box = ToBox(*rect);
    cairo_region_t* region = cairo_region_create_rectangle(&box);
    AddToUpdate(window, region, erase, frame);
    cairo_region_destroy(region);
}

void InvalidateShownTree(Window& window) {
    // A hidden window ends the walk, so its children are not marked either.
    if (!IsShown(window)) {
        return;
    }
    AddToUpdate(window, nullptr, true, true);
    std::vector<std::shared_ptr<Window>> children;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        children = window.children;
    }
    for (const auto& child : children) {
        InvalidateShownTree(*child);
    }
}

void ForgetPaintTree(Window& window) {
    if (window.update) {
        cairo_region_destroy(window.update);
        window.update = nullptr;
    }
    window.erase = false;
    window.frame = false;
    window.internalPaint = false;
    // With every reason to paint cleared, this takes the window out of the queue's paint count;
    // otherwise the queue would go on counting a paint that nothing is left to satisfy.
    SyncPaintQueued(window);
    std::vector<std::shared_ptr<Window>> children;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        children = window.children;
    }
    for (const auto& child : children) {
        ForgetPaintTree(*child);
    }
}

} // namespace Ui

using Ui::Window;

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window || !paint) {
        if (window) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return nullptr;
    }
    // Done before the update region is taken, so whatever the WM_NCPAINT handler invalidates still
    // belongs to this paint.
    Ui::PaintFrameIfDue(*window);
    // Takes the region over from the window, so this function must free it on every path. An
    // invalidation during painting starts a new region and leads to another WM_PAINT.
    cairo_region_t* region = window->update ? window->update : cairo_region_create();
    window->update = nullptr;
    window->internalPaint = false;
    bool erase = window->erase;
    window->erase = false;
    Ui::SyncPaintQueued(*window);

    HDC dc = GetDC(handle);
    std::shared_ptr<Ui::Dc> context = Ui::FindDc(dc);
    *paint = PAINTSTRUCT{};
    if (!context) {
        cairo_region_destroy(region);
        return nullptr;
    }
    cairo_region_intersect(context->system, region);
    context->UpdateClip();
    cairo_rectangle_int_t extents;
    // Measured on the final clip, not on the update region, so rcPaint covers only what the
    // context can really draw on.
    cairo_region_get_extents(context->clip, &extents);
    cairo_region_destroy(region);
    paint->hdc = dc;
    paint->rcPaint = Ui::ToRect(extents);
    paint->fErase = TRUE;
    if (erase) {
        paint->fErase = SendMessageW(handle, WM_ERASEBKGND, dc.Value(), 0) ? FALSE : TRUE;
    }
    return dc;
}

// Only the context is given back. The update region was already taken by BeginPaint, so parts
// invalidated since then remain pending.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (!paint) {
        return FALSE;
    }
    ReleaseDC(window, paint->hdc);
    return TRUE;
}

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    // Without a window, all top-level windows of the calling thread are invalidated whole with
    // their children; `rect` and `erase` are ignored.
    if (!handle) {
        Ui::ForOwnTopLevel([](Window& window) {
            Ui::Redraw(window, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        });
        return TRUE;
    }
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window) {
        return FALSE;
    }
    Ui::Redraw(*window, rect, RDW_INVALIDATE | (erase ? UINT{RDW_ERASE} : 0u));
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window) {
        return FALSE;
    }
    Ui::RemoveFromUpdate(*window, rect);
    // Only validating everything also cancels erasing and an internal paint. A due frame stays, so
    // the window can remain queued for it.
    if (!rect) {
        window->erase = false;
        window->internalPaint = false;
        Ui::SyncPaintQueued(*window);
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND handle, RECT* rect, BOOL erase) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window) {
        return FALSE;
    }
    // Noted before any message is sent, because the handlers below may change the update region;
    // the result and the rectangle describe the state at the call.
    bool any = Ui::HasUpdate(*window);
    if (rect) {
        cairo_rectangle_int_t extents{0, 0, 0, 0};
        if (any) {
            cairo_region_get_extents(window->update, &extents);
        }
        *rect = Ui::ToRect(extents);
    }
    if (erase && any) {
        Ui::PaintFrameIfDue(*window);
        Ui::EraseIfDue(*window);
    }
    return any ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND handle) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window) {
        return FALSE;
    }
    Ui::UpdateNow(*window, true);
    return TRUE;
}

BOOL RedrawWindow(HWND handle, const RECT* rect, HRGN region, UINT flags) {
    std::shared_ptr<Ui::Region> shape = region ? Ui::FindRegion(region) : nullptr;
    // A region handle that cannot be found is an error, not a reason to fall back on `rect`. When
    // a region is given, `rect` is ignored.
    if (region && !shape) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto redraw = [&](Window& window) {
        if (shape) {
            Ui::RedrawRegion(window, shape->region, flags);
        } else {
            Ui::Redraw(window, rect, flags);
        }
    };
    if (!handle) {
        Ui::ForOwnTopLevel(redraw);
        return TRUE;
    }
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window) {
        return FALSE;
    }
    redraw(*window);
    return TRUE;
}

BOOL InvalidateRgn(HWND handle, HRGN region, BOOL erase) {
    // A null region ends up as a null rectangle in Redraw, which means the whole client area.
    return RedrawWindow(handle, nullptr, region, RDW_INVALIDATE | (erase ? UINT{RDW_ERASE} : 0u));
}

BOOL ValidateRgn(HWND handle, HRGN region) {
    if (!region) {
        // Goes through ValidateRect because that also clears the erase and internal paint flags,
        // which RDW_VALIDATE alone leaves set.
        return ValidateRect(handle, nullptr);
    }
    return RedrawWindow(handle, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

int GetUpdateRgn(HWND handle, HRGN region, BOOL erase) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    std::shared_ptr<Ui::Region> found = Ui::FindRegion(region);
    if (!window || !found) {
        return ERROR;
    }
    cairo_region_destroy(found->region);
    // The caller's region object gets its own copy, taken before the erase messages below, so
    // later changes to the window's update region do not show in it.
    found->region = window->update ? cairo_region_copy(window->update) : cairo_region_create();
    if (erase && Ui::HasUpdate(*window)) {
        Ui::PaintFrameIfDue(*window);
        Ui::EraseIfDue(*window);
    }
    return Ui::RegionKind(found->region);
}

int ScrollWindowEx(HWND handle, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion,
                   RECT* updated, UINT flags) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    std::shared_ptr<Ui::Region> receiver = updateRegion ? Ui::FindRegion(updateRegion) : nullptr;
    if (!window || (updateRegion && !receiver)) {
        if (window) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return ERROR;
    }
    // Bounded so that adding the distance to coordinates stays within int range.
    dx = std::clamp(dx, -(1 << 20), 1 << 20);
    dy = std::clamp(dy, -(1 << 20), 1 << 20);
    Ui::EnsureSurface(*window);
    cairo_rectangle_int_t clientBox = Ui::ClientBox(*window);
    cairo_region_t* area = cairo_region_create_rectangle(&clientBox);
    if (scroll) {
        cairo_rectangle_int_t box = Ui::ToBox(*scroll);
        cairo_region_intersect_rectangle(area, &box);
    }
    cairo_region_t* limit = cairo_region_create_rectangle(&clientBox);
    if (clip) {
        cairo_rectangle_int_t box = Ui::ToBox(*clip);
        cairo_region_intersect_rectangle(limit, &box);
    }
    // Pixels land where the moved area meets the clip; they come from the area itself.
    cairo_region_t* landed = cairo_region_copy(area);
    // Example: in a client area 100 rows high, dy = -10 moves rows 0 to 100 to -10 to 90, and the
    // limit leaves 0 to 90 as landing rows.
    cairo_region_translate(landed, dx, dy);
    cairo_region_intersect(landed, limit);
    cairo_region_intersect(landed, area);
    PixelBuffer pixels = window->Buffer(Ui::WindowArea::Client);
    if (pixels.bits) {
        Ui::MovePixels(pixels, landed, dx, dy);
        // The pixels were written directly, so Cairo has to be told before it uses the surface
        // again.
        cairo_surface_mark_dirty(window->surface.get());
    }
    // What the scroll touched but no moved pixel filled: rows 90 to 100 in the example above. With
    // dx and dy both 0 it is empty.
    cairo_region_t* uncovered = cairo_region_copy(area);
    cairo_region_intersect(uncovered, limit);
    cairo_region_subtract(uncovered, landed);

    // An update region inside the area moves with the pixels.
    if (window->update) {
        // Pixels awaiting a repaint carry their stale content along, so the mark has to follow
        // them: pending rows 20 to 30 become 10 to 20 with dy = -10. Marks outside the area stay
        // in place.
        cairo_region_t* moving = cairo_region_copy(window->update);
        cairo_region_intersect(moving, area);
        cairo_region_subtract(window->update, moving);
        cairo_region_translate(moving, dx, dy);
        cairo_region_intersect(moving, limit);
        cairo_region_union(window->update, moving);
        cairo_region_destroy(moving);
        Ui::SyncPaintQueued(*window);
    }
    // Must come after the shift above, or the newly uncovered strip would be moved along with the
    // older marks.
    if (flags & SW_INVALIDATE) {
        Ui::AddToUpdate(*window, uncovered, (flags & SW_ERASE) != 0, false);
    }
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(uncovered, &extents);
    if (updated) {
        *updated = Ui::ToRect(extents);
    }
    if (receiver) {
        cairo_region_destroy(receiver->region);
        // A copy, because `uncovered` is still needed for the result and is freed here.
        receiver->region = cairo_region_copy(uncovered);
    }
    int kind = Ui::RegionKind(uncovered);
    cairo_region_destroy(uncovered);
    cairo_region_destroy(landed);
    cairo_region_destroy(limit);
    cairo_region_destroy(area);

    if (flags & SW_SCROLLCHILDREN) {
        std::vector<std::shared_ptr<Window>> children;
        {
            std::lock_guard<std::mutex> guard(Ui::Windows().lock);
            children = window->children;
        }
        for (const auto& child : children) {
            RECT overlap{};
            // A child that touches the scrolled rectangle at all moves as a whole; without a
            // rectangle every child moves.
            if (scroll && !IntersectRect(&overlap, scroll, &child->rect)) {
                continue;
            }
            // Runs on the copied list with the lock released. The two zero sizes are ignored
            // because of SWP_NOSIZE.
            SetWindowPos(Ui::HandleOf(*child), HWND(), child->rect.left + dx, child->rect.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
    return kind;
}

BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip) {
    // Children move along only when the whole client area scrolls; with a rectangle they stay
    // where they are.
    UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0u : UINT{SW_SCROLLCHILDREN});
    // An empty uncovered region is a success too: NULLREGION differs from ERROR.
    return ScrollWindowEx(window, dx, dy, scroll, clip, HRGN(), nullptr, flags) != ERROR ? TRUE : FALSE;
}

} // namespace Velmora
