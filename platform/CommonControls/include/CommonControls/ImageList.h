// Image lists: rows of same-sized images (with masks) drawn by index, and the drag image a drag shows
// under the pointer as a layered window.
#pragma once

#include "CommonControls/CommonControlsExport.h"
#include "UiRuntime/Handles.h"
#include "os/Win32Types.h"

namespace Velmora {

struct ImageListTag;
using HIMAGELIST = ImageListTag*;

inline constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

enum : UINT {
    ILC_MASK = 0x0001,
    ILC_COLOR = 0x0000,
    ILC_COLOR24 = 0x0018,
    ILC_COLOR32 = 0x0020,
};
enum : UINT {
    ILD_NORMAL = 0x0000,
    ILD_TRANSPARENT = 0x0001,
    ILD_BLEND25 = 0x0002,
    ILD_FOCUS = ILD_BLEND25,
    ILD_BLEND50 = 0x0004,
    ILD_SELECTED = ILD_BLEND50,
    ILD_BLEND = ILD_BLEND50,
    ILD_MASK = 0x0010,
    ILD_IMAGE = 0x0020,
    ILD_OVERLAYMASK = 0x0F00,
};
// The overlay (1 to 15, set by ImageList_SetOverlayImage) that ImageList_Draw puts over the image.
constexpr UINT INDEXTOOVERLAYMASK(UINT overlay) {
    return overlay << 8;
}

// A list of `cx` by `cy` images; null for a size that is not positive.
COMMONCONTROLS_API HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
COMMONCONTROLS_API BOOL ImageList_Destroy(HIMAGELIST list);
COMMONCONTROLS_API int ImageList_GetImageCount(HIMAGELIST list);
COMMONCONTROLS_API BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Adds the images the bitmap holds side by side (its width in whole images), with a monochrome
// mask of the same size (set bits transparent) or none; the first new index, -1 on failure.
COMMONCONTROLS_API int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// As Add, the pixels of colour `maskColour` transparent (they are blacked out in the image).
COMMONCONTROLS_API int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour);
COMMONCONTROLS_API BOOL ImageList_Remove(HIMAGELIST list, int index);
// Puts the icon, drawn to the list's size (its mask and alpha as the image's), in place of image
// `index`, or after the last for -1; the index, -1 on failure. The icon stays the caller's.
COMMONCONTROLS_API int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) {
    return ImageList_ReplaceIcon(list, -1, icon);
}
// A new icon of image `index` (the ILD_ style's tint applied), which the caller destroys; null when
// there is no such image.
COMMONCONTROLS_API HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT style);
// Makes image `image` overlay `overlay` (1 to 15), drawn over an image by INDEXTOOVERLAYMASK(overlay).
COMMONCONTROLS_API BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay);
// The background drawn under transparent pixels by ILD_NORMAL (CLR_NONE: none); the previous one.
COMMONCONTROLS_API COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour);
// Draws image `index` at (x, y): ILD_NORMAL over the background colour, ILD_TRANSPARENT through its
// mask, ILD_BLEND25 / ILD_BLEND50 tinted with the highlight colour, ILD_MASK the mask alone; the
// overlay the style names (INDEXTOOVERLAYMASK) over it through its mask.
COMMONCONTROLS_API BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

// The drag image: one at a time, `hotX`, `hotY` the point of it under the pointer.
COMMONCONTROLS_API BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int hotX, int hotY);
// Shows the drag image at (x, y) from the window's top-left corner (the screen's for null).
COMMONCONTROLS_API BOOL ImageList_DragEnter(HWND lock, int x, int y);
COMMONCONTROLS_API BOOL ImageList_DragMove(int x, int y);
COMMONCONTROLS_API BOOL ImageList_DragLeave(HWND lock);
COMMONCONTROLS_API void ImageList_EndDrag();
// The layered window showing the drag image (null while no drag runs), for those who look at it.
COMMONCONTROLS_API HWND ImageList_GetDragWindow();

} // namespace Velmora
