// The picture casts' shared drawing steps.
#include "CastDrawing.h"

#include "TransitionFramework/MdStage.h"
#include "TransitionFramework/MdTween.h"
#include "TransitionFramework/PictureConversion.h"
#include "TransitionFramework/TransitionPlugin.h"

#include "FormatShifter/LImageGeneratorWrapper.h"
#include "TBaseU/TAlphaBlend.h"
#include "TBaseU/TBrushSolid.h"
#include "TBaseU/TRegion.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "TBaseU/TIplImage.h"
#include "TBaseU/TRect.h"
#include "TBaseU/TResource.h"
#include "os/File.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace Velmora {

namespace {

// Fits, turns, scales and blends pictures for a stage laid out as 640 x 480 and shown at output
// size. In the stepwise path TurnPicture warps the source and rewrites the destination in stage
// coordinates, ShownSourceRect picks the part to show, and PlaceScaled converts the destination to
// output pixels before ScaleCache::Place or PlacePicture scales and blends. PlaceFitted and
// PlaceTurnedFitted fold the fit and the placing into one resampling instead. The fits take their
// size from FitSize, so their borders agree. Only ScaleCache keeps anything between draws, and it
// relies on its owner to invalidate it.
constexpr int kStageWidth = 640;
constexpr int kStageHeight = 480;

// Keeps the plug-in's resource module current for its lifetime.
class ResourceScope {
public:
    // The push and the pop are tied to construction and destruction, so each early return of
    // ReadPluginPicture restores the previous module. Copying is deleted because a copy would pop
    // a second time.
    ResourceScope() { TResource::PushResource(GetResourceSource()); }
    ~ResourceScope() { TResource::PopResource(); }
    ResourceScope(const ResourceScope&) = delete;
    ResourceScope& operator=(const ResourceScope&) = delete;
};

} // namespace

void TurnByOrientation(TImage* picture, int code) {
    switch (code) {
    case 1:
        TEffectImage::RotateLeft90(picture);
        break;
    case 2:
        TEffectImage::RotateRight180(picture);
        break;
    case 3:
        TEffectImage::RotateRight90(picture);
        break;
    default:
        break;
    }
}

void ConvertToRgb32(TImage* picture) {
    if (picture == nullptr || !picture->IsValid()) {
        return;
    }
    const TPixelFormat format = picture->GetPixelFormat();
    // A picture already at 32 bits keeps the alphas it has; they are not forced to 255.
    if (format == TPixelFormatARGB32) {
        return;
    }
    // The converters below start from 16 or 24 bits, so small depths go through 24 bits first.
    // That changes the picture's format, which is why the switch asks for it again rather than
    // using `format`.
    if (picture->GetBitCount() <= 8) {
        TEffectImage::ConvertDepth(picture, 24);
    }
    switch (picture->GetPixelFormat()) {
    case TPixelFormatRGB555:
        ConvertRgb555ToRgb32(picture);
        break;
    case TPixelFormatRGB565:
        ConvertRgb565ToRgb32(picture);
        break;
    case TPixelFormatRGB24:
        ConvertRgb24ToRgb32(picture);
        break;
    // A format not listed stays unconverted and no result reports it.
    default:
        break;
    }
}

