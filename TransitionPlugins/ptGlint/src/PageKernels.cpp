// The page roll, page slide and page turn kernels and their blocks.
#include "PageKernels.h"

#include "GlintTransition.h"
#include "KernelPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Velmora::Glint {

// Draws a page that bends over a moving fold line, in three kernels that share checks, lighting
// tables and per-band values. Builders turn a time t into a parameter block; Attach checks the
// block and the pictures and keeps a pointer to the block, which must outlive the run. Setup then
// builds the tables, RenderBand reads them and Cleanup empties them, after which RenderBand
// returns -1 until the next Setup. Each pixel is projected onto the fold direction, its distance
// from the fold decides which layers it sees, and these are composited front to back.
const uint8_t kCurlBorder[4] = {128, 128, 128, 255};

namespace {

const double kPi = 2.0 * std::atan2(1.0, 0.0);
// The largest size of a radius, margin, position or offset the kernels take, in pixels: their 8.8
// values and sums stay within 32 bits.
constexpr double kMost = 1 << 20;

void SetLighting(PageCurlParams& block, double highlight1, double highlight2) {
    block.aspect = 1.0;
    block.lightPolar = 50.0;
    block.lightAzimuth = 45.0;
    block.highlight1Strength = highlight1;
    block.highlight1Exponent = 15.0;
    block.highlight2Strength = highlight2;
    block.highlight2Exponent = 15.0;
    block.diffuseStrength = 45.0;
}

template <class Block> CurlShading ShadingOf(const Block& block) {
    CurlShading shading;
    shading.lightPolar = block.lightPolar;
    shading.lightAzimuth = block.lightAzimuth;
    shading.highlight1Strength = block.highlight1Strength;
    shading.highlight1Exponent = block.highlight1Exponent;
    shading.highlight2Strength = block.highlight2Strength;
    shading.highlight2Exponent = block.highlight2Exponent;
    shading.diffuseStrength = block.diffuseStrength;
    return shading;
}

bool Finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The geometry and lighting a kernel can work with: finite values, a radius and margins neither
// negative nor beyond the 8.8 range, an aspect factor within 1/64 to 64.
template <class Block> bool SoundShape(const Block& block) {
    // The aspect limits keep cx and ex within 256 * 64 = 16384 and the footprint above zero, which
    // FadeFactor divides by. The radius limit keeps rq at or below 2^28, so even two half turns,
    // about 1.69 * 10^9, fit in 32 bits.
    return Finite({block.angle, block.radius, block.aspect, block.lightPolar, block.lightAzimuth,
                   block.highlight1Strength, block.highlight1Exponent, block.highlight2Strength,
                   block.highlight2Exponent, block.diffuseStrength}) &&
           std::abs(block.angle) < kMost && block.radius >= 0.0 && block.radius < kMost &&
           block.aspect >= 1.0 / 64 && block.aspect <= 64.0;
}

bool SoundMargins(const double margins[4], const uint8_t* border) {
    // The border is required even with zero margins, because CurlSampler copies its four bytes
    // regardless. NaN fails m >= 0, so the margins need no separate finiteness check.
    return border != nullptr &&
           std::all_of(margins, margins + 4, [&](double m) { return m >= 0.0 && m < kMost; });
}

// The two sources, the target and a page, all of one size and of 4-byte pixels.
bool SoundPictures(const SeImageList* list, const SeImageDesc* page) {
    return HasTwoSourcesOfTargetSize(list) && page != nullptr && page->HasPixels32() &&
           page->width == list->target->width && page->height == list->target->height;
}

void Copy(uint8_t* out, const SeImageDesc& picture, int x, int y) {
    std::memcpy(out, picture.PixelAt(x, y), 4);
}

// A point `a` projection units along the direction from pixel (x, y), 8.8, less an offset.
struct Walk {
    const CurlDirection& direction;
    int32_t x;
    int32_t y;
    int32_t X(int32_t a) const { return x + direction.MoveX(a); }
    int32_t Y(int32_t a) const { return y + direction.MoveY(a); }
};

// Left, top, right, bottom, the order FoldLine and CurlSampler index. Callers pass the data of a
// temporary array, which works because both read the margins during the call and keep no pointer
// to them.
std::array<double, 4> MarginsOf(const PageCurlParams& p) {
    return {p.marginLeft, p.marginTop, p.marginRight, p.marginBottom};
}

// The pictures and values of a roll or slide block that its kernel can draw.
bool SoundCurlBlock(const SeImageList* list, const PageCurlParams* params) {
    return params != nullptr && SoundPictures(list, params->page) && SoundShape(*params) &&
           std::isfinite(params->position) && std::abs(params->position) < kMost &&
           SoundMargins(MarginsOf(*params).data(), params->borderColour);
}

// The fold line of a roll (`roll`) or slide block over the target.
CurlFold FoldOf(const SeImageDesc& target, const PageCurlParams& p, bool roll) {
    return FoldLine(CurlDirection(p.angle, p.aspect), target.width, target.height, MarginsOf(p).data(),
                    CurlRadius(p.radius), p.position, roll);
}

// What every band of a curl kernel works with: the direction, the radius and half circumference in
// 8.8, the footprint and the radius up to the silhouette's fade.
struct CurlBand {
    CurlDirection direction;
    int32_t rq;
    int32_t halfTurn;
    int32_t fp;
    // The fade starts here, half a footprint inside the radius, and ends half a footprint outside
    // it. The value is negative when the radius is under half a footprint, and then every pixel
    // past the fold fades.
    int32_t fade;
    template <class Block>
    explicit CurlBand(const Block& p)
        : direction(p.angle, p.aspect), rq(CurlRadius(p.radius)), halfTurn(CurlHalfTurn(rq)),
          fp(direction.fp), fade(rq - fp / 2) {}
};

// The first tables for the front normal with highlight `firstHighlight`, the second for the back
// normal with the other highlight, each against the flat page's value of its own highlight.
int BuildSheet(SheetTables& tables, const CurlShading& shading, int32_t rq, double angle,
               int firstHighlight) {
    const CurlTables builder(shading, rq, angle);
    // Maps 1 to 2 and 2 to 1, so the two sides use different highlights. Each is measured against
    // its own flat value, which puts level 0 on a flat surface.
    const int secondHighlight = 3 - firstHighlight;
    tables.arc = builder.Arc();
    tables.firstDiffuse = builder.Diffuse(true);
    tables.firstHighlight = builder.Highlight(true, firstHighlight, firstHighlight);
    tables.secondDiffuse = builder.Diffuse(false);
    tables.secondHighlight = builder.Highlight(false, secondHighlight, secondHighlight);
    return 0;
}

} // namespace

