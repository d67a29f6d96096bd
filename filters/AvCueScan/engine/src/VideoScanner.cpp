// The video scanner: thumbnails of the intra pictures of an MPEG video stream and the cut test
// between consecutive thumbnails.
#include "VideoScanner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace AvCue {
namespace {

// Turns video into a ring of 90 x 60 RGB thumbnails, some of them marked as cuts. MPEG data goes
// through the DC parser and each finished intra picture is compared with the one before;
// uncompressed pictures are box-averaged and judged three pictures late, so that later ones can be
// weighed too. Both paths share the colour histogram and the thumbnail store. Init chooses the
// path and has to succeed before feeding, and callers then read thumbnails by a running index that
// stays valid until the ring overwrites it.
constexpr int32_t kMpegKind = 5;
// Limits how much one dominant colour can add to a histogram distance; a fully black picture would
// otherwise put 11059200 in a single bin.
constexpr int32_t kBinClamp = 3000000;

int32_t ClampTo(int32_t v, int32_t low, int32_t high) {
    return v < low ? low : (v > high ? high : v);
}

// Thresholds (T at the expected anchor distance, O across a gap) from the two pictures' counts.
void CutThresholds(const CutRecord& a, const CutRecord& b, int32_t& t, int32_t& o) {
    // `dark` reaches 10800 for an all-black picture and `bright` at most 8898 for an all-white
    // one. The darker both pictures are, the smaller the distance that counts, and the order
    // matters because the first matching limit decides.
    if (a.dark > 10200 && b.dark > 10200) {
        t = o = 280;
    } else if (a.dark > 9600 && b.dark > 9600) {
        t = o = 560;
    } else if (a.dark > 8000 && b.dark > 8000) {
        t = 2000;
        o = 1000;
    } else if (a.bright > 7000 && b.bright > 7000) {
        t = 1500;
        o = 750;
    } else {
        t = 4000;
        o = 1000;
    }
}

// One picture is almost fully black and the other is not. A count of exactly 10700 is on neither
// side and gives no fade.
bool IsFade(const CutRecord& a, const CutRecord& b) {
    return (a.dark > 10700 && b.dark < 10700) || (b.dark > 10700 && a.dark < 10700);
}

// The cut kind of the thumbnail with `picture` (0 none, 1 cut, 2 change across a gap, 3 fade).
int32_t CutTest(VideoScanner* s, const uint8_t* pixels, int32_t picture, int32_t expectedDistance) {
    // The two records take turns: the low bit of `cutCount` picks the one to overwrite, and the
    // other still holds the preceding thumbnail.
    CutRecord& current = s->cuts[s->cutCount & 1];
    const CutRecord& previous = s->cuts[(s->cutCount + 1) & 1];
    CutHistogram(pixels, true, current);
    current.picture = picture;
    current.kind = 0;
    current.pictureDistance = 0;
    current.histogramDistance = 0;
    // The first thumbnail has nothing to be compared with and keeps kind 0 and distance 0.
    if (s->cutCount > 0) {
        int64_t sum = 0;
        for (int i = 0; i < kHistogramBins; ++i) {
            sum += std::abs(current.histogram[i] - previous.histogram[i]);
        }
        current.histogramDistance = static_cast<int32_t>(sum >> 10);
        current.pictureDistance = picture - previous.picture;
        int32_t t = 0;
        int32_t o = 0;
        CutThresholds(current, previous, t, o);
        const int32_t d = current.histogramDistance;
        if (current.pictureDistance == expectedDistance) {
            if (d >= t) {
                // A change as large as the threshold but smaller than the preceding one is taken
                // as its aftermath, so one disturbance does not give two cuts in a row.
                current.kind = d >= previous.histogramDistance ? 1 : 0;
            } else if (IsFade(current, previous)) {
                current.kind = 3;
            }
        } else if (d >= o) {
            current.kind = 2;
        } else if (IsFade(current, previous)) {
            current.kind = 3;
        }
    }
    ++s->cutCount;
    return current.kind;
}

void StoreThumbnail(VideoScanner* s, const uint8_t* pixels, int32_t picture, int32_t cutKind) {
    // `produced` only counts up within one Init, and its remainder is the slot, so a full ring
    // loses its oldest thumbnail.
    Thumbnail& t = s->thumbnails[s->produced % s->capacity];
    t.picture = picture;
    t.cutKind = cutKind;
    std::memcpy(t.pixels, pixels, kPictureBytes);
    ++s->produced;
    s->latestPicture = picture;
}

// Held indices run from produced - capacity to produced - 1: with capacity 4 and 10 produced, 6 to
// 9 are held and index 7 lies in slot 3.
const Thumbnail* HeldThumbnail(const VideoScanner* s, int32_t index) {
    if (s == nullptr || s->thumbnails == nullptr || index < 0 || index >= s->produced ||
        index < s->produced - s->capacity) {
        return nullptr;
    }
    return &s->thumbnails[index % s->capacity];
}

// Clears the pointers it frees, so it can run again after a failed Init or feed and once more in
// Destroy.
void FreeParts(VideoScanner* s) {
    std::free(s->thumbnails);
    s->thumbnails = nullptr;
    std::free(s->reduced);
    s->reduced = nullptr;
    if (s->parser) {
        MpegDcParserDestroy(&s->parser);
    }
}

// The MPEG stream: every completed intra picture becomes a thumbnail and goes through the cut test.
// A picture completed before a failure of the same buffer is kept; the failure is answered.
int32_t FeedMpeg(VideoScanner* s, const uint8_t* data, int32_t length) {
    int32_t firstFailure = 0;
    int32_t result = 0;
    bool sequenceEnd = false;
    int32_t offset = 0;
    // The parser holds one finished picture at a time and stops after completing it, so each must
    // be taken before the rest of the buffer is fed. An empty buffer still makes one call.
    do {
        int32_t consumed = 0;
        int32_t failure = 0;
        const int32_t bits = MpegDcParserFeedSome(s->parser, data + offset, length - offset, &consumed, &failure);
        offset += consumed;
        // Later failures do not replace the first one, and parsing goes on to the end of the
        // buffer unless the failure is AVCUE_MISSING.
        if (failure < 0 && firstFailure == 0) {
            firstFailure = failure;
        }
        const MpegDcParser* p = s->parser;
        s->pictureCounter = p->pictureCounter;
        s->latestWidth = p->width;
        s->latestHeight = p->height;
        if (p->haveSequence) {
            s->frameRate = FrameRateOfCode(p->frameRateCode);
        }
        if (bits & kSequenceEnd) {
            sequenceEnd = true;
        }
        if (bits & kPictureReady) {
            // Codes 1 to 3 are the rates up to 25 pictures a second, where intra pictures are
            // expected 12 apart; all other codes expect 15.
            const int32_t expected = (p->frameRateCode >= 1 && p->frameRateCode <= 3) ? 12 : 15;
            const int32_t kind = CutTest(s, p->rgb, p->nextAnchor - 1, expected);
            StoreThumbnail(s, p->rgb, p->nextAnchor, kind != 0 ? 1 : 0);
            // 1 tells of a new thumbnail, 3 of one that is also a cut. The three cut kinds are
            // folded into a single flag here.
            result |= kind != 0 ? 3 : 1;
        }
    } while (offset < length && firstFailure != AVCUE_MISSING);
    if (firstFailure < 0) {
        return firstFailure;
    }
    if (result != 0) {
        return result;
    }
    // The sequence end is answered only when the buffer gave neither a failure nor a thumbnail.
    return sequenceEnd ? 4 : 0;
}

// Sizes the reducer for pictures of w x h: boxes of ceil(w / 90) x ceil(h / 60) pixels.
int32_t SizeReducer(VideoScanner* s, int32_t w, int32_t h) {
    if (w < 1 || h < 1 || w > 8192 || h > 8192) {
        return AVCUE_MISSING;
    }
    s->inputWidth = w;
    s->inputHeight = h;
    // Rounding up makes neighbouring boxes overlap when the size does not divide evenly: a width
    // of 100 gives boxes 2 wide starting at 0, 1, 2 and so on.
    s->boxWidth = (w + kPictureWidth - 1) / kPictureWidth;
    s->boxHeight = (h + kPictureHeight - 1) / kPictureHeight;
    for (int x = 0; x < kPictureWidth; ++x) {
        if (w == 704 || w == 352) {
            // These widths are taken as 720 and 360 wide, the last two columns as the third-to-last.
            const int column = x < kPictureWidth - 2 ? x : kPictureWidth - 3;
            // For 704 the boxes are 8 wide and column 87 starts at 696, ending exactly at the
            // edge; column 88 would start at 704, outside the picture, hence the repeat.
            s->columnStart[x] = column * (w == 704 ? 720 : 360) / kPictureWidth;
        } else {
            s->columnStart[x] = x * w / kPictureWidth;
        }
    }
    for (int y = 0; y < kPictureHeight; ++y) {
        s->rowStart[y] = y * h / kPictureHeight;
    }
    // Holds the last four reduced pictures, enough to reach the one three back.
    s->reduced = static_cast<uint8_t*>(std::calloc(4, kPictureBytes));
    return s->reduced ? 0 : AVCUE_NO_MEMORY;
}

// Kind 1 has one luma plane and two chroma planes halved both ways, odd sizes rounded up: 720 x
// 480 needs 345600 + 172800 = 518400 bytes. The 64-bit arguments keep the products from
// overflowing.
int64_t NeededBytes(int32_t kind, int64_t w, int64_t h) {
    switch (kind) {
    case 1: return w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2);
    case 2: return 2 * w * h;
    default: return 3 * w * h;
    }
}

