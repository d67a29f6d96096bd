// ChronicleMovieCast: fitting, tinting and placing the background frame.
#include "ChronicleMovieCast.h"

#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdStage.h"

#include "TBaseU/TAlphaBlend.h"
#include "TBaseU/TBrushSolid.h"
#include "TBaseU/TRect.h"
#include "TBaseU/TRegion.h"
#include "TBaseU/TRowDivider.h"

#include <algorithm>

namespace Velmora::Chronicle {

// The generator is held by reference, so it must outlive the cast, and drawing advances its state.
ChronicleMovieCast::ChronicleMovieCast(std::string name, GrainGenerator& grain, double contrast,
                                       double brightness)
    : MdCastBitmap(std::move(name)), m_grain(grain), m_contrast(contrast), m_brightness(brightness) {}

ChronicleMovieCast::~ChronicleMovieCast() = default;

void ChronicleMovieCast::TakeFrame(TImage& frame) {
    // The prepared picture goes first because Draw and GetSize prefer it to m_frame and would
    // otherwise keep showing it. An invalid `frame` then leaves the cast empty.
    m_shown.reset();
    m_frame.Destroy();
    if (frame.IsValid()) {
        m_frame.TakePicture(frame);
    }
}

// Builds a table in which output pixel i owns the entries first[i] up to, not including, first[i +
// 1]. The weights of one pixel add up to `denominator`. An unchanged pair of sizes keeps the
// table, so a run of equal frames computes it once.
void ChronicleMovieCast::Taps::Make(int sourceCount, int targetCount) {
    if (source == sourceCount && target == targetCount) {
        return;
    }
    source = sourceCount;
    target = targetCount;
    first.assign(static_cast<size_t>(targetCount) + 1, 0);
    taps.clear();
    const int64_t s = sourceCount;
    const int64_t d = targetCount;
    denominator = d == s ? 1 : d < s ? sourceCount : 2 * targetCount;
    for (int64_t i = 0; i < d; ++i) {
        first[static_cast<size_t>(i)] = static_cast<int>(taps.size());
        if (d == s) {
            taps.emplace_back(static_cast<int>(i), 1);
        } else if (d < s) {
            // Lengths are counted in 1/d of a source pixel: output i covers i x s to (i + 1) x s,
            // source j covers j x d to (j + 1) x d, and the weight is the overlap. For 3 to 2,
            // output 0 takes weights 2 and 1 from sources 0 and 1, output 1 takes 1 and 2 from
            // sources 1 and 2, each adding up to 3.
            const int64_t start = i * s;
            const int64_t end = start + s;
            for (int64_t j = start / d; j * d < end; ++j) {
                taps.emplace_back(static_cast<int>(j),
                                  static_cast<int>(std::min(end, (j + 1) * d) - std::max(start, j * d)));
            }
        } else {
            const int64_t den = 2 * d;
            // The output centre in source pixels is ((2i + 1) x s - d) / 2d. For 2 to 4 the
            // denominator is 8: output 0 gives -2 and is clamped to source 0 with weight 8, output
            // 1 gives 2 and so weights 6 and 2, output 2 gives 6 and so 2 and 6.
            const int64_t num = (2 * i + 1) * s - d;
            int64_t j0 = num <= 0 ? 0 : num / den;
            int64_t r = num <= 0 ? 0 : num % den;
            // Past the last source centre the last pixel counts alone; without this the second tap
            // would index one beyond the source.
            if (j0 >= s - 1) {
                j0 = s - 1;
                r = 0;
            }
            taps.emplace_back(static_cast<int>(j0), static_cast<int>(den - r));
            if (r != 0) {
                taps.emplace_back(static_cast<int>(j0 + 1), static_cast<int>(r));
            }
        }
    }
    // The closing entry lets the last pixel find its end the same way as the others.
    first[static_cast<size_t>(targetCount)] = static_cast<int>(taps.size());
}

// Needs m_work already created as 24-bit at the target size, which FitAndTint sees to. The first
// pass always yields 3 bytes a pixel, so the second need not know the frame's format.
void ChronicleMovieCast::Resample() {
    const int bytes = m_frame.GetBitCount() / 8;
    const int width = m_frame.GetWidth();
    const int targetWidth = m_work.GetWidth();
    const int targetHeight = m_work.GetHeight();
    m_down.Make(m_frame.GetHeight(), targetHeight);
    m_across.Make(width, targetWidth);
    const auto rowBytes = static_cast<size_t>(width) * 3;
    m_sums.resize(rowBytes);
    m_rows.resize(rowBytes);
    const TRowDivider down(static_cast<uint32_t>(m_down.denominator));
    const TRowDivider across(static_cast<uint32_t>(m_across.denominator));
    const bool sameHeight = m_frame.GetHeight() == targetHeight;
    for (int y = 0; y < targetHeight; ++y) {
        uint8_t* out = m_work.GetLine(y);
        // A frame as wide as its box is done once its rows are.
        uint8_t* rows = targetWidth == width ? out : m_rows.data();
        // A 32-bit frame of equal height still goes through DownRow, which drops the fourth byte.
        if (sameHeight && bytes == 3) {
            // A single tap of weight 1 over 1: the row as it is.
            std::copy_n(m_frame.GetLine(y), rowBytes, rows);
        } else {
            DownRow(y, bytes, width, down, rows);
        }
        if (targetWidth == width) {
            continue;
        }
        AcrossRow(across, targetWidth, out);
    }
}

TBASEU_ROW_LOOP void ChronicleMovieCast::DownRow(int y, int bytes, int width, const TRowDivider& down,
                                                 uint8_t* rows) {
    const auto rowBytes = static_cast<size_t>(width) * 3;
    // The sums are reused from row to row and must start at zero. Each ends at no more than 255 x
    // denominator; shrinking 1080 rows to 540 gives at most 275,400.
    std::fill(m_sums.begin(), m_sums.end(), 0u);
    for (int t = m_down.first[static_cast<size_t>(y)]; t < m_down.first[static_cast<size_t>(y) + 1]; ++t) {
        const auto [row, weight] = m_down.taps[static_cast<size_t>(t)];
        const uint8_t* in = m_frame.GetLine(row);
        const auto w = static_cast<uint32_t>(weight);
        if (bytes == 3 && w <= 0xFFFF) {
            // Products of 16-bit factors, which vector lanes widen cheaply.
            const auto w16 = static_cast<uint16_t>(w);
            // Byte pointers may alias anything, so without __restrict the compiler would have to
            // allow for writes to the sums changing `in`.
            uint32_t* __restrict sums = m_sums.data();
            for (size_t i = 0; i < rowBytes; ++i) {
                sums[i] += static_cast<uint32_t>(static_cast<uint16_t>(in[i]) * w16);
            }
            continue;
        }
        if (bytes == 3) {
            for (size_t i = 0; i < rowBytes; ++i) {
                m_sums[i] += w * in[i];
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            uint32_t* sum = &m_sums[static_cast<size_t>(x) * 3];
            const uint8_t* pixel = in + x * bytes;
            sum[0] += w * pixel[0];
            sum[1] += w * pixel[1];
            sum[2] += w * pixel[2];
        }
    }
    down.Row(m_sums.data(), rows, rowBytes);
}

TBASEU_ROW_LOOP void ChronicleMovieCast::AcrossRow(const TRowDivider& across, int targetWidth, uint8_t* out) {
    // The size must be exactly three sums per output pixel, since it is also the count passed to
    // across.Row.
    m_acrossSums.resize(static_cast<size_t>(targetWidth) * 3);
    for (int x = 0; x < targetWidth; ++x) {
        uint32_t* sum = &m_acrossSums[static_cast<size_t>(x) * 3];
        sum[0] = sum[1] = sum[2] = 0;
        for (int t = m_across.first[static_cast<size_t>(x)]; t < m_across.first[static_cast<size_t>(x) + 1];
             ++t) {
            const auto [column, weight] = m_across.taps[static_cast<size_t>(t)];
            const uint8_t* pixel = &m_rows[static_cast<size_t>(column) * 3];
            const auto w = static_cast<uint32_t>(weight);
            sum[0] += w * pixel[0];
            sum[1] += w * pixel[1];
            sum[2] += w * pixel[2];
        }
    }
    across.Row(m_acrossSums.data(), out, m_acrossSums.size());
}

// Gives the frame's own size, not the fitted one. ShowPrepared destroys m_frame, so the size then
// comes from the prepared picture.
MdPoint ChronicleMovieCast::GetSize() const {
    if (m_shown) {
        return {m_shown->frameWidth, m_shown->frameHeight};
    }
    return m_frame.IsValid() ? MdPoint{m_frame.GetWidth(), m_frame.GetHeight()} : MdPoint{};
}

template <class Scale>
bool ChronicleMovieCast::FitBoxes(MdRect box, Scale&& scale, MdRect& scaledBox, MdRect& picture) const {
    // The frame's box inside the sprite's, in stage coordinates, then both in output pixels.
    int fitWidth = 0;
    int fitHeight = 0;
    // A 640 x 360 frame in a 640 x 480 box keeps its size and gets top = (480 - 360) / 2 = 60. An
    // odd gap leaves its extra pixel on the right or at the bottom.
    TRect::GetFitRect(m_frame.GetWidth(), m_frame.GetHeight(), box.GetWidth(), box.GetHeight(), &fitWidth,
                      &fitHeight);
    if (fitWidth <= 0 || fitHeight <= 0) {
        return false;
    }
    const int left = box.left + (box.GetWidth() - fitWidth) / 2;
    const int top = box.top + (box.GetHeight() - fitHeight) / 2;
    picture = {left, top, left + fitWidth, top + fitHeight};
    // Both rectangles pass through the same scaling, so the borders Draw derives from them meet
    // the picture.
    scale(box);
    scale(picture);
    scaledBox = box;
    // Scaling to a small output can round the picture down to nothing.
    return picture.GetWidth() > 0 && picture.GetHeight() > 0;
}

bool ChronicleMovieCast::FitAndTint(const MdRect& picture) {
    // The work picture is recreated just when size or format changes; Resample overwrites every
    // pixel, so it needs no clearing.
    if (!m_work.IsValid() || m_work.GetWidth() != picture.GetWidth() ||
        m_work.GetHeight() != picture.GetHeight() || m_work.GetPixelFormat() != TPixelFormatRGB24) {
        m_work.Create(picture.GetWidth(), picture.GetHeight(), TPixelFormatRGB24);
    }
    // Checked after Create, which may fail. Resample reads three bytes a pixel, so frames below 24
    // bits are refused.
    if (!m_work.IsValid() || m_frame.GetBitCount() < 24) {
        return false;
    }
    Resample();
    TintOldPhoto(&m_work, m_contrast, m_brightness, m_grain);
    return true;
}

// Draws on the grain generator as Draw does, so the generator must be seeded for this frame
// beforehand. m_frame is kept.
SharedBackgrounds::Prepared ChronicleMovieCast::Prepare(const MdStage& stage, const MdRect& spriteRect,
                                                        int width, int height) {
    m_shown.reset();
    auto prepared = std::make_shared<PreparedBackground>();
    // The order matters: FitBoxes needs a valid frame and fills pictureBox, which FitAndTint then
    // reads.
    if (!m_frame.IsValid() ||
        !FitBoxes(
            spriteRect, [&](MdRect& rect) { stage.ScaleRectFor(rect, width, height); }, prepared->box,
            prepared->pictureBox) ||
        !FitAndTint(prepared->pictureBox)) {
        return nullptr;
    }
    prepared->picture = m_work;
    prepared->frameWidth = m_frame.GetWidth();
    prepared->frameHeight = m_frame.GetHeight();
    return prepared;
}

// Passing null leaves the cast with nothing to show, and Draw returns early.
void ChronicleMovieCast::ShowPrepared(SharedBackgrounds::Prepared prepared) {
    m_frame.Destroy();
    m_shown = std::move(prepared);
}

void ChronicleMovieCast::Draw(MdStage& stage, MdSprite& sprite, MdTween&, double) {
    const int alpha = sprite.GetAlpha();
    TImage* output = stage.GetPicture();
    if ((!m_frame.IsValid() && !m_shown) || alpha <= 0 || output == nullptr || !output->IsValid()) {
        return;
    }
    MdRect box;
    MdRect picture;
    const TImage* tinted = &m_work;
    if (m_shown) {
        // These boxes were scaled for the width and height given to Prepare, so the output must
        // have that size.
        box = m_shown->box;
        picture = m_shown->pictureBox;
        tinted = &m_shown->picture;
    } else if (!FitBoxes(
                   sprite.GetRect(), [&](MdRect& rect) { stage.ScaleRect(rect); }, box, picture) ||
               !FitAndTint(picture)) {
        return;
    }
    TAlphaBlend::BltAlpha(output, picture.left, picture.top, picture.GetWidth(), picture.GetHeight(), tinted,
                          0, 0, alpha);
    // The borders beside the fitted frame are opaque black (the tint keeps black black).
    const TBrushSolid black(static_cast<uint32_t>(alpha) << 24);
    // The side bands span just the picture's height, so no pixel is filled twice, which would show
    // at partial alpha. A 640 x 360 picture centred in 640 x 480 gets bands 0-60 and 420-480, and
    // its zero-width sides are skipped.
    const MdRect bands[] = {{box.left, box.top, box.right, picture.top},
                            {box.left, picture.bottom, box.right, box.bottom},
                            {box.left, picture.top, picture.left, picture.bottom},
                            {picture.right, picture.top, box.right, picture.bottom}};
    for (const MdRect& band : bands) {
        if (band.GetWidth() > 0 && band.GetHeight() > 0) {
            black.FillRegion(output, TRegion(band.left, band.top, band.right, band.bottom), 1);
        }
    }
}

} // namespace Velmora::Chronicle
