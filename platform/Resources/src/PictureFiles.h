// The picture files of a module folder as the resources Win32 serves: packed bitmaps from .bmp
// files, icon and cursor groups and their images from .ico and .cur files.
#pragma once

#include "os/Win32Types.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::ResourcesDetail {

// The packed bitmap (BITMAPINFOHEADER or a later header, masks, colour table, pixels) of a .bmp
// file's bytes. False, with `error` saying why, for a file that is not a bitmap file or is cut short.
bool PackBitmapFile(const std::vector<uint8_t>& file, std::vector<uint8_t>& packed, std::string& error);

// An icon or cursor file split into its group resource and its images.
struct IconGroup {
    std::vector<uint8_t> group;                                // GRPICONDIR or the cursor form
    std::vector<std::pair<WORD, std::vector<uint8_t>>> images; // RT_ICON or RT_CURSOR by id
};

// Splits an .ico (`cursor` false) or .cur file. The images take the ids from `nextId` on, which is
// advanced past them. An icon image is the file's image as it stands (a bitmap of twice the height
// with its mask, or a PNG); a cursor image is its hot spot (two words) followed by that. The group's
// entries name the images by id: an icon's with width, height, colours, planes, bit count and size,
// a cursor's with width, height (twice the picture's, as its bitmap holds the mask), planes, bit count
// and size. False, with `error` saying why, for a file of another kind, a wrong count, an image
// outside the file, or no ids left.
bool SplitIconFile(const std::vector<uint8_t>& file, bool cursor, WORD& nextId, IconGroup& out,
                   std::string& error);

} // namespace Velmora::ResourcesDetail
