// What the renderer tests share: a 64 x 48 picture of two bands (red above, blue below) and its
// media type, the colour at a point of a window, and a pump of this thread's messages until a
// condition holds.
#pragma once

#include "FilterGraph/Formats.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"

#include <chrono>
#include <thread>
#include <vector>

namespace Velmora::PictureTestSupport {

constexpr LONG kWidth = 64;
constexpr LONG kHeight = 48;

// Serves this thread's messages until `done` holds; false after five seconds.
template <class Done> bool PumpUntil(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        UiTestSession::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// 32-bit pictures of kWidth x kHeight, FORMAT_VideoInfo.
inline CMediaType PictureType() {
    CMediaType type;
    type.InitMediaType();
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB32;
    type.formattype = FORMAT_VideoInfo;
    VIDEOINFOHEADER info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    type.SetFormat(reinterpret_cast<const BYTE*>(&info), sizeof info);
    return type;
}

// Red above, blue below (bottom-up rows: the blue ones first).
inline std::vector<BYTE> TwoBandPicture() {
    std::vector<BYTE> picture(static_cast<size_t>(kWidth * kHeight * 4));
    for (LONG row = 0; row < kHeight; ++row) {
        for (LONG column = 0; column < kWidth; ++column) {
            BYTE* pixel = picture.data() + (row * kWidth + column) * 4;
            const bool top = row >= kHeight / 2;
            pixel[0] = top ? 0x20 : 0xE0; // blue
            pixel[1] = 0x20;
            pixel[2] = top ? 0xE0 : 0x20; // red
        }
    }
    return picture;
}

inline COLORREF ColourAt(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

} // namespace Velmora::PictureTestSupport
