// DcimPictures: the usable pictures of a camera card's DCIM folder.
#pragma once

#include "CoreKit/LString.h"

#include <vector>

namespace Velmora {

// The pictures below `<root>/DCIM/<folder>/` that the image loader opens with a size of at least
// 1 x 1, sorted by full path in the shell's order regardless of case. `path` is a drive ("E:\",
// "E:") or a folder that holds DCIM. Nothing when there is no such folder.
std::vector<LString> UsableDcimPictures(const LString& path);

// Whether the image loader can open `path` as a picture of at least 1 x 1.
bool IsUsablePicture(const LString& path);

} // namespace Velmora