// The picture reduced to 90 x 60 RGB by box averages.
void Reduce(const VideoScanner* s, const uint8_t* data, uint8_t* out) {
    const int32_t w = s->inputWidth;
    const int32_t h = s->inputHeight;
    const int32_t chromaWidth = (w + 1) / 2;
    const uint8_t* uPlane = data + static_cast<int64_t>(w) * h;
    const uint8_t* vPlane = uPlane + static_cast<int64_t>(chromaWidth) * ((h + 1) / 2);
    for (int y = 0; y < kPictureHeight; ++y) {
        const int32_t y0 = s->rowStart[y];
        // Boxes near the lower and right edges are cut short there, and the mean divides by the
        // pixels really summed.
        const int32_t y1 = std::min(y0 + s->boxHeight, h);
        for (int x = 0; x < kPictureWidth; ++x) {
            const int32_t x0 = s->columnStart[x];
            const int32_t x1 = std::min(x0 + s->boxWidth, w);
            // Kind 4 samples every second column of a box.
            const int32_t step = s->kind == 4 ? 2 : 1;
            int64_t sum[3] = {0, 0, 0};
            int64_t count = 0;
            for (int32_t py = y0; py < y1; ++py) {
                for (int32_t px = x0; px < x1; px += step) {
                    const int64_t at = static_cast<int64_t>(py) * w + px;
                    int v[3];
                    switch (s->kind) {
                    case 1: {
                        const int64_t c = static_cast<int64_t>(py / 2) * chromaWidth + px / 2;
                        v[0] = data[at];
                        v[1] = uPlane[c];
                        v[2] = vPlane[c];
                        break;
                    }
                    case 2: {
                        // Two neighbouring pixels share their chroma: clearing the low bit of `px`
                        // finds the pair, whose bytes are luma, first chroma, luma, second chroma.
                        const uint8_t* pair = data + 2 * (static_cast<int64_t>(py) * w + (px & ~1));
                        v[0] = data[2 * at];
                        v[1] = pair[1];
                        v[2] = pair[3];
                        break;
                    }
                    case 3:
                        v[0] = data[3 * at];
                        v[1] = data[3 * at + 1];
                        v[2] = data[3 * at + 2];
                        break;
                    default: {
                        // The rows are stored bottom up and the bytes in blue, green, red order,
                        // so both are reversed here.
                        const uint8_t* p = data + 3 * (static_cast<int64_t>(h - 1 - py) * w + px);
                        v[0] = p[2];
                        v[1] = p[1];
                        v[2] = p[0];
                        break;
                    }
                    }
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += v[c];
                    }
                    ++count;
                }
            }
            uint8_t* pixel = out + 3 * (y * kPictureWidth + x);
            uint8_t mean[3];
            for (int c = 0; c < 3; ++c) {
                mean[c] = static_cast<uint8_t>(count ? sum[c] / count : 0);
            }
            // Kinds 1 and 2 are averaged as luma and chroma and converted once per output pixel;
            // the others are already RGB.
            if (s->kind <= 2) {
                YCbCrToRgb(mean[0], mean[1], mean[2], pixel);
            } else {
                std::memcpy(pixel, mean, 3);
            }
        }
    }
}

