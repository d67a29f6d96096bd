// A menu page's background movie or picture as a picture source: opened from the first entry of the
// menu's background list, and brought to a frame on demand.
#pragma once

#include "TransitionFramework/MenuInformation.h"

#include "TBaseU/TImage.h"
#include "Utility/LVideoTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Velmora {

struct MenuBackground {
    // The source made for the item's file, opened and, for a movie, started; null without an item or
    // when none could be made. One whose open failed stays, and never holds a picture.
    std::unique_ptr<TImage> generator;
    LVideoTime inPoint;
    LVideoTime outPoint;
    int32_t orientation = 0; // the entry's turn, for a still
    std::u16string path;     // the item's file; empty without an item
    bool opened = false;     // the source was made and its file opened
};

// The first entry of `menu`'s background list (the rest are not used) with `make`'s source for its
// file (`make` gets the path and gives a source not yet opened, or null).
MenuBackground OpenMenuBackground(const MenuInformation& menu,
                                  const std::function<std::unique_ptr<TImage>(const char16_t*)>& make);

// True when `source` is a still picture (any still type bit), false for a movie.
bool IsStillSource(const TImage& source);

// Brings `source` to its frame `index` unless it holds that frame already ("current_frame") with a
// valid picture: a still through its 640 x 480 preview first, a movie (whose preview would be its first
// frame) at the frame's time. True when it then holds a valid picture. The video time's exceptions
// pass through.
bool SeekSource(TImage& source, int64_t index);

} // namespace Velmora