PageCurlParams PageRollParamsAt(double t, int height, const SeImageDesc* page) {
    PageCurlParams params;
    // At t = 0 the position is 1 and the curl is still outside the target; as t grows the fold
    // crosses it. The radius follows the height to keep the curl's proportion: at 480 rows it is
    // 81.6 pixels, an rq of 20890.
    params.position = 1.0 - t;
    params.angle = 35.0;
    params.radius = 0.17 * height;
    SetLighting(params, 54.0, 9.0);
    params.page = page;
    params.borderColour = kCurlBorder;
    return params;
}

PageCurlParams PageSlideParamsAt(double t, int height, const SeImageDesc* page) {
    PageCurlParams params = PageRollParamsAt(t, height, page);
    // The direction swings from the y axis at t = 0 to the x axis at t = 1, so the fold line and
    // the normals have to be worked out anew for each t.
    params.angle = 90.0 * (1.0 - t);
    params.radius = 0.4 * height;
    return params;
}

PageTurnRequest PageTurnRequestAt(double t, int height, const SeImageDesc* page) {
    PageTurnRequest request;
    request.position = 1.0 - t;
    request.travel = 0.8;
    request.angle = 160.0;
    request.radius = 0.3 * height;
    // The strengths are the other way round from the slide's, and CSePageTurn::Setup gives
    // highlight 2 to the front normal, so the front side gets 54 in both.
    SetLighting(request, 9.0, 54.0);
    request.page = page;
    request.borderColour = kCurlBorder;
    return request;
}

// --- The page roll ---

int CSePageRoll::Attach(SeImageList* list, const PageCurlParams* params) {
    // Nothing is stored until the block passes, so a refused attach leaves the kernel as it was.
    if (!SoundCurlBlock(list, params)) {
        return -1;
    }
    AttachImages(list);
    m_params = params;
    return 0;
}

