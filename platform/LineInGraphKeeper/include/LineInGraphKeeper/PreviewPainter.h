// PreviewPainter: hands a graph's newest picture to its window's own thread, which draws it. Also
// used by the simulated camcorder's preview.
#pragma once

#include "LineInGraphKeeper/LineInGraphKeeperExport.h"
#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct AVFrame;
struct SwsContext;

namespace Velmora::LineInGraph {

// One picture placed in the window: rows of 24-bit blue-green-red pixels, top row first, each
// `stride` bytes (a multiple of 4), drawn at `place` in client coordinates.
struct PlacedPicture {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<uint8_t> bits;
    RECT place{};
    RECT client{};
};

// `frame` scaled into the largest rectangle of `aspect` centred in `client` (libswscale, through the
// caller's cached `scaler`, which the caller frees with sws_freeContext); none when it cannot be.
LINEINGRAPHKEEPER_API std::optional<PlacedPicture> PlaceFrame(const AVFrame& frame, const RECT& client,
                                                              double aspect, SwsContext*& scaler);

// Only a window's own thread may draw on it, while the pictures come from a decode thread. The
// painter therefore hooks the messages the window's thread takes (WH_GETMESSAGE): the decode thread
// leaves the newest picture here and posts one private message to the window; when the window's
// thread takes that message, the hook draws the picture (black outside its place) and turns the
// message into WM_NULL, so the window's own procedure never sees it. Pictures that come while one
// waits replace it. Attach is called by one thread at a time; the rest is thread-safe.
class LINEINGRAPHKEEPER_API PreviewPainter {
public:
    PreviewPainter();
    ~PreviewPainter();
    PreviewPainter(const PreviewPainter&) = delete;
    PreviewPainter& operator=(const PreviewPainter&) = delete;

    // Draws into `window` from now on (null: nowhere); shows pictures again after SetHidden(true).
    void Attach(HWND window);
    HWND Window() const;
    void SetHidden(bool hidden);
    bool IsHidden() const;
    // Keeps `picture` for the window's thread and asks it to draw; dropped while hidden or detached.
    void Offer(PlacedPicture&& picture);

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace Velmora::LineInGraph
