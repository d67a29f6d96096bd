// shStrong: ShakeHard, 24 shots of the media items in rectangles given frame by frame (full-stage cuts,
// bands and columns sliding in, drifting, jolting and flying out, two diagonals, a burst out of the
// stage centre). NTSC holds each key row over its frames; PAL resamples the rows to its frame times.
#include "ShakePlugin.h"

#include <iterator>
#include <vector>

namespace Velmora {

// A shot's key row: NTSC frames first to last (both included), the picture's rectangle on the stage
// and its opacity in percent.
struct ShakeKeyRow {
    int first;
    int last;
    int left;
    int top;
    int right;
    int bottom;
    int opacity;
};

struct ShakeShot {
    const ShakeKeyRow* rows;
    size_t count;
    MdRect frame;
};

namespace {
#include "ShakeHardRows.inc"
} // namespace

class ShakeHard : public ShakeEffect<ShakeHard> {
public:
    using ShakeEffect::ShakeEffect;

    void BuildScene() override {
        if (!BuildCommonScene()) {
            return;
        }
        for (size_t k = 0; k < std::size(kShots); ++k) {
            AddShot(static_cast<int>(k), kShots[k].rows, kShots[k].count, kShots[k].frame);
        }
    }

    // One shot sprite of picture sprite k: a tween per row (NTSC) or per PAL frame, with "clip_rect"
    // when the frame rectangle is not the whole 640 x 480 picture.
    void AddShot(int k, const ShakeKeyRow* rows, size_t count, const MdRect& frame) {
        MdStage& stage = GetStage();
        auto sprite = std::make_unique<MdSprite>(&stage, PictureCastName(k));
        const bool clip = frame.GetWidth() != 640 || frame.GetHeight() != 480;
        auto add = [&](int first, int last, const MdRect& rect, int alpha) {
            auto tween = std::make_unique<MdTween>(first, last);
            tween->SetValue("rect", rect);
            tween->SetValue("alpha", alpha);
            if (clip) {
                tween->SetValue("clip_rect", frame);
            }
            sprite->AddTween(std::move(tween));
        };
        auto rectOf = [](const ShakeKeyRow& row) { return MdRect{row.left, row.top, row.right, row.bottom}; };
        if (!IsPal()) {
            for (size_t i = 0; i < count; ++i) {
                add(rows[i].first, rows[i].last, rectOf(rows[i]), rows[i].opacity * 255 / 100);
            }
        } else if (count > 0) {
            AddPalTweens(rows, count, [&](int p, const MdRect& rect, int alpha) { add(p, p, rect, alpha); });
        }
        stage.AddSprite(std::move(sprite));
    }

private:
    // The rows on a fine time axis where NTSC frame f begins at 5 f - 4, interpolated linearly between
    // the first frames of neighbouring rows, and sampled at every PAL frame p (fine time 6 p - 5).
    template <class Add> static void AddPalTweens(const ShakeKeyRow* rows, size_t count, Add add) {
        struct Help {
            int start;
            int end;
            const ShakeKeyRow* from;
            const ShakeKeyRow* to;
        };
        std::vector<Help> help;
        for (size_t i = 0; i + 1 < count; ++i) {
            help.push_back({5 * rows[i].first - 4, 5 * rows[i + 1].first - 4, &rows[i], &rows[i + 1]});
        }
        const ShakeKeyRow& last = rows[count - 1];
        help.push_back({5 * last.first - 4, 5 * last.last, &last, &last});
        const int firstPal = (rows[0].first - 1) * 5 / 6 + 1;
        const int lastPal = (last.last - 1) * 5 / 6 + 1;
        for (int p = firstPal; p <= lastPal; ++p) {
            const int u = 6 * p - 5;
            for (const Help& h : help) {
                if (h.start <= u && u <= h.end) {
                    const double t = h.end == h.start ? 0.0 : double(u - h.start) / double(h.end - h.start);
                    auto edge = [t](int from, int to) { return from + static_cast<int>((to - from) * t); };
                    const int alphaFrom = h.from->opacity * 255 / 100;
                    const int alphaTo = h.to->opacity * 255 / 100;
                    add(p,
                        MdRect{edge(h.from->left, h.to->left), edge(h.from->top, h.to->top),
                               edge(h.from->right, h.to->right), edge(h.from->bottom, h.to->bottom)},
                        static_cast<int>(alphaFrom + (alphaTo - alphaFrom) * t));
                    break;
                }
            }
        }
    }
};

namespace {
const ShakeLibrary<ShakeHard>
    g_library("ShakeHard", {0x2D6B30DD, 0x0F57, 0x4F2A, {0xA7, 0xB0, 0xF9, 0x16, 0x68, 0x35, 0x97, 0xB5}},
              u"shStrongRes");
} // namespace

} // namespace Velmora
