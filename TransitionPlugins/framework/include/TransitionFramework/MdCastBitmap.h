// MdCastBitmap, MdCastMultiBitmap and MdCastShape: a picture, a numbered flip-book of pictures and a
// filled rectangle.
#pragma once

#include "TransitionFramework/MdCast.h"
#include "TransitionFramework/MdImageFilter.h"

#include "TBaseU/TImage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora {

class ScaleCache;

// One picture, read from a file beside the plug-in or from the plug-in's PNG resource of that file
// name, or handed over; always held as 32 bits. Tween keys: "angle" (double, degrees) and "clip_rect"
// (MdRect in the picture's pixels).
class MdCastBitmap : public MdCast {
public:
    static constexpr int kType = 2;

    explicit MdCastBitmap(std::string name);
    ~MdCastBitmap() override;

    // Drops the held picture, then reads `path` (may be null): the file when it exists, else the PNG
    // resource named by the path's file name in upper case. No picture when neither can be read.
    void Load(const char16_t* path);
    // Holds a copy of `picture`, widened to 32 bits.
    void SetImage(const TImage& picture);
    // Fitted into 640 x 480 (black borders) at the first draw.
    void SetFitToStage(bool fit) { m_fitToStage = fit; }
    // For a cast given a new picture for nearly every frame (a background movie): with fit to the stage,
    // a picture drawn unturned and whole without filters is fitted straight into the box it is drawn
    // in (one scaling) and the held picture stays as it was given.
    void SetFitEachDraw(bool each) { m_fitEachDraw = each; }
    // now: runs the filter once on the held picture (dropped without a valid one); otherwise it runs on
    // a fresh copy at every draw.
    void AddFilter(MdImageFilter filter, bool now);
    // The held picture, null when none.
    const TImage* GetImage() const { return m_picture.get(); }

    int GetType() const override { return kType; }
    void Draw(MdStage& stage, MdSprite& sprite, MdTween& tween, double progress) override;
    MdPoint GetSize() const override;

private:
    // With fit to the stage, a picture that is not 640 x 480 drawn unturned and whole, without filters:
    // fitted straight into the output box; false when it is not drawn that way.
    bool DrawFittedOnce(MdStage& stage, MdSprite& sprite, MdTween& tween, double progress);

    std::unique_ptr<TImage> m_picture;
    bool m_fitToStage = false;
    bool m_fitEachDraw = false;
    MdImageFilterList m_filters;
    std::unique_ptr<ScaleCache> m_scaled; // the held picture scaled to the last size drawn
};

// A numbered series of pictures played as a flip-book from the first frame of the sprite's tween: each
// stays `framesPerPicture` frames, then the series starts again. Every draw reads its file anew.
class MdCastMultiBitmap : public MdCast {
public:
    static constexpr int kType = 3;

    explicit MdCastMultiBitmap(std::string name);
    ~MdCastMultiBitmap() override;

    // `pattern` holds one integer conversion ("%03d"); the fourth argument is not used.
    void SetSequence(const std::u16string& pattern, int first, int last, int unused, double framesPerPicture);
    // The file name of picture `number`.
    std::u16string GetFileName(int number) const;
    // The number shown `framesIntoTween` frames after the tween's first frame. A series whose last
    // number lies below its first counts as one picture.
    int GetPictureNumber(int framesIntoTween) const;

    int GetType() const override { return kType; }
    void Draw(MdStage& stage, MdSprite& sprite, MdTween& tween, double progress) override;
    MdPoint GetSize() const override;

private:
    std::u16string m_pattern;
    int m_first = 0;
    int m_last = 0;
    double m_framesPerPicture = 1.0;
};

// The sprite's rectangle filled with one colour (COLORREF; the top byte is not used) at the sprite's
// alpha.
class MdCastShape : public MdCast {
public:
    static constexpr int kType = 5;

    MdCastShape(std::string name, uint32_t color) : MdCast(std::move(name)), m_color(color) {}
    ~MdCastShape() override;

    void SetColor(uint32_t color) { m_color = color; }
    uint32_t GetColor() const { return m_color; }

    int GetType() const override { return kType; }
    void Draw(MdStage& stage, MdSprite& sprite, MdTween& tween, double progress) override;
    MdPoint GetSize() const override { return {}; }

private:
    uint32_t m_color;
};

} // namespace Velmora