int CSePageRoll::Setup(const RECT*) {
    if (m_images == nullptr || m_params == nullptr) {
        return -1;
    }
    const PageCurlParams& p = *m_params;
    m_fold = FoldOf(*m_images->target, p, true);
    // Every highlight table against the flat page's highlight 2.
    const CurlTables tables(ShadingOf(p), CurlRadius(p.radius), p.angle);
    m_arc = tables.Arc();
    m_frontDiffuse = tables.Diffuse(true);
    m_backDiffuse = tables.Diffuse(false);
    m_frontHighlight1 = tables.Highlight(true, 1, 2);
    m_frontHighlight2 = tables.Highlight(true, 2, 2);
    m_backHighlight1 = tables.Highlight(false, 1, 2);
    m_backHighlight2 = tables.Highlight(false, 2, 2);
    return 0;
}

int CSePageRoll::Cleanup(const RECT*) {
    for (std::vector<int32_t>* table : {&m_arc, &m_frontDiffuse, &m_backDiffuse, &m_frontHighlight1,
                                        &m_backHighlight2, &m_backHighlight1, &m_frontHighlight2}) {
        // Swapping with a fresh vector gives the memory back, which clear() would not. An empty
        // m_arc is also what RenderBand tests to refuse a run without Setup.
        std::vector<int32_t>().swap(*table);
    }
    return 0;
}

// Paper leaves the flat at the fold and winds round a cylinder. Past the fold, at distance d, the
// first bottom lies arc along the paper and the first top halfTurn - arc, with later windings a
// turn further each. Subtracting d gives the move a from the pixel to the paper point it shows.
// With rq 2560 and d 1280, arc is 1340 and halfTurn 8042: the top is at a = 5422, the bottom at a
// = 60.
int CSePageRoll::RenderBand(const RECT* band) {
    if (m_images == nullptr || m_params == nullptr || m_arc.empty()) {
        return -1;
    }
    const PageCurlParams& p = *m_params;
    const SeImageDesc& unrolled = *m_images->source0;
    const SeImageDesc& outgoing = *m_images->source1;
    const SeImageDesc& target = *m_images->target;
    const CurlBand curl(p);
    const CurlSampler page(*p.page, MarginsOf(p).data(), p.borderColour);
    const CurlSampler lower(unrolled, MarginsOf(p).data(), p.borderColour);
    const int32_t fold = m_fold.fold;
    const int32_t far = m_fold.far;
    const int32_t zoneEnd = fold + curl.fp + curl.fade;
    // At least a footprint, so that the loops below advance even when the radius is zero.
    const int32_t turn = std::max(2 * curl.halfTurn, curl.fp);
    // Before the fold, the first top needs fold + halfTurn + arc <= far, and arc is at least e, so
    // e reaches no further than far - fold - halfTurn. With fold 1000, halfTurn 8042 and far 10042
    // that is e = 1000, projection 0, and near becomes -257, a pixel and one unit beyond. The next
    // line also limits it to the cylinder's own silhouette.
    int32_t near = fold + curl.halfTurn < far ? curl.halfTurn + 2 * fold - far - 257 : fold - 257;
    near = std::max(near, fold - curl.fp - curl.fade);
    for (int y = band->top; y < band->bottom; ++y) {
        uint8_t* out = target.PixelAt(band->left, y);
        for (int x = band->left; x < band->right; ++x, out += 4) {
            const int32_t v = curl.direction.Project(x, y);
            if (v <= near) {
                Copy(out, unrolled, x, y);
                continue;
            }
            if (v >= zoneEnd) {
                Copy(out, outgoing, x, y);
                continue;
            }
            const int32_t d = v - fold;
            const int32_t e = std::abs(d);
            const int32_t arc = CurlLookup(m_arc, e);
            const Walk walk{curl.direction, 256 * x, 256 * y};
            CurlSums sums;
            const auto add = [&](const CurlSampler& sampler, int32_t a, const std::vector<int32_t>& diffuse,
                                 const std::vector<int32_t>& highlight) {
                CurlSample sample = sampler.At(walk.X(a), walk.Y(a));
                Shade(sample, CurlLookup(diffuse, e), CurlLookup(highlight, e));
                sums.AddBehind(sample);
            };
            if (d > 0) {
                // Over the outgoing picture: the tops of the turns in order, then their bottoms back.
                int m = 0;
                for (int32_t a = curl.halfTurn - d - arc; v + a <= far && !sums.Full(); a += turn, ++m) {
                    add(page, a, m_frontDiffuse, m_frontHighlight1);
                }
                // Starts at m, one past the last top: on this side a bottom comes before the top
                // of the same turn along the paper, so the paper may end between them. If it ends
                // sooner, the sampler finds nothing there and the layer adds nothing.
                for (int n = m; n >= 0 && !sums.Full(); --n) {
                    add(lower, arc - d + n * turn, m_backDiffuse, m_backHighlight2);
                }
                if (d > curl.fade) {
                    // Coverage fades too, because it decides how much of the outgoing picture is
                    // laid under. With fp 357 and 100 units left to zoneEnd the factor is 1147 of
                    // 4096, so about 28 percent of the roll remains.
                    sums.Fade(FadeFactor(zoneEnd - v, curl.fp), true);
                }
                // Weighted by coverage, not alpha: transparent spots in the paper still hide the
                // outgoing picture.
                if (sums.coverage != 255) {
                    sums.Underlay(outgoing.PixelAt(x, y), 255 - sums.coverage);
                }
            } else {
                // Over the unrolled page, which shows through the translucent turns.
                int m = 0;
                for (int32_t a = e + arc + curl.halfTurn; v + a <= far && !sums.Full(); a += turn, ++m) {
                    add(page, a, m_backDiffuse, m_backHighlight1);
                }
                // Here a bottom follows the top of its turn, at (n + 1) * turn - arc along the
                // paper, so m tops leave at most m bottoms.
                for (int n = m - 1; n >= 0 && !sums.Full(); --n) {
                    add(lower, e - arc + (n + 1) * turn, m_frontDiffuse, m_frontHighlight2);
                }
                if (e > curl.fade) {
                    // Coverage stays as it is, since the underlay on this side is weighted by
                    // alpha.
                    sums.Fade(FadeFactor(v - near, curl.fp), false);
                }
                if (sums.alpha != 255) {
                    sums.Underlay(unrolled.PixelAt(x, y), 255 - sums.alpha);
                }
            }
            sums.Write(out);
        }
    }
    return 0;
}