namespace {

// The size of `picture` fitted to the stage and the stage stretched to width x height; false when
// nothing of it remains.
bool FitSize(const TImage& picture, int width, int height, int& fitWidth, int& fitHeight) {
    if (!picture.IsValid() || width <= 0 || height <= 0) {
        return false;
    }
    // The fit is worked out against 640 x 480 even for another box: a 1600 x 900 picture fits as
    // 640 x 360.
    TRect::GetFitRect(picture.GetWidth(), picture.GetHeight(), kStageWidth, kStageHeight, &fitWidth,
                      &fitHeight);
    if (width != kStageWidth || height != kStageHeight) {
        // Each axis is stretched on its own, so the aspect follows the box. Half the divisor is
        // added to round to nearest, and the product is 64-bit because it could overflow an int. A
        // 640 x 360 fit in a box of 1366 x 768 gives 1366 wide and (360 * 768 + 240) / 480 = 576
        // high.
        fitWidth = static_cast<int>((static_cast<int64_t>(fitWidth) * width + kStageWidth / 2) / kStageWidth);
        fitHeight =
            static_cast<int>((static_cast<int64_t>(fitHeight) * height + kStageHeight / 2) / kStageHeight);
        // Keeps the fit inside the box, so the borders computed from the difference cannot be
        // negative.
        fitWidth = std::min(fitWidth, width);
        fitHeight = std::min(fitHeight, height);
    }
    // A very thin picture can round away: a fit 1 high in a box 200 high gives (200 + 240) / 480 =
    // 0.
    return fitWidth > 0 && fitHeight > 0;
}

} // namespace

bool FitInto(const TImage& picture, int width, int height, TImage& fitted) {
    int fitWidth = 0;
    int fitHeight = 0;
    if (!FitSize(picture, width, height, fitWidth, fitHeight)) {
        return false;
    }
    // The conversion and the resize both work in place, so they are done on a copy of the const
    // picture.
    TImage scaled(picture);
    ConvertToRgb32(&scaled);
    if (!TEffectImage::Resize(&scaled, fitWidth, fitHeight)) {
        return false;
    }
    TImage box;
    if (!box.Create(width, height, TPixelFormatARGB32)) {
        return false;
    }
    // Zero bytes give the black of the borders; their alpha is also zero until the loop below.
    std::memset(box.GetBits(), 0, box.GetSize());
    // Centring divides by two and drops the half, so with an odd remainder the right or bottom
    // border is one pixel larger: 119 spare rows become 59 above and 60 below.
    TAlphaBlend::BlockCopy(&box, (width - fitWidth) / 2, (height - fitHeight) / 2, fitWidth, fitHeight,
                           &scaled, 0, 0);
    // Alpha is the fourth byte of a pixel. The borders hold 0 there and the copied pixels bring
    // their own values, so the whole box is set, not just the borders.
    for (int y = 0; y < height; ++y) {
        uint8_t* row = box.GetLine(y);
        for (int x = 0; x < width; ++x) {
            row[4 * x + 3] = 255;
        }
    }
    // Handed over only once everything has succeeded, which is what leaves `fitted` untouched on
    // failure.
    fitted.TakePicture(box);
    return true;
}

bool FitColoursInto(const TImage& picture, int width, int height, TImage& fitted, TImage& work) {
    const TPixelFormat format = picture.GetPixelFormat();
    int fitWidth = 0;
    int fitHeight = 0;
    if ((format != TPixelFormatRGB24 && format != TPixelFormatARGB32) ||
        !FitSize(picture, width, height, fitWidth, fitHeight)) {
        return false;
    }
    // Every channel is scaled on its own: the colours are those of the 32-bit scaling.
    const bool whole = fitWidth == width && fitHeight == height;
    // When the fit fills the box there are no borders, so the picture is scaled straight into
    // `fitted` and `work` is not touched.
    TImage& scaled = whole ? fitted : work;
    // Creates the image only when its size or format differs. A kept image still holds the last
    // call's pixels, so every pixel has to be written again below.
    const auto makeKept = [](TImage& image, int w, int h) {
        return (image.IsValid() && image.GetWidth() == w && image.GetHeight() == h &&
                image.GetPixelFormat() == TPixelFormatRGB24) ||
               image.Create(w, h, TPixelFormatRGB24);
    };
    if (!whole && !makeKept(fitted, width, height)) {
        return false;
    }
    if (!makeKept(scaled, fitWidth, fitHeight) || !TEffectImage::Resize(&scaled, &picture)) {
        // By now `fitted` may have been remade or may hold an earlier picture; emptying it keeps
        // those pixels from being drawn as the new result.
        fitted.Destroy();
        return false;
    }
    if (whole) {
        return true;
    }
    const int left = (width - fitWidth) / 2;
    const int top = (height - fitHeight) / 2;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // Only the borders are cleared, as the copy at the end overwrites the middle. For a 640 x 360
    // fit in 640 x 480, rows 0 to 59 and 420 to 479 are cleared whole, and in the rows between
    // both side clears have length 0.
    for (int y = 0; y < height; ++y) {
        uint8_t* row = fitted.GetLine(y);
        if (y < top || y >= top + fitHeight) {
            std::memset(row, 0, rowBytes);
            continue;
        }
        std::memset(row, 0, static_cast<size_t>(left) * 3);
        std::memset(row + static_cast<size_t>(left + fitWidth) * 3, 0,
                    static_cast<size_t>(width - left - fitWidth) * 3);
    }
    return TAlphaBlend::BlockCopy(&fitted, left, top, fitWidth, fitHeight, &scaled, 0, 0);
}

