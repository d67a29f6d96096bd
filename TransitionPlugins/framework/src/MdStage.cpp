// MdStage: scene registry, rendering and the scaling of stage coordinates to output pixels.
#include "TransitionFramework/MdStage.h"

#include <cmath>
#include <cstring>

namespace Velmora {

namespace {

// Holds the sprites and casts and renders a frame by sizing the picture, setting the scales and
// updating the sprites in the order they were added. Clearing is deferred: Render only marks it as
// owed, and the next GetPicture call carries it out, unless GetPictureToCover learns that the
// whole picture will be overwritten. The scaling functions use the scales left by the last usable
// render.
int ScaleCoordinate(int value, double scale) {
    // nearbyint rounds in the default mode: to nearest, ties to even.
    return static_cast<int>(std::nearbyint(value * scale));
}

} // namespace

MdCast::~MdCast() = default;

MdStage::~MdStage() {
    m_sprites.clear();
    m_casts.clear();
}

void MdStage::SetSize(int width, int height) {
    m_width = width;
    m_height = height;
}

int MdStage::AddSprite(std::unique_ptr<MdSprite> sprite) {
    m_sprites.push_back(std::move(sprite));
    return static_cast<int>(m_sprites.size()) - 1;
}

void MdStage::AddCast(std::unique_ptr<MdCast> cast) {
    if (!cast) {
        return;
    }
    // The name is copied out before the cast is moved. A cast of the same name is replaced and
    // destroyed, which ends pointers FindCast gave for it.
    std::string name = cast->GetName();
    m_casts[name] = std::move(cast);
}

MdCast* MdStage::FindCast(const std::string& name) const {
    if (name.empty()) {
        return nullptr;
    }
    auto found = m_casts.find(name);
    return found == m_casts.end() ? nullptr : found->second.get();
}

void MdStage::SetFrameRate(int numerator, int denominator) {
    m_frameRateNumerator = numerator;
    m_frameRateDenominator = denominator;
}

void MdStage::Render(int frame, int width, int height) {
    m_currentFrame = frame;
    if (width == 0) {
        width = m_width;
    }
    if (height == 0) {
        height = m_height;
    }
    // The picture is reused while size and format match, so its old pixels remain until the owed
    // clear.
    if (!m_picture.IsValid() || m_picture.GetWidth() != width || m_picture.GetHeight() != height ||
        m_picture.GetPixelFormat() != TPixelFormatRGB24) {
        m_picture.Create(width, height, TPixelFormatRGB24);
    }
    if (!m_picture.IsValid()) {
        return;
    }
    ScalesFor(width, height, m_scaleX, m_scaleY);
    // Must be set before the updates, so that the first sprite to fetch the picture gets it
    // cleared.
    m_clearPending = true;
    for (const auto& sprite : m_sprites) {
        sprite->Update(*this);
    }
}

TImage* MdStage::GetPicture() {
    if (m_clearPending) {
        m_clearPending = false;
        if (m_picture.IsValid()) {
            std::memset(m_picture.GetBits(), 0, m_picture.GetSize());
        }
    }
    return &m_picture;
}

bool MdStage::ExchangePicture(TImage& picture) {
    GetPicture(); // a clear still owed belongs to the picture handed out
    return m_picture.SwapPixels(picture);
}

TImage* MdStage::GetPictureToCover(const MdRect& cover) {
    // The cover is in output pixels: on a 640 by 480 picture, 0, 0, 640, 480 skips the clear, but
    // a left edge of 1 does not.
    if (m_clearPending && cover.left <= 0 && cover.top <= 0 && cover.right >= m_picture.GetWidth() &&
        cover.bottom >= m_picture.GetHeight()) {
        m_clearPending = false;
    }
    return GetPicture();
}

void MdStage::ScalePoints(MdPoint* points, int count) const {
    if (points == nullptr || count <= 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        points[i].x = ScaleCoordinate(points[i].x, m_scaleX);
        points[i].y = ScaleCoordinate(points[i].y, m_scaleY);
    }
}

void MdStage::ScaleRect(MdRect& rect) const {
    // Edges are scaled rather than the size, so rectangles sharing an edge still share it after
    // rounding: at scale 1.5, an edge at 3 becomes 4 for both.
    MdPoint corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScalePoints(corners, 2);
    rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void MdStage::ScalesFor(int width, int height, double& scaleX, double& scaleY) const {
    // A stage without a size has no scale; the scales of the last usable render stay.
    if (m_width > 0 && m_height > 0) {
        // Zero stands for the stage's own size and gives scale 1; a 720 wide stage rendered at
        // 1080 gives 1.5.
        scaleX = static_cast<double>(width == 0 ? m_width : width) / m_width;
        scaleY = static_cast<double>(height == 0 ? m_height : height) / m_height;
    }
}

void MdStage::ScaleRectFor(MdRect& rect, int width, int height) const {
    // Locals keep the render's scales untouched and supply them when the stage has no size.
    double scaleX = m_scaleX;
    double scaleY = m_scaleY;
    ScalesFor(width, height, scaleX, scaleY);
    rect = {ScaleCoordinate(rect.left, scaleX), ScaleCoordinate(rect.top, scaleY),
            ScaleCoordinate(rect.right, scaleX), ScaleCoordinate(rect.bottom, scaleY)};
}

} // namespace Velmora
