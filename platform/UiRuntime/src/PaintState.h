// The update state of windows: what Painting.cpp keeps and the tree's changes (showing, hiding,
// resizing, destroying) update. All of it runs on the window's own thread.
#pragma once

#include "WindowTree.h"

#include <cairo.h>

namespace Velmora::Ui {

// Adds a region (client coordinates; null: the whole client area) to a shown window's update region.
void AddToUpdate(Window& window, const cairo_region_t* region, bool erase, bool frame);
void AddRectToUpdate(Window& window, const RECT* rect, bool erase, bool frame);
// A window that became shown: it and its shown descendants are to be painted whole, frames too.
void InvalidateShownTree(Window& window);
// A window hidden or going: it and its descendants have nothing left to paint.
void ForgetPaintTree(Window& window);
// Counts the window in its queue's paint count while it has something to paint.
void SyncPaintQueued(Window& window);

} // namespace Velmora::Ui