bool PlaceFitted(MdStage& stage, const MdRect& destination, const TImage& picture, int alpha) {
    const int width = destination.GetWidth();
    const int height = destination.GetHeight();
    int fitWidth = 0;
    int fitHeight = 0;
    TImage scaled;
    if (!FitSize(picture, width, height, fitWidth, fitHeight) ||
        !scaled.Create(fitWidth, fitHeight, TPixelFormatARGB32) ||
        !TEffectImage::Resize(&scaled, &picture)) {
        return false;
    }
    // Opaque pixels: the scaled picture and the black bands beside it, at the sprite's alpha.
    for (int y = 0; y < fitHeight; ++y) {
        // Resizing a 32-bit picture carries its alphas along. They are replaced by 255 so that the
        // blend below depends on the constant alpha alone, as it would for FitInto's picture.
        uint8_t* row = scaled.GetLine(y);
        for (int x = 0; x < fitWidth; ++x) {
            row[4 * x + 3] = 255;
        }
    }
    const int left = destination.left + (width - fitWidth) / 2;
    const int top = destination.top + (height - fitHeight) / 2;
    TImage* output = stage.GetPicture();
    // Tested before the first fill, so a false result still means that nothing was drawn.
    if (output == nullptr || !output->IsValid()) {
        return false;
    }
    const int constant = std::clamp(alpha, 0, 255);
    // The alpha sits in the top byte and the colour bytes are 0, so alpha 128 gives 0x80000000.
    const TBrushSolid black(static_cast<uint32_t>(constant) << 24);
    // The top and bottom bands take the full width and the side bands only the height of the fit,
    // so no two overlap. An overlap would be blended twice and show darker at a partial alpha.
    const MdRect bands[4] = {{destination.left, destination.top, destination.right, top},
                             {destination.left, top + fitHeight, destination.right, destination.bottom},
                             {destination.left, top, left, top + fitHeight},
                             {left + fitWidth, top, destination.right, top + fitHeight}};
    for (const MdRect& band : bands) {
        // Bands without area are skipped; a fit that touches both sides of the box has no side
        // bands.
        if (band.GetWidth() > 0 && band.GetHeight() > 0) {
            black.FillRegion(output, TRegion(band.left, band.top, band.right, band.bottom), 1);
        }
    }
    TAlphaBlend::BltAlpha(output, left, top, fitWidth, fitHeight, &scaled, 0, 0, constant);
    return true;
}

