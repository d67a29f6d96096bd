// What the picture casts share: widening, fitting to the stage, turning by "angle", placing a picture
// on the stage, and reading a picture beside the plug-in or from its resources.
#pragma once

#include "TransitionFramework/MdGeometry.h"

#include "TBaseU/TImage.h"

#include <memory>


namespace Velmora {

class MdStage;
class MdTween;

// Turns a picture in place by an orientation code: 1 left by 90 degrees, 2 by 180, 3 right by 90; other
// codes leave it as it is.
void TurnByOrientation(TImage* picture, int code);
// 8-bit and smaller pictures become 24-bit first; 16- and 24-bit pictures become 32-bit with alpha 255.
void ConvertToRgb32(TImage* picture);
// With `fit`, a valid picture that is not 640 x 480 is replaced by a 640 x 480 32-bit picture that
// holds it at the largest size of its aspect, centred, with opaque black borders.
void FitToStage(TImage& picture, bool fit);
// `fitted` becomes what FitToStage makes of `picture`, stretched to `width` x `height`, in one scaling
// of `picture`. False (`fitted` unchanged) when that cannot be made.
bool FitInto(const TImage& picture, int width, int height, TImage& fitted);
// FitInto's colours without its alphas (all 255): `fitted` becomes a 24-bit picture of `width` x
// `height`, kept where it already has that size, of a 24- or 32-bit `picture`; `work` keeps the scaled
// picture between calls. Drawn at any constant alpha it gives the bytes FitInto's picture gives. False
// for another format (`fitted` unchanged) and where the scaling fails (`fitted` emptied).
bool FitColoursInto(const TImage& picture, int width, int height, TImage& fitted, TImage& work);
// Draws what FitInto makes of `picture` for `destination` (output pixels) at `alpha`, without making
// it: the picture scaled once to its fit, the black bands filled beside it. `picture` is 32-bit. False
// (nothing drawn) when it cannot be scaled.
bool PlaceFitted(MdStage& stage, const MdRect& destination, const TImage& picture, int alpha);
// Draws what FitToStage makes of `picture` (24-bit, or 32-bit and not already of the stage's size),
// stretched to `rect` (stage coordinates) and turned by `degrees` about its centre as TurnPicture turns
// it, straight into the output pixels at `alpha`: one resampling of `picture`, only where the turned box
// covers the output. With `clip` (unturned only) that part of the stage-sized picture is stretched to
// the output rectangle PlaceScaled gives `rect`, as PlaceScaled places it. False (nothing drawn) for
// another picture, or a clip with a turn.
bool PlaceTurnedFitted(MdStage& stage, const MdRect& rect, double degrees, const TImage& picture, int alpha,
                       const MdRect* clip = nullptr);
// The tween's "angle" at `progress`, 0 when absent.
double AngleAt(const MdTween& tween, double progress);
// Turns `source` by `degrees` onto the bounding box of the turned `destination` rectangle (stage
// coordinates): the warped picture goes into `work` and `destination` becomes the box. False (nothing
// changed) for an angle of 0 or a failed warp. With `shownOn`, only what that stage shows of the box
// is warped (with what its scaling to the output reads beside it): `work` is then that part of the
// otherwise clear box, lying at `partAt` in it; without it (a part of the box is to be shown: a clip
// rectangle) the whole box is warped and `partAt` is (0, 0).
bool TurnPicture(const TImage& source, double degrees, MdRect& destination, TImage& work, const MdStage* shownOn,
                 MdPoint& partAt);
// Blends the part `sourceRect` of `picture` onto `destination` (output pixels) of the stage picture,
// scaled when the sizes differ, by its per-pixel alpha times `alpha`.
void PlacePicture(MdStage& stage, const MdRect& destination, const TImage& picture, const MdRect& sourceRect,
                  int alpha);

// What a cast keeps of its last scaled picture: a still picture drawn at the same size frame after frame
// is scaled once. The owner invalidates it whenever its picture changes.
class ScaleCache {
public:
    void Invalidate() { m_valid = false; }
    // As PlacePicture; with `reusable` the scaled copy is kept and reused while the part and the size
    // stay the same.
    // With `partAt`, a picture smaller than `sourceRect` is the part at that place of a clear picture of
    // the rectangle's size (never kept).
    void Place(MdStage& stage, const MdRect& destination, const TImage& picture, const MdRect& sourceRect, int alpha,
               bool reusable, const MdPoint* partAt = nullptr);

private:
    TImage m_work;
    MdRect m_source;
    int m_width = 0;
    int m_height = 0;
    bool m_valid = false;
};
// The tween's "clip_rect" at `progress`, else the whole picture.
MdRect SourceRectAt(const TImage& picture, const MdTween& tween, double progress);
// What of `shown` is placed: for a picture TurnPicture made without a clip rectangle the whole turned
// `box` (of which it may be a part), else as SourceRectAt.
MdRect ShownSourceRect(const TImage& shown, bool turned, const MdRect& box, const MdTween& tween, double progress);
// Scales `destination` from stage coordinates to output pixels and places the picture there.
void PlaceScaled(MdStage& stage, MdRect destination, const TImage& picture, const MdRect& sourceRect, int alpha,
                 ScaleCache* cache = nullptr, bool reusable = false, const MdPoint* partAt = nullptr);
// The picture at `path`: the file when one exists there, else the plug-in's PNG resource of that file
// name; decoded under the plug-in's resource module. Null when neither can be read. With
// `noHandleMode` the object is switched to no-handle mode before it is opened.
std::unique_ptr<TImage> ReadPluginPicture(const char16_t* path, bool noHandleMode);

} // namespace Velmora
