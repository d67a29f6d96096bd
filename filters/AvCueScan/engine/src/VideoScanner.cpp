// The video scanner: thumbnails of the intra pictures of an MPEG video stream and the cut test
// between consecutive thumbnails.
#include "VideoScanner.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace AvCue {
namespace {

constexpr int32_t kMpegKind = 5;
constexpr int32_t kBinClamp = 3000000;

int32_t ClampTo(int32_t v, int32_t low, int32_t high) {
    return v < low ? low : (v > high ? high : v);
}

// Thresholds (T at the expected anchor distance, O across a gap) from the two pictures' counts.
void CutThresholds(const CutRecord& a, const CutRecord& b, int32_t& t, int32_t& o) {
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

bool IsFade(const CutRecord& a, const CutRecord& b) {
    return (a.dark > 10700 && b.dark < 10700) || (b.dark > 10700 && a.dark < 10700);
}

// The cut kind of the thumbnail with `picture` (0 none, 1 cut, 2 change across a gap, 3 fade).
int32_t CutTest(VideoScanner* s, const uint8_t* pixels, int32_t picture, int32_t expectedDistance) {
    CutRecord& current = s->cuts[s->cutCount & 1];
    const CutRecord& previous = s->cuts[(s->cutCount + 1) & 1];
    CutHistogram(pixels, true, current);
    current.picture = picture;
    current.kind = 0;
    current.pictureDistance = 0;
    current.histogramDistance = 0;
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
    Thumbnail& t = s->thumbnails[s->produced % s->capacity];
    t.picture = picture;
    t.cutKind = cutKind;
    std::memcpy(t.pixels, pixels, kPictureBytes);
    ++s->produced;
    s->latestPicture = picture;
}

const Thumbnail* HeldThumbnail(const VideoScanner* s, int32_t index) {
    if (s == nullptr || s->thumbnails == nullptr || index < 0 || index >= s->produced ||
        index < s->produced - s->capacity) {
        return nullptr;
    }
    return &s->thumbnails[index % s->capacity];
}

void FreeParts(VideoScanner* s) {
    std::free(s->thumbnails);
    s->thumbnails = nullptr;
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
    do {
        int32_t consumed = 0;
        int32_t failure = 0;
        const int32_t bits = MpegDcParserFeedSome(s->parser, data + offset, length - offset, &consumed, &failure);
        offset += consumed;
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
            const int32_t expected = (p->frameRateCode >= 1 && p->frameRateCode <= 3) ? 12 : 15;
            const int32_t kind = CutTest(s, p->rgb, p->nextAnchor - 1, expected);
            StoreThumbnail(s, p->rgb, p->nextAnchor, kind != 0 ? 1 : 0);
            result |= kind != 0 ? 3 : 1;
        }
    } while (offset < length && firstFailure != AVCUE_MISSING);
    if (firstFailure < 0) {
        return firstFailure;
    }
    if (result != 0) {
        return result;
    }
    return sequenceEnd ? 4 : 0;
}

} // namespace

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
    return c * (n / b) + (c * (n % b) + b - 1) / b;
}

void CutHistogram(const uint8_t* pixels, bool stretch, CutRecord& record) {
    std::memset(record.histogram, 0, sizeof record.histogram);
    for (int p = 0; p < kPictureWidth * kPictureHeight; p += 2) {
        int point[3];
        int fraction[3];
        for (int ch = 0; ch < 3; ++ch) {
            int v = pixels[3 * p + ch];
            if (stretch) {
                v = ClampTo(((v * 288) >> 8) - 16, 0, 255);
            }
            point[ch] = v / 64;
            fraction[ch] = (v >> 2) & 15;
        }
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
    if (kind != AvCue::kMpegKind) {
        return AVCUE_WRONG_KIND;
    }
    AvCue::FreeParts(s);
    static_cast<AvCue::VideoScannerRecord&>(*s) = AvCue::VideoScannerRecord();
    s->kind = kind;
    s->capacity = capacity > 0 ? capacity : 1;
    s->thumbnails = static_cast<AvCue::Thumbnail*>(std::calloc(static_cast<size_t>(s->capacity),
                                                                sizeof(AvCue::Thumbnail)));
    if (s->thumbnails == nullptr) {
        return AVCUE_NO_MEMORY;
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

int32_t VideoScannerFeed(VideoScanner* s, const uint8_t* data, int32_t /*width*/, int32_t /*height*/,
                         int32_t length) {
    if (s == nullptr || s->thumbnails == nullptr || s->parser == nullptr || length < 0 ||
        (data == nullptr && length > 0)) {
        return AVCUE_MISSING;
    }
    return AvCue::FeedMpeg(s, data, length);
}

int32_t VideoScannerWidth(const VideoScanner*) {
    return AvCue::kPictureWidth;
}

int32_t VideoScannerHeight(const VideoScanner*) {
    return AvCue::kPictureHeight;
}

int32_t VideoScannerLatest(const VideoScanner* s) {
    return s == nullptr ? AVCUE_MISSING : s->produced - 1;
}

const uint8_t* VideoScannerThumbnail(const VideoScanner* s, int32_t index) {
    const AvCue::Thumbnail* t = HeldThumbnail(s, index);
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

int32_t VideoScannerCurrentTime(const VideoScanner* s) {
    return s == nullptr ? AVCUE_MISSING : AvCue::PictureTime(s->pictureCounter, s->frameRate);
}

int32_t VideoScannerPictureCount(const VideoScanner* s) {
    return s == nullptr ? AVCUE_MISSING : s->pictureCounter;
}

int32_t VideoScannerNextCut(VideoScanner* s) {
    if (s == nullptr) {
        return AVCUE_MISSING;
    }
    int32_t index = s->nextExamined;
    if (index < s->produced - s->capacity) {
        index = s->produced - s->capacity;
    }
    for (; index < s->produced; ++index) {
        if (s->thumbnails[index % s->capacity].cutKind != 0) {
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
    std::free(*scanner);
    *scanner = nullptr;
    return 0;
}

} // extern "C"