bool PlaceTurnedFitted(MdStage& stage, const MdRect& rect, double degrees, const TImage& picture, int alpha,
                       const MdRect* clip) {
    const TPixelFormat format = picture.GetPixelFormat();
    int fitWidth = 0;
    int fitHeight = 0;
    // A 32-bit picture of the stage's size keeps its alphas in FitToStage: not for this.
    const bool opaqueFit = format == TPixelFormatRGB24 ||
                           (format == TPixelFormatARGB32 &&
                            (picture.GetWidth() != kStageWidth || picture.GetHeight() != kStageHeight));
    TImage* output = stage.GetPicture();
    // Without a clip the part is the whole stage, so the same formulas serve both cases.
    const MdRect part = clip != nullptr ? *clip : MdRect{0, 0, kStageWidth, kStageHeight};
    if (!opaqueFit || rect.GetWidth() <= 0 || rect.GetHeight() <= 0 || part.GetWidth() <= 0 ||
        part.GetHeight() <= 0 || (clip != nullptr && degrees != 0.0) || output == nullptr || !output->IsValid() ||
        !FitSize(picture, kStageWidth, kStageHeight, fitWidth, fitHeight)) {
        return false;
    }
    // The part of the stage-sized picture stretched to the box, turned about the box's centre as
    // RotatePoints turns a point, then scaled to the output: one affine map of the picture's pixels.
    // Unturned, the box is the output rectangle PlaceScaled scales `rect` to, and nothing beyond it is
    // drawn.
    MdRect box = rect;
    double scaleX = stage.GetScaleX();
    double scaleY = stage.GetScaleY();
    TAffineClip shown;
    if (degrees == 0.0) {
        // The rectangle is scaled to output pixels first, with the same rounding PlaceScaled gets.
        // The scale is then already in the box, so both factors become 1 and are not applied
        // twice.
        stage.ScaleRect(box);
        scaleX = 1.0;
        scaleY = 1.0;
        shown = {box.left, box.top, box.right, box.bottom};
        if (box.GetWidth() <= 0 || box.GetHeight() <= 0) {
            // An empty box counts as done: there is nothing to draw, and false would send the
            // caller to another path for nothing.
            return true;
        }
    }
    const int left = (kStageWidth - fitWidth) / 2;
    const int top = (kStageHeight - fitHeight) / 2;
    // Box pixels for each stage pixel of the part; a clip half the stage wide doubles boxX.
    const double boxX = static_cast<double>(box.GetWidth()) / part.GetWidth();
    const double boxY = static_cast<double>(box.GetHeight()) / part.GetHeight();
    // Box pixels covered by one column of the source. A 1280 x 720 picture fits as 640 x 360, so
    // in a box 320 wide boxX is 0.5 and the step is 0.5 * 640 / 1280 = 0.25.
    const double columnStep = boxX * fitWidth / picture.GetWidth();
    const double rowStep = boxY * fitHeight / picture.GetHeight();
    const double radians = degrees * std::numbers::pi / 180.0;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    // The centre is a whole pixel, computed as TurnPicture computes it. A fractional centre here
    // would shift the picture against one drawn through TurnPicture.
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    // The fitted picture's top left corner relative to the centre. The borders move it inwards and
    // a clip's offset moves it back, possibly outside the box.
    const double dx = box.left + (left - part.left) * boxX - cx;
    const double dy = box.top + (top - part.top) * boxY - cy;
    TAffinePlacement placement;
    // With y growing downwards, a point 10 to the right of the centre turned by 90 degrees lands
    // 10 above it, so positive angles turn counterclockwise. The stage scale is applied after the
    // rotation; applied before it, unequal scales would give a different shape.
    placement.x = (dx * cosine + dy * sine + cx) * scaleX;
    placement.y = (dy * cosine - dx * sine + cy) * scaleY;
    // The same rotation and scale applied to one step along a source row and to one step down a
    // column; as directions, they leave out the centre.
    placement.columnX = columnStep * cosine * scaleX;
    placement.columnY = -columnStep * sine * scaleY;
    placement.rowX = rowStep * sine * scaleX;
    placement.rowY = rowStep * cosine * scaleY;
    // The black bars of the fit, in the picture's pixels.
    const double perColumn = static_cast<double>(picture.GetWidth()) / fitWidth;
    // Source pixels for each stage pixel of the fit, the inverse of the fit's scaling. The 1280 x
    // 720 picture has 720 / 360 = 2, so its 60 stage rows of border above become a band of 120.
    const double perRow = static_cast<double>(picture.GetHeight()) / fitHeight;
    TAffineBands bands;
    bands.left = left * perColumn;
    // Taken from what remains beside the fit rather than from `left`, since an odd remainder makes
    // this border one pixel wider.
    bands.right = (kStageWidth - left - fitWidth) * perColumn;
    bands.top = top * perRow;
    bands.bottom = (kStageHeight - top - fitHeight) * perRow;
    // The limiting rectangle goes along only when unturned; a turned box is bounded by the
    // placement and the bands.
    return TIplImage::Place(&picture, output, placement, bands, alpha, degrees == 0.0 ? &shown : nullptr);
}