// Uncompressed pictures, one a feed: reduced, then the windowed cut test at the picture 3 back.
int32_t FeedPictures(VideoScanner* s, const uint8_t* data, int32_t w, int32_t h, int32_t length) {
    if (s->firstCall) {
        s->firstCall = false;
        // The first call fixes the picture size, even if its data is then refused. If sizing
        // fails, the thumbnails are freed too, so later feeds are refused until a new Init.
        if (const int32_t sized = SizeReducer(s, w, h); sized < 0) {
            FreeParts(s);
            return sized;
        }
    } else if (w != s->inputWidth || h != s->inputHeight) {
        return AVCUE_MISSING;
    }
    if (data == nullptr || length < NeededBytes(s->kind, w, h)) {
        return AVCUE_MISSING;
    }
    // Counted only after the checks, so a refused picture leaves no gap in the numbering.
    const int32_t n = ++s->pictureCounter;
    uint8_t* picture = s->reduced + static_cast<size_t>(n % 4) * kPictureBytes;
    Reduce(s, data, picture);
    CutRecord current;
    CutHistogram(picture, false, current);
    int64_t sum = 0;
    if (n > 0) {
        for (int i = 0; i < kHistogramBins; ++i) {
            sum += std::abs(current.histogram[i] - s->previous.histogram[i]);
        }
    }
    s->previous = current;
    s->windowDistance[n % 8] = static_cast<int32_t>(sum >> 10);
    s->windowDark[n % 8] = current.dark;
    s->windowBright[n % 8] = current.bright;
    bool cut = false;
    // The picture judged is three back, with up to three distances on each side: at n = 10 it is
    // picture 7 against 4 to 10. The eight window slots cover those seven pictures.
    if (n >= 4) {
        const int32_t back = n - 3;
        int32_t largest = -1;
        int32_t largestAt = -1;
        // Picture 0 has no predecessor and hence no real distance, so the search stops at 1.
        // Running from the newest with a strict comparison gives a tie to the later picture.
        for (int32_t t = n; t >= std::max(1, n - 6); --t) {
            if (s->windowDistance[t % 8] > largest) {
                largest = s->windowDistance[t % 8];
                largestAt = t;
            }
        }
        const int32_t darkA = s->windowDark[back % 8];
        const int32_t darkB = s->windowDark[(back - 1) % 8];
        const int32_t brightA = s->windowBright[back % 8];
        const int32_t brightB = s->windowBright[(back - 1) % 8];
        // Both pictures at 9501 or darker need 280, both from 7001 up need 1200. If either is
        // below that, 3000 is needed, or 1500 when both are bright.
        int32_t threshold = darkA >= 9501 && darkB >= 9501 ? 280 : 1200;
        if (darkA < 7001 || darkB < 7001) {
            threshold = brightA > 6000 && brightB > 6000 ? 1500 : 3000;
        }
        // Crossing the nearly black limit between the two pictures counts as a cut whatever the
        // distances say.
        cut = (largestAt == back && largest >= threshold) || ((darkA > 10700) != (darkB > 10700));
    }
    const int32_t back = n - 3;
    // Without a cut, a thumbnail is due 15 pictures after the last stored one: storing picture 0
    // at n = 3 sets `noted` to 15. A cut is stored at once and restarts that spacing.
    if (back < 0 || (!cut && back < s->noted)) {
        return 0;
    }
    StoreThumbnail(s, s->reduced + static_cast<size_t>(back % 4) * kPictureBytes, back, cut ? 1 : 0);
    s->noted = n + 12;
    return cut ? 3 : 1;
}

} // namespace

