// The shapes as sets of pixels, shared by the drawing calls and the region calls, and the 3D edges
// the frames draw too. A pixel belongs to a shape when its centre lies inside it.
#pragma once

#include "Objects.h"

#include <cairo.h>

namespace Velmora::Ui {

// New regions (the caller destroys them); sizes are held to GDI's coordinate range.
cairo_region_t* RectRegion(const RECT& box);
cairo_region_t* EllipseRegion(const RECT& box);
cairo_region_t* RoundRectRegion(const RECT& box, int width, int height);
cairo_region_t* PolygonRegion(const POINT* points, int count, int fillMode);

// DrawEdge in device pixels.
void DrawEdgeDevice(Dc& dc, RECT& rect, UINT edge, UINT flags);

} // namespace Velmora::Ui
