/*
 * Backs the browser's windows with low-level drawing, strip loading, file reading and drag-scroll
 * code. Pictures go to the screen through PKRDrawPicturePart, which the caption painter calls for
 * the stretched bands and for the repeated image. State images are loaded once into a bottom-up
 * block and then handed out as pointers into it. Auto scrolling runs as a cycle: SetTarget names
 * the window, Update starts a timer, and each tick reads the cursor, picks the next period and
 * scrolls one line. Stop ends the cycle and forgets the window, so a new drag begins with
 * SetTarget again.
 */
#include "browser/PKRDrawingHelpers.h"

#include "browser/PKRNames.h"
#include "browser/PKRViewItem.h"
#include "browser/PKRViewItemKinds.h"
#include "controls/PKRBitmaps.h"
#include "controls/PKRResourceScope.h"
#include "controls/PKRUtilities.h"
#include "sources/PKRPropertySet.h"

#include "CommonControls/ScrollBars.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace Velmora {

PKRViewItemArray* PKRViewItemArrayFactory::Create() {
    return new PKRViewItemArray();
}

bool PKRDisableWindowTheme(HWND /*window*/) {
    return false;
}

// Compares the two aspect ratios to find the side that limits the picture. For 400 x 300 in a 100
// x 100 box the aspect 1.33 exceeds 1, so the width becomes 100 and the height 100 / 1.33 = 75.
// For 300 x 400 the height becomes 100 and the width 75. A zero width passes the check and comes
// out as 1.
bool PKRFitSize(int width, int height, int boxWidth, int boxHeight, int& fitWidth, int& fitHeight) {
    fitWidth = 0;
    fitHeight = 0;
    if (height == 0 || boxHeight == 0) {
        return false;
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (aspect > static_cast<float>(boxWidth) / static_cast<float>(boxHeight)) {
        fitWidth = std::max(boxWidth, 1);
        fitHeight = std::max(static_cast<int>(std::lround(static_cast<float>(boxWidth) / aspect)), 1);
    } else {
        fitHeight = std::max(boxHeight, 1);
        fitWidth = std::max(static_cast<int>(std::lround(aspect * static_cast<float>(boxHeight))), 1);
    }
    return true;
}

COLORREF PKRRGB::ToColorRef() const {
    // Clamping waits until this conversion, so differences and products may be negative or above
    // 255 in between. Without it 300 would wrap to 44 when cut to a byte.
    return RGB(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

PKRRGB PKRRGB::operator*(double factor) const {
    return PKRRGB(static_cast<int>(r * factor), static_cast<int>(g * factor), static_cast<int>(b * factor));
}

TImage& PKRGetWhiteCanvas() {
    static TImage canvas;
    return canvas;
}

void PKRPrepareWhiteCanvas(int width, int height) {
    TImage& canvas = PKRGetWhiteCanvas();
    // An existing canvas keeps its size: the arguments count only when there are no pixels yet. If
    // creation fails there is nothing to fill.
    if (!canvas.IsValid() && !canvas.Create(width, height, 24)) {
        return;
    }
    std::memset(canvas.GetBits(), 0xFF, canvas.GetSize());
}

bool PKRDrawPicturePart(HDC dc, int x, int y, int w, int h, const TImage& picture, int sx, int sy, int sw,
                        int sh) {
    if (!picture.IsValid() || (picture.GetBitCount() != 24 && picture.GetBitCount() != 32)) {
        return false;
    }
    const PixelBuffer buffer{const_cast<uint8_t*>(picture.GetBits()), picture.GetWidth(), picture.GetHeight(),
                             picture.GetWidthBytes(), picture.GetBitCount()};
    return StretchPixels(dc, x, y, w, h, buffer, sx, sy, sw, sh, SRCCOPY);
}

const TImage* PKRGetCaptionImage(bool active) {
    static std::once_flag loaded;
    static std::unique_ptr<TImage> images[2];
    // Index 0 holds the inactive image and index 1 the active one. A bitmap that fails to load
    // stays null for the life of the process, since the block does not run again. The statics own
    // the images, so callers must not delete them.
    std::call_once(loaded, [] {
        images[0] = PKRLoadBitmap(142, PKRGetResourceModule());
        images[1] = PKRLoadBitmap(143, PKRGetResourceModule());
    });
    return images[active ? 1 : 0].get();
}

void PKRPaintCaptionBar(HWND window, HDC dc, int x, int y, bool active) {
    const TImage* image = PKRGetCaptionImage(active);
    // The width test also protects the tiling loop below, which advances by the image width and
    // would not end with 0.
    if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0 || dc == nullptr) {
        return;
    }
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const int frame = GetSystemMetrics((style & WS_THICKFRAME) ? SM_CYFRAME : SM_CYDLGFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    RECT bounds{};
    GetWindowRect(window, &bounds);
    const int windowWidth = bounds.right - bounds.left;
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    // Vertical positions are window coordinates moved up by `y`. With a frame of 4, a caption of
    // 23, an image 16 high and `y` 0, `even` is 7 / 2 = 3 rounded down to 2. The upper band then
    // covers rows 1 to 6, the image rows 7 to 22 and the lower band rows 23 to 27.
    const int y0 = 1 - y;
    const int yEnd = frame + caption - y;
    // Clearing the lowest bit keeps the offset even. It is negative for an image clearly taller
    // than the caption, which is why the upper band is drawn only for a positive height.
    const int even = ((caption - h) / 2) & ~1;
    const int yImage = y0 + frame + even;
    if (frame + even > 0) {
        PKRDrawPicturePart(dc, -x, y0, windowWidth, frame + even, *image, 0, 0, w, 1);
    }
    // The last copy may run past the window's right edge; its width is not trimmed.
    for (int left = -x; left < windowWidth - x; left += w) {
        PKRDrawPicturePart(dc, left, yImage, w, h, *image, 0, 0, w, h);
    }
    // `yEnd` is itself the last row to paint, hence the + 1 in the height.
    if (yEnd >= yImage + h) {
        PKRDrawPicturePart(dc, -x, yImage + h, windowWidth, yEnd - (yImage + h) + 1, *image, 0, h - 1, w, 1);
    }
}

// The number of images is the number of entries that are not 0. All checks come before the first
// member is written, so a failed load leaves the earlier images usable.
bool PKRStateImageStrip::Load(UINT bitmapId, const int order[7]) {
    int count = 0;
    for (int i = 0; i < 7; ++i) {
        if (order[i] < 0) {
            return false;
        }
        count += order[i] != 0 ? 1 : 0;
    }
    for (int i = 0; i < 7; ++i) {
        if (order[i] > count) {
            return false;
        }
    }
    if (count == 0) {
        return false;
    }
    const std::unique_ptr<TImage> bitmap = PKRLoadBitmap(bitmapId, PKRGetResourceModule());
    if (!bitmap || bitmap->GetHeight() < count) {
        return false;
    }
    const int width = bitmap->GetWidth();
    // Rows left over by the division belong to no image. With 62 rows and 3 images each gets 20,
    // and the top 2 rows are unused.
    const int height = bitmap->GetHeight() / count;
    const size_t stride = static_cast<size_t>(bitmap->GetWidthBytes());
    // The block keeps the bitmap's bottom row first, as a device-independent bitmap does.
    std::vector<uint8_t> bits(stride * static_cast<size_t>(bitmap->GetHeight()));
    for (int row = 0; row < bitmap->GetHeight(); ++row) {
        std::memcpy(bits.data() + stride * static_cast<size_t>(bitmap->GetHeight() - 1 - row),
                    bitmap->GetLine(row), stride);
    }
    bits_ = std::move(bits);
    width_ = width;
    height_ = height;
    header_ = BITMAPINFOHEADER{};
    header_.biSize = sizeof(BITMAPINFOHEADER);
    header_.biWidth = width;
    // A positive height marks the rows as bottom-up, matching the order they were copied in. It is
    // the height of one image, not of the whole strip.
    header_.biHeight = height;
    header_.biPlanes = 1;
    header_.biBitCount = 24;
    header_.biCompression = BI_RGB;
    header_.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(height));
    // Places count from the top but the block starts at the bottom, so place 1 lies furthest in.
    // With 3 images of 20 rows, place 1 starts at row (3 - 1) * 20 = 40 of the block and place 3
    // at row 0. The pointers refer to `bits_`, so any change to that vector means setting them
    // again.
    for (int i = 0; i < 7; ++i) {
        rows_[i] = order[i] == 0 ? nullptr
                                 : bits_.data() + static_cast<size_t>(count - order[i]) *
                                                      static_cast<size_t>(height) * stride;
    }
    return true;
}

const uint8_t* PKRStateImageStrip::Row(int state) const {
    return state >= 0 && state < 7 ? rows_[state] : nullptr;
}

size_t PKRStateImageStrip::HeaderSize() const {
    size_t size = header_.biSize;
    if (header_.biBitCount <= 8 && header_.biBitCount != 0) {
        // A colour count of 0 stands for the full palette of the depth: an 8-bit header takes 40 +
        // 4 * 256 = 1064 bytes. The 24-bit header made by Load has neither palette nor masks and
        // gives 40.
        const size_t colours = header_.biClrUsed != 0 ? header_.biClrUsed : (size_t{1} << header_.biBitCount);
        size += 4 * colours;
    }
    if (header_.biCompression == BI_BITFIELDS) {
        size += 12;
    }
    return size;
}

// A null array is replaced by an empty one, so Items and RenderFileData can dereference `items_`
// without a check.
PKRFileDataSource::PKRFileDataSource(std::unique_ptr<PKRViewItemArray> items)
    : items_(items ? std::move(items) : std::make_unique<PKRViewItemArray>()) {}

// Defined here because the header only declares PKRViewItemArray, and deleting the array needs the
// full type.
PKRFileDataSource::~PKRFileDataSource() = default;

bool PKRFileDataSource::RenderFileData(uint16_t format, int index, std::vector<uint8_t>& out) const {
    // Format 0 is refused first, as it would otherwise match a name whose registration had given
    // 0.
    if (format == 0 || format != PKRGetRegisteredNames().fileContents || items_->GetCount() == 0 ||
        index < 0 || static_cast<size_t>(index) >= items_->GetCount()) {
        return false;
    }
    const PKRPropertySet* properties = items_->At(static_cast<size_t>(index))->GetProperties();
    const char16_t* path = properties ? properties->GetValueAsText(PKRPropertyId::Location) : nullptr;
    if (path == nullptr || *path == 0) {
        return false;
    }
    PKRMappedFile file;
    if (!file.Open(path, u"r") || file.SetPosition(0) != 0) {
        return false;
    }
    const int64_t size = file.GetSize();
    if (size <= 0) {
        return false;
    }
    // The buffer is sized before the read, so after a short read it already has the full length
    // although the result is false. Callers should use it only on true. An empty file was refused
    // above.
    out.resize(static_cast<size_t>(size));
    return file.Read(size, out.data()) == size;
}

namespace {

// The scrollers whose timer runs, by window (all on the window thread).
std::vector<std::pair<HWND, PKRAutoScroller*>>& RunningScrollers() {
    static std::vector<std::pair<HWND, PKRAutoScroller*>> running;
    return running;
}

} // namespace

void PKRAutoScroller::SetTarget(HWND window) {
    if (!target_) {
        target_ = window;
    }
}

// Points on the inner edge count as inside. In a client area 200 wide the inner range is 15 to
// 185: x = 5 gives 10, x = 190 gives -5 and x = 185 gives 0.
POINT PKRAutoScroller::OffsetsOf(POINT point) const {
    RECT client{};
    GetClientRect(target_, &client);
    const RECT inner{client.left + 15, client.top + 15, client.right - 15, client.bottom - 15};
    POINT offsets{};
    if (point.x < inner.left || point.x > inner.right) {
        offsets.x = point.x < 15 ? inner.left - point.x : inner.right - point.x;
    }
    if (point.y < inner.top || point.y > inner.bottom) {
        offsets.y = point.y < 15 ? inner.top - point.y : inner.bottom - point.y;
    }
    return offsets;
}

void PKRAutoScroller::Track(POINT point) {
    const POINT offsets = OffsetsOf(point);
    ScrollOnce(offsets.x, offsets.y);
}

void PKRAutoScroller::ScrollOnce(int dx, int dy) {
    if (!target_) {
        return;
    }
    if (dx != 0) {
        SendMessageW(target_, WM_HSCROLL, dx > 0 ? SB_LINELEFT : SB_LINERIGHT, 0);
    }
    if (dy != 0) {
        SendMessageW(target_, WM_VSCROLL, dy > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    }
}

// The offsets only decide whether to start; the ticks work out their own from the cursor. Two
// zeros call Stop, which also drops the target.
void PKRAutoScroller::Start(int dx, int dy) {
    if (!target_) {
        return;
    }
    if (dx == 0 && dy == 0) {
        if (running_) {
            Stop();
        }
        return;
    }
    // Setting the same timer again would restart its period, so steady mouse movement could keep
    // putting off the tick.
    if (running_) {
        return;
    }
    running_ = true;
    RunningScrollers().emplace_back(target_, this);
    SetTimer(target_, kTimer, 60, &PKRAutoScroller::OnTimer);
}

void PKRAutoScroller::Update(POINT point) {
    const POINT offsets = OffsetsOf(point);
    if (offsets.x != 0 || offsets.y != 0) {
        Start(offsets.x, offsets.y);
    }
}

void PKRAutoScroller::Stop() {
    if (target_) {
        // The timer is killed while the window handle is still known; `target_` is cleared further
        // down.
        KillTimer(target_, kTimer);
    }
    auto& running = RunningScrollers();
    // The list holds plain pointers, so the entry goes together with the timer and no later tick
    // can reach this scroller through it.
    running.erase(std::remove_if(running.begin(), running.end(),
                                 [this](const std::pair<HWND, PKRAutoScroller*>& entry) {
                                     return entry.second == this;
                                 }),
                  running.end());
    running_ = false;
    target_ = HWND();
    dragWord_ = 0;
}

void PKRAutoScroller::OnTimer(HWND window, UINT /*message*/, UINT_PTR /*id*/, DWORD /*time*/) {
    PKRAutoScroller* scroller = nullptr;
    for (const auto& [target, owner] : RunningScrollers()) {
        if (target == window) {
            scroller = owner;
        }
    }
    if (scroller == nullptr) {
        KillTimer(window, kTimer);
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(window, &cursor);
    const POINT offsets = scroller->OffsetsOf(cursor);
    // Each tick ends the current timer and sets a new one only if the drag is still beyond an
    // inner edge, because the period depends on the distance.
    KillTimer(window, kTimer);
    if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0) {
        scroller->Stop();
        return;
    }
    // The larger offset sets the pace: 30 pixels give 100 ms, 60 give 60 ms and 120 give 20 ms.
    const int m = std::max(std::abs(offsets.x), std::abs(offsets.y));
    if (m != 0) {
        SetTimer(window, kTimer, IntervalFor(m), &PKRAutoScroller::OnTimer);
    } else {
        // Back inside the edges the timer rests but the target stays, unlike in Stop, so the next
        // Update can start it again. ScrollOnce below then gets two zeros and sends nothing.
        scroller->running_ = false;
        auto& running = RunningScrollers();
        running.erase(std::remove_if(running.begin(), running.end(),
                                     [scroller](const std::pair<HWND, PKRAutoScroller*>& entry) {
                                         return entry.second == scroller;
                                     }),
                      running.end());
    }
    scroller->ScrollOnce(offsets.x, offsets.y);
}

} // namespace Velmora