// Rates are in pictures per thousand seconds. Codes outside 1 to 8 give 0, for which PictureTime
// answers 0.
int32_t FrameRateOfCode(int code) {
    static constexpr int32_t kRates[9] = {0, 23976, 24000, 25000, 29970, 30000, 50000, 59940, 60000};
    return code >= 1 && code <= 8 ? kRates[code] : 0;
}

int32_t PictureTime(int32_t n, int32_t frameRate) {
    int32_t b = 0;
    int32_t c = 0;
    switch (frameRate) {
    case 23976: b = 24; c = 1001; break;
    case 24000: b = 24; c = 1000; break;
    case 25000: b = 25; c = 1000; break;
    case 29970: b = 30; c = 1001; break;
    case 30000: b = 30; c = 1000; break;
    case 50000: b = 50; c = 1000; break;
    case 59940: b = 60; c = 1001; break;
    case 60000: b = 60; c = 1000; break;
    default: return 0;
    }
    if (n < 0) {
        return 0;
    }
    // Each group of `b` pictures lasts exactly `c` milliseconds and only the remainder is rounded
    // up. At 29970, picture 31 gives 1001 + (1001 + 29) / 30 = 1035.
    return c * (n / b) + (c * (n % b) + b - 1) / b;
}

void CutHistogram(const uint8_t* pixels, bool stretch, CutRecord& record) {
    std::memset(record.histogram, 0, sizeof record.histogram);
    // Every second pixel is taken, 2700 in all, and each spreads a total weight of 16 * 16 * 16 =
    // 4096.
    for (int p = 0; p < kPictureWidth * kPictureHeight; p += 2) {
        int point[3];
        int fraction[3];
        for (int ch = 0; ch < 3; ++ch) {
            int v = pixels[3 * p + ch];
            if (stretch) {
                // Widens the range by 9/8 and lowers it by 16, so 16 becomes 2 and 235 becomes
                // 248; the clamp catches both ends.
                v = ClampTo(((v * 288) >> 8) - 16, 0, 255);
            }
            // Grid points lie 64 apart and the fraction is in sixteenths: 100 gives point 1 and
            // fraction 9, so 7/16 goes to point 1 and 9/16 to point 2.
            point[ch] = v / 64;
            fraction[ch] = (v >> 2) & 15;
        }
        // The three bits of `corner` choose the lower or upper grid point for each channel, and
        // the weights multiply. The bin is a base-five number with red as its highest digit, at
        // most 4 * 25 + 4 * 5 + 4 = 124.
        for (int corner = 0; corner < 8; ++corner) {
            int bin = 0;
            int weight = 1;
            for (int ch = 0; ch < 3; ++ch) {
                const bool upper = (corner >> (2 - ch)) & 1;
                const int w = upper ? fraction[ch] : 16 - fraction[ch];
                if (w == 0) {
                    weight = 0;
                    break;
                }
                weight *= w;
                bin = bin * 5 + point[ch] + (upper ? 1 : 0);
            }
            if (weight != 0) {
                record.histogram[bin] += weight;
            }
        }
    }
    // Read before the clamp below: a clamped bin would give at most 2929 and could not reach any
    // of the dark or bright limits.
    record.dark = record.histogram[0] >> 10;
    record.bright = record.histogram[kHistogramBins - 1] >> 10;
    for (int32_t& bin : record.histogram) {
        bin = bin > kBinClamp ? kBinClamp : bin;
    }
}

} // namespace AvCue