// --- The page slide ---

int CSePageSlide::Attach(SeImageList* list, const PageCurlParams* params) {
    if (!SoundCurlBlock(list, params)) {
        return -1;
    }
    AttachImages(list);
    m_params = params;
    return 0;
}

int CSePageSlide::Setup(const RECT*) {
    if (m_images == nullptr || m_params == nullptr) {
        return -1;
    }
    const PageCurlParams& p = *m_params;
    // Without the roll's limit the fold may run on by half the overhang, since the folded-back
    // page stretches across the target instead of winding up.
    m_fold = FoldOf(*m_images->target, p, false);
    return BuildSheet(m_tables, ShadingOf(p), CurlRadius(p.radius), p.angle, 1);
}

int CSePageSlide::Cleanup(const RECT*) {
    m_tables.Clear();
    return 0;
}

// The page bends up through half a turn and then lies flat, folded back, so at most two page
// layers meet at a pixel: the folded part over the flat one before the fold, and the upper half of
// the bend over the lower half after it.
int CSePageSlide::RenderBand(const RECT* band) {
    if (m_images == nullptr || m_params == nullptr || m_tables.arc.empty()) {
        return -1;
    }
    const PageCurlParams& p = *m_params;
    const SeImageDesc& flat = *m_images->source0;
    const SeImageDesc& outgoing = *m_images->source1;
    const SeImageDesc& target = *m_images->target;
    const CurlBand curl(p);
    const CurlSampler page(*p.page, MarginsOf(p).data(), p.borderColour);
    const CurlSampler lower(flat, MarginsOf(p).data(), p.borderColour);
    const int32_t fold = m_fold.fold;
    const int32_t zoneEnd = fold + curl.fp + curl.fade;
    // The page beyond the half turn lies folded back over the flat part.
    const int32_t near =
        fold + curl.halfTurn < m_fold.far ? 2 * fold + curl.halfTurn - m_fold.far - 256 : fold - 256;
    for (int y = band->top; y < band->bottom; ++y) {
        uint8_t* out = target.PixelAt(band->left, y);
        for (int x = band->left; x < band->right; ++x, out += 4) {
            const int32_t v = curl.direction.Project(x, y);
            if (v < near) {
                Copy(out, flat, x, y);
                continue;
            }
            if (v >= zoneEnd) {
                Copy(out, outgoing, x, y);
                continue;
            }
            const int32_t d = v - fold;
            const Walk walk{curl.direction, 256 * x, 256 * y};
            if (d <= 0) {
                // Mirrors the pixel about the fold and adds the half turn spent in the bend. With
                // d = -512 and halfTurn 8042, a is 9066, which lands 8554 past the fold: the half
                // turn plus 512. This part is flat, so it is not shaded.
                const int32_t a = curl.halfTurn - 2 * d;
                const CurlSample folded = page.At(walk.X(a), walk.Y(a));
                CurlSums sums(folded);
                if (folded.alpha != 255) {
                    sums.Underlay(flat.PixelAt(x, y), 255 - folded.alpha);
                }
                sums.Write(out);
                continue;
            }
            const int32_t arc = CurlLookup(m_tables.arc, d);
            const int32_t a = curl.halfTurn - d - arc;
            CurlSample upper = page.At(walk.X(a), walk.Y(a));
            Shade(upper, CurlLookup(m_tables.firstDiffuse, d), CurlLookup(m_tables.firstHighlight, d));
            // An opaque upper half hides all below it, so the lower sample can be skipped; in the
            // fade zone the outgoing picture still has to blend in.
            if (upper.alpha == 255 && d <= curl.fade) {
                WriteOpaque(out, upper);
                continue;
            }
            // The lower half uses up arc units of page over a distance of d, so its page point
            // lies arc - d ahead of the pixel.
            CurlSample under = lower.At(walk.X(arc - d), walk.Y(arc - d));
            Shade(under, CurlLookup(m_tables.secondDiffuse, d), CurlLookup(m_tables.secondHighlight, d));
            if (upper.coverage == 0 && under.coverage == 0) {
                // Copies the bytes unchanged; going through the sums would turn a fully
                // transparent pixel into zeros.
                Copy(out, outgoing, x, y);
                continue;
            }
            CurlSums sums(upper);
            sums.AddBehind(under);
            if (d > curl.fade) {
                sums.Fade(FadeFactor(zoneEnd - v, curl.fp), true);
            }
            if (sums.coverage != 255) {
                sums.Underlay(outgoing.PixelAt(x, y), 255 - sums.coverage);
            }
            sums.Write(out);
        }
    }
    return 0;
}

