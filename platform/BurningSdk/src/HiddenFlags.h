// Sets the hidden flag of chosen files in a finished ISO 9660 image, in its plain and Joliet trees.
#pragma once

#include <set>
#include <string>

namespace Velmora::BurningSdk::Detail {

// `paths` are image paths ("DiscInfo.ini", "a/b.txt") as the Rock Ridge and Joliet names give them;
// the image file is open read-write as `fd`. False when the image cannot be read or written; a path
// that a tree does not hold by that name (a Joliet name cut short) stays as it is there.
bool MarkHidden(int fd, const std::set<std::string>& paths);

} // namespace Velmora::BurningSdk::Detail
