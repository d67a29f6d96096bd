// MdStage: the scene of an effect (named casts, sprites in draw order) and its rendering at any size.
#pragma once

#include "TransitionFramework/MdCast.h"
#include "TransitionFramework/MdGeometry.h"
#include "TransitionFramework/MdSprite.h"
#include "TBaseU/TImage.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

// Lives inside its effect object and is used by the one thread that renders it. It owns its sprites,
// its casts and its 24-bit output picture. Timing is by frame number only; the frame rate it keeps is
// for the casts (movies) and scripts. Scenes are laid out in stage coordinates (the effects use
// 640 x 480) and scaled to the output size when drawn.
class MdStage {
public:
    using CastMap = std::map<std::string, std::unique_ptr<MdCast>>;

    MdStage() = default;
    MdStage(const MdStage&) = delete;
    MdStage& operator=(const MdStage&) = delete;
    // Deletes the sprites (with their tweens), then the casts, then the picture.
    virtual ~MdStage();

    void SetSize(int width, int height);
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    // Appends to the draw list and takes ownership; returns the 0-based index.
    int AddSprite(std::unique_ptr<MdSprite> sprite);
    int GetSpriteCount() const { return static_cast<int>(m_sprites.size()); }
    MdSprite& GetSprite(int index) const { return *m_sprites[static_cast<size_t>(index)]; }

    // Registers the cast under its name and takes ownership; a null cast is ignored; an earlier cast of
    // the same name is deleted and replaced.
    void AddCast(std::unique_ptr<MdCast> cast);
    // The cast registered under `name`; null when none, and always for the empty name.
    MdCast* FindCast(const std::string& name) const;
    CastMap& GetCastMap() { return m_casts; }
    void ClearCasts() { m_casts.clear(); }
    void RemoveCast(const std::string& name) { m_casts.erase(name); }

    // Renders frame `frame` at width x height (0 for the stage's own size): makes the picture anew when
    // it is not of that size, sets the scales, clears it to black and lets every sprite draw itself in
    // the order added. A picture that cannot be made stays invalid and nothing is drawn.
    void Render(int frame, int width, int height);
    // The picture, cleared to black first when a render has begun and nothing covered it yet (the
    // clear is left until the picture is first asked for).
    TImage* GetPicture();
    // The size of the rendered picture (0 x 0 when there is none), without making a clear still owed.
    MdPoint GetPictureSize() const {
        return m_picture.IsValid() ? MdPoint{m_picture.GetWidth(), m_picture.GetHeight()} : MdPoint{0, 0};
    }
    // The picture for a draw that writes every pixel of it opaquely when `cover` (output pixels)
    // holds the whole picture: the render's clear is then not made. Otherwise as GetPicture.
    TImage* GetPictureToCover(const MdRect& cover);
    // Exchanges the rendered picture's pixels with `picture`'s (TImage::SwapPixels): every render
    // clears or covers the whole picture, so what the exchanged pixels held does not show.
    bool ExchangePicture(TImage& picture);

    int GetCurrentFrame() const { return m_currentFrame; }
    void SetRenderMode(int mode) { m_renderMode = mode; }
    int GetRenderMode() const { return m_renderMode; }
    bool IsRenderMode1() const { return m_renderMode == 1; }
    void SetFrameRate(int numerator, int denominator);
    int GetFrameRateNumerator() const { return m_frameRateNumerator; }
    int GetFrameRateDenominator() const { return m_frameRateDenominator; }
    // Output size / stage size of the last render, 1.0 before the first.
    double GetScaleX() const { return m_scaleX; }
    double GetScaleY() const { return m_scaleY; }

    // Stage coordinates to output pixels in place: x times the x scale, y times the y scale, each
    // rounded to nearest with ties to even. A null array or a count of 0 or less does nothing.
    void ScalePoints(MdPoint* points, int count) const;
    // The same for both corners of `rect`.
    void ScaleRect(MdRect& rect) const;
    // The same at the scales a render of `width` x `height` will have (0 the stage's own size), before
    // it has begun.
    void ScaleRectFor(MdRect& rect, int width, int height) const;

private:
    void ScalesFor(int width, int height, double& scaleX, double& scaleY) const;

    std::vector<std::unique_ptr<MdSprite>> m_sprites;
    TImage m_picture;
    bool m_clearPending = false; // the render's clear to black is not made yet
    int m_width = 0;
    int m_height = 0;
    int m_currentFrame = 0;
    int m_frameRateNumerator = 30000;
    int m_frameRateDenominator = 1001;
    int m_renderMode = 0;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    CastMap m_casts;
};

} // namespace Velmora