// --- The page turn ---

namespace {

struct Extent {
    int64_t most;
    int64_t least;
};

// The largest and smallest of a X + b Y over the corners of the pixels around the rectangle.
Extent ProjectRect(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t a, int64_t b) {
    Extent extent{a * (left - 1) + b * (top - 1), a * (left - 1) + b * (top - 1)};
    for (const int64_t x : {left - 1, right}) {
        for (const int64_t y : {top - 1, bottom}) {
            extent.most = std::max(extent.most, a * x + b * y);
            extent.least = std::min(extent.least, a * x + b * y);
        }
    }
    return extent;
}

int64_t WholePixels(double margin) {
    // Rounds up, so that a partly covered margin pixel counts: 2.1 pixels is 538 in 8.8, and (538
    // + 255) >> 8 is 3.
    return (static_cast<int64_t>(CurlRound(256.0 * margin)) + 255) >> 8;
}

} // namespace

// At t = 0 the fold sits at the frame's largest projection and the slide is 0, so the flat sheet
// lies over the whole frame. The fold then retreats by up to travel times the extent while the
// sheet slides towards it and bends away underneath.
PageTurnParams PageTurnParamsFor(const PageTurnRequest& request, int width, int height) {
    const double t = 1.0 - request.position;
    const CurlDirection direction(request.angle, request.aspect);
    const Extent frame = ProjectRect(0, 0, width, height, direction.cx, direction.s);
    const Extent page = ProjectRect(-WholePixels(request.marginLeft), -WholePixels(request.marginTop),
                                    width + WholePixels(request.marginRight),
                                    height + WholePixels(request.marginBottom), direction.cx, direction.s);
    const double extent = static_cast<double>(frame.most - frame.least);
    const double beyond = static_cast<double>(frame.least - page.least);
    // The page slides by the margin beyond the frame, twice the part of the extent the fold line does
    // not cover and half the circumference, so that by the end even its folded-back part has left.
    const double slide =
        t * (beyond / 256.0 + (1.0 - request.travel) * extent / 128.0 + kPi * request.radius);
    // With no margins, travel 0.8, a radius of 30 and an extent of 100 pixels, the slide at t = 1
    // is 0.2 * 200 + 94.25 = 134.25 pixels, a q8 of 34367. The fold has then retreated 80 pixels,
    // and the folded-back end has reached the frame's smallest projection.
    const int64_t q8 = CurlRound(256.0 * slide);
    // Rounded to 1/256 pixel here, so that the kernel's CurlRound(256 * offset) gets the same
    // whole number back.
    const double dx = static_cast<double>((q8 * direction.ex + 128) >> 8) / 256.0;
    const double dy = static_cast<double>((q8 * direction.s + 128) >> 8) / 256.0;

    PageTurnParams params;
    params.foldPosition = (static_cast<double>(frame.most) - extent * t * request.travel) / 256.0;
    params.angle = request.angle;
    params.radius = request.radius;
    params.aspect = request.aspect;
    params.lightPolar = request.lightPolar;
    params.lightAzimuth = request.lightAzimuth;
    params.highlight1Strength = request.highlight1Strength;
    params.highlight1Exponent = request.highlight1Exponent;
    params.highlight2Strength = request.highlight2Strength;
    params.highlight2Exponent = request.highlight2Exponent;
    params.diffuseStrength = request.diffuseStrength;
    params.variant = 0;
    params.page = request.page;
    const double margins[4] = {request.marginLeft, request.marginTop, request.marginRight,
                               request.marginBottom};
    std::copy(margins, margins + 4, params.margins1);
    std::copy(margins, margins + 4, params.margins2);
    params.border1 = request.borderColour;
    params.border2 = request.borderColour;
    // Both sides of the sheet move by one offset, or the picture on its back would drift against
    // the front.
    params.offset1[0] = params.offset2[0] = dx;
    params.offset1[1] = params.offset2[1] = dy;
    return params;
}

