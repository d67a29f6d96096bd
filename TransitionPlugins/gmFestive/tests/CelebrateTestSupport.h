// What the celebrate tests share: a copy of the built plug-in in a folder of its own, beside which the
// tests put one-colour pictures that override the theme's, and menus of the real disc structure.
#pragma once

#include "MenuFixtures.h"

#include "TransitionInterface/ITransition.h"
#include "TransitionInterface/ITransitionMenu.h"
#include "TransitionInterface/TransitionInfo.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Velmora::Testing {

// Writes a `width` x `height` PNG of one colour (0xAARRGGBB) to `path`; `keepBytes` > 0 cuts the file
// after that many bytes. `leftHalf` colours only the left half (the rest transparent).
void WriteOneColourPng(const std::filesystem::path& path, int width, int height, uint32_t argb,
                       bool leftHalf = false, size_t keepBytes = 0);

// A point of a rendered picture and the grey (green byte) expected there.
struct Spot {
    int x;
    int y;
    int grey;
};

// What the plug-in makes of one kind: its page's length in NTSC and in PAL (0: no page) and the
// still frame of its menu.
struct PageKindCase {
    const GUID* kind;
    int ntsc;
    int pal;
    int still;
};

// The built plug-in copied into a temporary folder and loaded from there, with every picture of the
// page base overridden by a transparent one; a test makes the pictures it looks at opaque white.
class CelebrateCopy : public MenuTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts a white (or `argb`) picture of `width` x `height` beside the copy under `name`.
    void Override(const std::string& name, int width, int height, uint32_t argb = 0xFFFFFFFF, bool leftHalf = false);
    // A page of `kind` for the video system, handed `source` (and the link's destination) and `option`.
    ITransition* Page(const GUID& kind, bool pal, ILStructMenu* source, ILStructLinkInfo* link = nullptr,
                      int option = 0);
    // The grey of each spot of the picture of `frame`, within `tolerance`.
    void ExpectSpots(ITransition& page, int frame, const std::vector<Spot>& spots, int tolerance = 1);
    // Links `menu` to `target` by the bits of `links`: 1 the top link, 2 the previous, 4 the next.
    void SetLinks(ILStructMenu& menu, ILStructMenu& target, int links);
    // Blue, green and red of the pixel (x, y) of the picture of `frame` rendered at width x height.
    uint32_t PixelAt(ITransition& page, int frame, int x, int y, int width = 640, int height = 480);
    // Every case's kind in both video systems: the page of that length answering its kind, the rendering
    // order `ordered`, the still frame, and a clone of the same length; no page where the length is 0;
    // a kind one bit off Top gives none either.
    void ExpectPageKinds(const std::vector<PageKindCase>& cases, bool ordered);

    std::filesystem::path folder;
    GetTransitionInfoFunction info = nullptr;
    CreateInstanceFunction create = nullptr;

private:
    void* m_library = nullptr;
};

// The grey level of a pixel of PixelAt (its green byte).
inline int Grey(uint32_t bgr) {
    return static_cast<int>((bgr >> 8) & 0xFF);
}

} // namespace Velmora::Testing