using AvCue::HeldThumbnail;

extern "C" {

int32_t VideoScannerCreate(VideoScanner** scanner) {
    if (scanner == nullptr) {
        return AVCUE_MISSING;
    }
    // The object is constructed in calloc memory, so Destroy must release it with free and not
    // delete.
    void* memory = std::calloc(1, sizeof(VideoScanner));
    if (memory == nullptr) {
        *scanner = nullptr;
        return AVCUE_NO_MEMORY;
    }
    *scanner = new (memory) VideoScanner();
    return 0;
}

int32_t VideoScannerInit(VideoScanner* s, int32_t capacity, int32_t kind) {
    if (s == nullptr) {
        return AVCUE_MISSING;
    }
    // Checked before anything is released, so a wrong kind leaves a working scanner as it was.
    if (kind < 1 || kind > AvCue::kMpegKind) {
        return AVCUE_WRONG_KIND;
    }
    // Must come before the record is reset, which would otherwise lose the pointers to the old
    // buffers.
    AvCue::FreeParts(s);
    static_cast<AvCue::VideoScannerRecord&>(*s) = AvCue::VideoScannerRecord();
    s->kind = kind;
    // At least 1, because every slot is found by a remainder of the capacity.
    s->capacity = capacity > 0 ? capacity : 1;
    s->thumbnails = static_cast<AvCue::Thumbnail*>(std::calloc(static_cast<size_t>(s->capacity),
                                                                sizeof(AvCue::Thumbnail)));
    if (s->thumbnails == nullptr) {
        return AVCUE_NO_MEMORY;
    }
    if (kind != AvCue::kMpegKind) {
        return 0; // the reducer is sized by the first picture
    }
    int32_t made = MpegDcParserCreate(&s->parser);
    if (made == 0) {
        made = MpegDcParserInit(s->parser);
    }
    if (made < 0) {
        AvCue::FreeParts(s);
        return made;
    }
    return 0;
}

int32_t VideoScannerFeed(VideoScanner* s, const uint8_t* data, int32_t width, int32_t height, int32_t length) {
    // Also refuses feeds after a failed Init, which leaves no thumbnails.
    if (s == nullptr || s->thumbnails == nullptr || length < 0 || (data == nullptr && length > 0)) {
        return AVCUE_MISSING;
    }
    if (s->kind != AvCue::kMpegKind) {
        return AvCue::FeedPictures(s, data, width, height, length);
    }
    return s->parser ? AvCue::FeedMpeg(s, data, length) : AVCUE_MISSING;
}

int32_t VideoScannerWidth(const VideoScanner*) {
    return AvCue::kPictureWidth;
}

int32_t VideoScannerHeight(const VideoScanner*) {
    return AvCue::kPictureHeight;
}

int32_t VideoScannerLatest(const VideoScanner* s) {
    // Gives -1 while no thumbnail has been made.
    return s == nullptr ? AVCUE_MISSING : s->produced - 1;
}

const uint8_t* VideoScannerThumbnail(const VideoScanner* s, int32_t index) {
    const AvCue::Thumbnail* t = HeldThumbnail(s, index);
    // Points into the ring, so the pixels change once the slot is reused and the pointer ends with
    // the next Init or Destroy.
    return t ? t->pixels : nullptr;
}

int32_t VideoScannerThumbnailTime(const VideoScanner* s, int32_t index) {
    const AvCue::Thumbnail* t = HeldThumbnail(s, index);
    return t ? AvCue::PictureTime(t->picture, s->frameRate) : AVCUE_MISSING;
}

int32_t VideoScannerThumbnailValue(const VideoScanner* s, int32_t index) {
    const AvCue::Thumbnail* t = HeldThumbnail(s, index);
    return t ? t->cutKind : AVCUE_MISSING;
}

// The current picture; for uncompressed pictures the one the cut test has reached (3 back).
static int32_t CurrentPicture(const VideoScanner* s) {
    // Goes below 0 during the first uncompressed pictures; PictureTime turns that into time 0.
    return s->kind == AvCue::kMpegKind ? s->pictureCounter : s->pictureCounter - 3;
}

int32_t VideoScannerCurrentTime(const VideoScanner* s) {
    return s == nullptr ? AVCUE_MISSING : AvCue::PictureTime(CurrentPicture(s), s->frameRate);
}

int32_t VideoScannerPictureCount(const VideoScanner* s) {
    return s == nullptr ? AVCUE_MISSING : CurrentPicture(s);
}

int32_t VideoScannerNextCut(VideoScanner* s) {
    if (s == nullptr) {
        return AVCUE_MISSING;
    }
    int32_t index = s->nextExamined;
    // Cuts that were overwritten before being asked for are skipped: with capacity 4, 10 produced
    // and `nextExamined` at 3, the search starts at 6.
    if (index < s->produced - s->capacity) {
        index = s->produced - s->capacity;
    }
    for (; index < s->produced; ++index) {
        if (s->thumbnails[index % s->capacity].cutKind != 0) {
            // Remembers where to go on, so each cut is handed out once; the thumbnails themselves
            // are not altered.
            s->nextExamined = index + 1;
            return index;
        }
    }
    s->nextExamined = s->produced;
    return AVCUE_NOTHING_MORE;
}

int32_t VideoScannerDestroy(VideoScanner** scanner) {
    if (scanner == nullptr || *scanner == nullptr) {
        return AVCUE_MISSING;
    }
    AvCue::FreeParts(*scanner);
    // No destructor runs here, so members that own something have to be released in FreeParts.
    std::free(*scanner);
    *scanner = nullptr;
    return 0;
}

} // extern "C"