int RenderPageTurn(SeImageList& list, const PageTurnRequest& request) {
    // Checked before the arithmetic: the target is dereferenced for its size, and position and
    // travel are not in the block that Attach sees. Margins, borders and pictures are left to
    // Attach.
    if (list.target == nullptr || !std::isfinite(request.position) || !std::isfinite(request.travel) ||
        !SoundShape(request)) {
        return -1;
    }
    const PageTurnParams params = PageTurnParamsFor(request, list.target->width, list.target->height);
    // The kernel takes the sheet being turned as source 0 and the picture revealed behind it as
    // source 1, the reverse of this list's order.
    SeImageList kernelList{list.source1, list.source0, list.target, list.flags};
    CSePageTurn kernel;
    return RunKernel(kernel, kernelList, params);
}

int CSePageTurn::Attach(SeImageList* list, const PageTurnParams* params) {
    if (params == nullptr || !SoundPictures(list, params->page) || !SoundShape(*params) ||
        !SoundMargins(params->margins1, params->border1) ||
        !SoundMargins(params->margins2, params->border2) ||
        !Finite({params->foldPosition, params->offset1[0], params->offset1[1], params->offset2[0],
                 params->offset2[1], params->offset3[0], params->offset3[1]})) {
        return -1;
    }
    // Below 2^20 pixels, each value stays within 2^28 once scaled by 256, which leaves room to add
    // it to the radius and footprint in 32 bits.
    for (const double value :
         {params->foldPosition, params->offset1[0], params->offset1[1], params->offset2[0],
          params->offset2[1], params->offset3[0], params->offset3[1]}) {
        if (std::abs(value) >= kMost) {
            return -1;
        }
    }
    AttachImages(list);
    m_params = params;
    return 0;
}

int CSePageTurn::Setup(const RECT*) {
    if (m_images == nullptr || m_params == nullptr) {
        return -1;
    }
    return BuildSheet(m_tables, ShadingOf(*m_params), CurlRadius(m_params->radius), m_params->angle, 2);
}

int CSePageTurn::Cleanup(const RECT*) {
    m_tables.Clear();
    return 0;
}

int CSePageTurn::RenderBand(const RECT* band) {
    return RenderRows(band);
}

