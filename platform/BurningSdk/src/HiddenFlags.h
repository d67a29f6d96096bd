// Sets the hidden flag of chosen files in a finished ISO 9660 image, in its plain and Joliet trees.
#pragma once

#include <set>
#include <string>

namespace Velmora::BurningSdk::Detail {

// `paths` are image paths ("DiscInfo.ini", "a/b.txt") as the Rock Ridge names give them; the image
// file open read-write as `fd`. False when the image cannot be read or a path was not found.
bool MarkHidden(int fd, const std::set<std::string>& paths);

} // namespace Velmora::BurningSdk::Detail