void FitToStage(TImage& picture, bool fit) {
    // A picture already of the stage's size returns here, so calling this before every draw scales
    // it only the first time.
    if (!fit || !picture.IsValid() ||
        (picture.GetWidth() == kStageWidth && picture.GetHeight() == kStageHeight)) {
        return;
    }
    TImage stage;
    // If the fit cannot be made, the picture stays at its own size.
    if (FitInto(picture, kStageWidth, kStageHeight, stage)) {
        picture.TakePicture(stage);
    }
}

double AngleAt(const MdTween& tween, double progress) {
    MdTweenValue<double> angle;
    if (!tween.GetValue("angle", angle)) {
        return 0.0;
    }
    // Linear and not limited to the two ends: from 10 to 50 at progress 0.25 gives 20, and a
    // progress above 1 goes past 50.
    return angle.from + (angle.to - angle.from) * progress;
}

bool TurnPicture(const TImage& source, double degrees, MdRect& destination, TImage& work, const MdStage* shownOn,
                 MdPoint& partAt) {
    // Cleared before the first return, so a caller can read it whatever the result.
    partAt = {0, 0};
    if (degrees == 0.0 || !source.IsValid()) {
        return false;
    }
    const int cx = (destination.left + destination.right) / 2;
    const int cy = (destination.top + destination.bottom) / 2;
    MdPoint corners[4];
    RotateRectCorners(cx, cy, degrees * std::numbers::pi / 180.0, destination, corners);
    // The bounding box of the four turned corners; it can reach outside the stage, so minX and
    // minY may be negative.
    int minX = corners[0].x;
    int maxX = corners[0].x;
    int minY = corners[0].y;
    int maxY = corners[0].y;
    for (const MdPoint& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    const int width = maxX - minX;
    const int height = maxY - minY;
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Corners (left, top), (right, top), (right, bottom), (left, bottom) turned; the warp takes the
    // source's bottom-left, bottom-right, top-right, top-left with rows counted from the bottom.
    const MdPoint* order[4] = {&corners[3], &corners[2], &corners[1], &corners[0]};
    TPoint quad[4];
    for (int i = 0; i < 4; ++i) {
        // Makes the corner relative to the box and flips it to rows counted from the bottom. With
        // minX 100 and maxY 300, the corner (120, 250) becomes (20, 49).
        quad[i] = TPoint{order[i]->x - minX, maxY - 1 - order[i]->y};
    }
    // Only the part of the box on the stage is warped, with the pixels beside it that the box's scaling
    // to the output reads (its taps reach 1 / scale stage pixels); the rest stays clear, as nothing of
    // it is shown. Each warped pixel is the one a warp of the whole box gives: the shape is moved by
    // whole pixels.
    const double scale = shownOn != nullptr ? std::min(shownOn->GetScaleX(), shownOn->GetScaleY()) : 0.0;
    // The smaller scale is used for both axes, as it has the longer reach: 0.5 gives 2 + 4 = 6
    // stage pixels and 2.0 gives 2 + 1 = 3.
    const int margin = scale > 0.0 ? 2 + static_cast<int>(std::ceil(2.0 / scale)) : width + height;
    // These limits are relative to the box, not the stage. For a box from -200 to 300 with margin
    // 3, left is 197 and right is held at the box's width, 500.
    const int left = std::clamp(-minX - margin, 0, width);
    const int right = std::clamp(kStageWidth - minX + margin, 0, width);
    const int top = std::clamp(-minY - margin, 0, height);
    const int bottom = std::clamp(kStageHeight - minY + margin, 0, height);
    if (left == 0 && top == 0 && right == width && bottom == height) {
        if (!work.Create(width, height, TPixelFormatARGB32) || // made clear
            !TIplImage::Bilinear(&source, &work, quad, TIplImage::kBilinearSmooth)) {
            return false;
        }
    } else {
        // Nothing of the box shown: a clear pixel stands for it.
        const bool any = right > left && bottom > top;
        if (!work.Create(any ? right - left : 1, any ? bottom - top : 1, TPixelFormatARGB32)) {
            return false;
        }
        partAt = any ? MdPoint{left, top} : MdPoint{0, 0};
        // Rows counted from the bottom: the part's bottom row is the box's row `bottom - 1`.
        TPoint moved[4];
        for (int i = 0; i < 4; ++i) {
            // Cutting rows off the bottom lowers every bottom-up row number by as many: in a box
            // 400 high with `bottom` at 300, 100 is taken from each y. The columns move by `left`.
            moved[i] = TPoint{quad[i].x - left, quad[i].y - (height - bottom)};
        }
        if (any && !TIplImage::Bilinear(&source, &work, moved, TIplImage::kBilinearSmooth)) {
            return false;
        }
    }
    // Written only after the warp succeeded. It is the whole box even when `work` holds just a
    // part of it, and `partAt` ties the two together.
    destination = {minX, minY, maxX, maxY};
    return true;
}

namespace {

// A 32-bit picture whose every alpha is 255 becomes the same colours at 24 bits: placed at any
// constant alpha it gives the same bytes, and its rows are copied or mixed without alphas to work out.
void KeepOpaqueAs24Bit(TImage& picture) {
    if (picture.GetPixelFormat() != TPixelFormatARGB32) {
        return;
    }
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = picture.GetLine(y);
        for (int x = 0; x < width; ++x) {
            // One pixel that is not opaque is enough to keep the picture at 32 bits.
            if (row[4 * x + 3] != 255) {
                return;
            }
        }
    }
    TImage colours;
    // Blending onto a new 24-bit picture at full alpha does the format change. If it fails the
    // 32-bit picture stays in use and draws the same.
    if (colours.Create(width, height, TPixelFormatRGB24) &&
        TAlphaBlend::BltAlpha(&colours, 0, 0, width, height, &picture, 0, 0, 255)) {
        picture = std::move(colours);
    }
}

} // namespace