// Compared with the slide, the layers are reversed: the flat sheet faces the viewer and the page
// bends away beneath it, so before the fold the folded-back part is sampled only where the flat
// one is not opaque. The incoming picture lies behind both and is sampled last. There is no near
// limit, because the sliding sheet can leave pixels before the fold bare.
int CSePageTurn::RenderRows(const RECT* band) {
    if (m_images == nullptr || m_params == nullptr || m_tables.arc.empty()) {
        return -1;
    }
    const PageTurnParams& p = *m_params;
    const SeImageDesc& target = *m_images->target;
    const CurlBand curl(p);
    const CurlSampler flat(*m_images->source0, p.margins1, p.border1);
    const CurlSampler page(*p.page, p.margins2, p.border2);
    const CurlSampler incoming(*m_images->source1);
    const int32_t fold = CurlRound(256.0 * p.foldPosition);
    const int32_t zoneEnd = fold + curl.fp + curl.fade;
    const int32_t o1x = CurlRound(256.0 * p.offset1[0]);
    const int32_t o1y = CurlRound(256.0 * p.offset1[1]);
    const int32_t o2x = CurlRound(256.0 * p.offset2[0]);
    const int32_t o2y = CurlRound(256.0 * p.offset2[1]);
    const int32_t o3x = CurlRound(256.0 * p.offset3[0]);
    const int32_t o3y = CurlRound(256.0 * p.offset3[1]);
    for (int y = band->top; y < band->bottom; ++y) {
        uint8_t* out = target.PixelAt(band->left, y);
        for (int x = band->left; x < band->right; ++x, out += 4) {
            const int32_t v = curl.direction.Project(x, y);
            const int32_t d = v - fold;
            const Walk walk{curl.direction, 256 * x, 256 * y};
            const auto behind = [&] { return incoming.At(walk.x - o3x, walk.y - o3y); };
            if (v >= zoneEnd) {
                CurlSums(behind()).Write(out);
                continue;
            }
            CurlSums sums;
            if (d <= 0) {
                const CurlSample front = flat.At(walk.x - o1x, walk.y - o1y);
                if (front.alpha == 255) {
                    WriteOpaque(out, front);
                    continue;
                }
                const int32_t a = curl.halfTurn - 2 * d;
                const CurlSample folded = page.At(walk.X(a) - o2x, walk.Y(a) - o2y);
                CurlSample both;
                // Adding 128, multiplying by 257 and shifting by 16 divides by 255 with rounding.
                // A front alpha of 128 over an opaque page gives 128 + 127 = 255, which takes the
                // opaque exit below.
                for (int k = 0; k < 3; ++k) {
                    both.c[k] = front.c[k] + ((((255 - front.alpha) * folded.c[k] + 128) * 257) >> 16);
                }
                both.alpha = front.alpha + ((((255 - front.alpha) * folded.alpha + 128) * 257) >> 16);
                if (both.alpha == 255) {
                    WriteOpaque(out, both);
                    continue;
                }
                both.coverage =
                    folded.coverage + ((((255 - folded.coverage) * front.coverage + 128) * 257) >> 16);
                sums = CurlSums(both);
            } else {
                const int32_t arc = CurlLookup(m_tables.arc, d);
                // The offset is subtracted because the sheet has moved: the pixel shows the page
                // point that was there before the slide.
                CurlSample near = flat.At(walk.X(arc - d) - o1x, walk.Y(arc - d) - o1y);
                Shade(near, CurlLookup(m_tables.firstDiffuse, d), CurlLookup(m_tables.firstHighlight, d));
                if (near.alpha == 255 && d <= curl.fade) {
                    WriteOpaque(out, near);
                    continue;
                }
                const int32_t a = curl.halfTurn - d - arc;
                CurlSample farSide = page.At(walk.X(a) - o2x, walk.Y(a) - o2y);
                Shade(farSide, CurlLookup(m_tables.secondDiffuse, d),
                      CurlLookup(m_tables.secondHighlight, d));
                sums = CurlSums(near);
                sums.AddBehind(farSide);
                if (d > curl.fade) {
                    sums.Fade(FadeFactor(zoneEnd - v, curl.fp), true);
                }
                // Full coverage leaves no weight for the incoming picture, so it need not be
                // sampled even where the sheet is translucent.
                if (sums.coverage == 255) {
                    sums.Write(out);
                    continue;
                }
            }
            // Where the page does not cover, the incoming picture.
            const CurlSample shown = behind();
            if (sums.coverage == 0) {
                CurlSums(shown).Write(out);
            } else {
                // Weighted by coverage, so transparent parts of the sheet do not reveal the
                // incoming picture; it shows at the edges and where the sheet has left.
                sums.UnderlaySample(shown, 255 - sums.coverage);
                sums.Write(out);
            }
        }
    }
    return 0;
}

} // namespace Velmora::Glint
