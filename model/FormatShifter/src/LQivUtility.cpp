// LQivUtility: media-engine media types and MPEG kinds to the suite's codec numbers.
#include "FormatShifter/LQivUtility.h"

#include "FormatShifter/ILQivMediaFacts.h"

namespace Velmora {

namespace {

constexpr int kMediaMpeg = 1;
constexpr int kMpegTransportStream = 2;
constexpr int kMpegAudioAc3 = 5;

// Media types 2, 3 and 4 give the codes 0, 1 and 2 for video and audio alike; -1 for other types.
int NonMpegCode(int mediaType) {
    return mediaType >= 2 && mediaType <= 4 ? mediaType - 2 : -1;
}

// The aspect pair to report: the MPEG object's own for a transport stream, else the media object's;
// zeros without a media object.
void AspectPair(const ILQivMediaFacts* media, uint32_t& first, uint32_t& second) {
    if (media == nullptr) {
        return;
    }
    if (media->GetMediaType() == kMediaMpeg && media->GetMpegKind() == kMpegTransportStream) {
        media->GetMpegAspect(first, second);
        return;
    }
    media->GetAspect(first, second);
}

} // namespace

int LQivUtility::GetVideoFormat(const ILQivMediaFacts* media) {
    if (media == nullptr) {
        return -1;
    }
    if (media->GetMediaType() == kMediaMpeg) {
        return getMpegVideoFormat(media->GetMpegKind());
    }
    return NonMpegCode(media->GetMediaType());
}

int LQivUtility::GetAudioFormat(const ILQivMediaFacts* media) {
    if (media == nullptr) {
        return -1;
    }
    if (media->GetMediaType() != kMediaMpeg) {
        return NonMpegCode(media->GetMediaType());
    }
    switch (media->GetMpegKind()) {
    case 0:
        return 3;
    case 1:
        return media->GetMpegAudioKind() == kMpegAudioAc3 ? 11 : 4;
    case 2:
        return 5;
    default:
        return -1;
    }
}

uint32_t LQivUtility::GetAspectNum(const ILQivMediaFacts* media) {
    uint32_t first = 0;
    uint32_t second = 0;
    AspectPair(media, first, second);
    return second;
}

uint32_t LQivUtility::GetAspectDen(const ILQivMediaFacts* media) {
    uint32_t first = 0;
    uint32_t second = 0;
    AspectPair(media, first, second);
    return first;
}

int LQivUtility::getMpegVideoFormat(int mpegKind) {
    switch (mpegKind) {
    case 0:
        return 3;
    case 1:
        return 5;
    case 2:
        return 6;
    default:
        return -1;
    }
}

} // namespace Velmora