void PlacePicture(MdStage& stage, const MdRect& destination, const TImage& picture, const MdRect& sourceRect,
                  int alpha) {
    // A cache that lives for this call only; with `reusable` false nothing is kept in it.
    ScaleCache once;
    once.Place(stage, destination, picture, sourceRect, alpha, false);
}

// Tries four ways in turn: a partial picture at its own size, a whole block at its own size, a
// scaling of just the visible part, and a scaling of everything that may be kept. Only the last
// can fill the cache, and only the last two write to m_work.
void ScaleCache::Place(MdStage& stage, const MdRect& destination, const TImage& picture,
                       const MdRect& sourceRect, int alpha, bool reusable, const MdPoint* partAt) {
    const int width = destination.GetWidth();
    const int height = destination.GetHeight();
    const MdPoint outputSize = stage.GetPictureSize();
    if (outputSize.x <= 0 || !picture.IsValid() || width <= 0 || height <= 0) {
        return;
    }
    const int constant = std::clamp(alpha, 0, 255);
    // A 24-bit block placed whole at full alpha is copied over what lies under it: one over the whole
    // picture leaves nothing of the render's clear to see.
    const auto outputFor = [&](const TImage& placed, const MdRect& block) {
        // Each condition guards the promise to overwrite the destination: a lower alpha mixes with
        // what lies beneath, a 32-bit picture may be transparent, and a block reaching past its
        // picture leaves pixels unwritten.
        const bool copied = constant == 255 && placed.GetPixelFormat() == TPixelFormatRGB24 && block.left >= 0 &&
                            block.top >= 0 && block.right <= placed.GetWidth() &&
                            block.bottom <= placed.GetHeight();
        return copied ? stage.GetPictureToCover(destination) : stage.GetPicture();
    };
    // When the warp covered the whole box the sizes agree, and the picture is treated like any
    // other.
    const bool part = partAt != nullptr &&
                      (picture.GetWidth() != sourceRect.GetWidth() || picture.GetHeight() != sourceRect.GetHeight());
    if (part && sourceRect.GetWidth() == width && sourceRect.GetHeight() == height) {
        // The part of a clear picture, placed where it lies in it.
        TAlphaBlend::BltAlpha(stage.GetPicture(), destination.left + partAt->x, destination.top + partAt->y,
                              picture.GetWidth(), picture.GetHeight(), &picture, 0, 0, constant);
        return;
    }
    // No scaling is needed, so the cache is neither used nor disturbed and can still serve a later
    // draw.
    if (!part && sourceRect.GetWidth() == width && sourceRect.GetHeight() == height) {
        TAlphaBlend::BltAlpha(outputFor(picture, sourceRect), destination.left, destination.top, width, height,
                              &picture,
                              sourceRect.left, sourceRect.top, constant);
        return;
    }
    if (sourceRect.GetWidth() <= 0 || sourceRect.GetHeight() <= 0) {
        return;
    }
    // The position and the alpha are not compared, so a picture that only moves or fades reuses
    // its copy. The picture itself is not compared either, which is why Invalidate matters.
    const bool kept = reusable && m_valid && m_source == sourceRect && m_width == width && m_height == height;
    const MdRect shown{std::max(destination.left, 0), std::max(destination.top, 0),
                       std::min(destination.right, outputSize.x), std::min(destination.bottom, outputSize.y)};
    if (shown.GetWidth() <= 0 || shown.GetHeight() <= 0) {
        return;
    }
    const bool whole = sourceRect.GetWidth() == picture.GetWidth() && sourceRect.GetHeight() == picture.GetHeight();
    // A reusable scaling is never cropped, since the crop depends on the position and would not
    // serve a later draw elsewhere.
    if (part || (!kept && !reusable && whole && (shown.GetWidth() < width || shown.GetHeight() < height))) {
        // A picture scaled for this draw alone that reaches past the output: only the part shown is
        // scaled, the same pixels as the part of the whole.
        m_valid = false;
        const TImagePart scaled = part ? TImagePart{&picture, partAt->x, partAt->y, sourceRect.GetWidth(),
                                                    sourceRect.GetHeight()}
                                       : TImagePart{&picture, 0, 0, picture.GetWidth(), picture.GetHeight()};
        // The last two arguments say where the visible part begins in the scaled picture: a
        // destination starting at -200 is shown from 0, so scaling starts at column 200.
        if (!m_work.Create(shown.GetWidth(), shown.GetHeight(), picture.GetPixelFormat()) ||
            !TEffectImage::ResizePart(&m_work, scaled, width, height, shown.left - destination.left,
                                      shown.top - destination.top)) {
            return;
        }
        TAlphaBlend::BltAlpha(outputFor(m_work, MdRect{0, 0, shown.GetWidth(), shown.GetHeight()}), shown.left,
                              shown.top, shown.GetWidth(), shown.GetHeight(), &m_work, 0, 0, constant);
        return;
    }
    if (!kept) {
        // Cleared before m_work is overwritten, so a failure below cannot leave a half-made copy
        // marked as usable.
        m_valid = false;
        if (whole) {
            if (!m_work.Create(width, height, picture.GetPixelFormat()) ||
                !TEffectImage::Resize(&m_work, &picture)) {
                return;
            }
        } else {
            // The part is copied out before scaling, so the resampling at its edges cannot mix in
            // pixels from outside `sourceRect`.
            if (!m_work.Create(sourceRect.GetWidth(), sourceRect.GetHeight(), picture.GetPixelFormat())) {
                return;
            }
            TAlphaBlend::BlockCopy(&m_work, 0, 0, sourceRect.GetWidth(), sourceRect.GetHeight(), &picture,
                                   sourceRect.left, sourceRect.top);
            if (!TEffectImage::Resize(&m_work, width, height)) {
                return;
            }
        }
        // The key is stored only after a successful scaling, to match what m_work now holds.
        m_source = sourceRect;
        m_width = width;
        m_height = height;
        m_valid = reusable;
        // The check reads every pixel until it finds one that is not opaque, so it is made only
        // for a copy that later draws can use.
        if (reusable) {
            KeepOpaqueAs24Bit(m_work);
        }
    }
    TAlphaBlend::BltAlpha(outputFor(m_work, MdRect{0, 0, width, height}), destination.left, destination.top, width,
                          height, &m_work, 0, 0, constant);
}

MdRect SourceRectAt(const TImage& picture, const MdTween& tween, double progress) {
    MdTweenValue<MdRect> clip;
    if (tween.GetValue("clip_rect", clip)) {
        return clip.Interpolate(progress);
    }
    return {0, 0, picture.GetWidth(), picture.GetHeight()};
}

MdRect ShownSourceRect(const TImage& shown, bool turned, const MdRect& box, const MdTween& tween, double progress) {
    // `shown` may hold just the visible part of the box, so its own size would give the wrong
    // scale here.
    if (turned && !tween.HasValue("clip_rect")) {
        return {0, 0, box.GetWidth(), box.GetHeight()};
    }
    return SourceRectAt(shown, tween, progress);
}

void PlaceScaled(MdStage& stage, MdRect destination, const TImage& picture, const MdRect& sourceRect,
                 int alpha, ScaleCache* cache, bool reusable, const MdPoint* partAt) {
    // `destination` is a copy, so the caller's rectangle stays in stage coordinates. `reusable`
    // and `partAt` take effect only with a cache.
    stage.ScaleRect(destination);
    if (cache != nullptr) {
        cache->Place(stage, destination, picture, sourceRect, alpha, reusable, partAt);
    } else {
        PlacePicture(stage, destination, picture, sourceRect, alpha);
    }
}

std::unique_ptr<TImage> ReadPluginPicture(const char16_t* path, bool noHandleMode) {
    if (path == nullptr) {
        return nullptr;
    }
    std::unique_ptr<TImage> picture;
    // Passed to Open to say where `path` leads: 2 for a resource, 1 for a file found on disk.
    int kind = 2;
    Os::FileInfo info;
    if (Os::GetFileInfo(path, info) == 0) {
        picture.reset(LImageGeneratorWrapper::CreateInstance(path));
        kind = 1;
    } else {
        picture = std::make_unique<TImagePNG>();
    }
    if (!picture) {
        return nullptr;
    }
    if (noHandleMode) {
        picture->SetNoHandleMode(1);
    }
    // Made before Open and held until the function returns, so decoding in GetImage still runs
    // under the plug-in's module.
    ResourceScope resources;
    if (picture->Open(path, kind, -1, 0) < 0) {
        return nullptr;
    }
    // The validity test follows this call, so a picture that opens but yields no image is also
    // reported as null.
    picture->GetImage(0);
    if (!picture->IsValid()) {
        return nullptr;
    }
    return picture;
}

} // namespace Velmora
