// The Windows Media analyser: ASF headers read with libavformat's ASF reader.
#include "FormatAnalyzer.h"

#include "os/Path.h"
#include "os/Text.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstring>
#include <memory>
#include <strings.h>
#include <string>

namespace Velmora {
namespace {

struct InputClose {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};

// The header attribute's text, or null when the file has none.
const char* Attribute(const AVFormatContext* c, const char* name) {
    const AVDictionaryEntry* entry = av_dict_get(c->metadata, name, nullptr, AV_DICT_MATCH_CASE);
    return entry ? entry->value : nullptr;
}

// A boolean attribute; the reader gives booleans as "0"/"1" (some writers as "true"/"false").
bool IsTrue(const char* value) {
    return value && (std::strcmp(value, "1") == 0 || strcasecmp(value, "true") == 0);
}

void TakeVideoStream(const AVStream* s, LVideoFormat& format) {
    const AVCodecParameters* p = s->codecpar;
    const bool mpeg2 = p->codec_id == AV_CODEC_ID_MPEG2VIDEO;
    if (mpeg2) {
        format.codec = LVideoFormat::VC_WM_MPEG2;
    } else if (p->codec_id == AV_CODEC_ID_WMV1 || p->codec_id == AV_CODEC_ID_WMV2 ||
               p->codec_id == AV_CODEC_ID_WMV3) {
        format.codec = LVideoFormat::VC_WMV;
    }
    format.maxBitRate = p->bit_rate > 0 ? static_cast<uint32_t>(p->bit_rate) : 0;
    format.width = p->width > 0 ? static_cast<uint32_t>(p->width) : 0;
    format.height = p->height > 0 ? static_cast<uint32_t>(p->height) : 0;
    // Only MPEG-2 video carries a picture aspect ratio in its Windows Media format block.
    if (mpeg2 && p->width > 0 && p->height > 0) {
        AVRational sar = p->sample_aspect_ratio.num > 0 ? p->sample_aspect_ratio : AVRational{1, 1};
        int x = 0;
        int y = 0;
        av_reduce(&x, &y, int64_t{sar.num} * p->width, int64_t{sar.den} * p->height, 10000);
        format.aspectX = static_cast<uint32_t>(x);
        format.aspectY = static_cast<uint32_t>(y);
    }
    // The format block gives the frame time in 100 ns units; the rate is whole frames per second.
    const AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        const int64_t frameTime = std::llround(1e7 * rate.den / rate.num);
        format.frameRate = frameTime > 0 ? static_cast<uint32_t>(10000000 / frameTime) : 0;
    }
}

} // namespace

ProbeResult* WmFormatAnalyzer::Analyze(const char16_t* path) {
    if (!path) {
        return nullptr;
    }
    const std::string native = Os::ToNativePath(path);
    AVFormatContext* raw = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0); // a path names a local file, nothing else
    const int opened = avformat_open_input(&raw, native.c_str(), av_find_input_format("asf"), &options);
    av_dict_free(&options);
    if (opened < 0) {
        return nullptr;
    }
    std::unique_ptr<AVFormatContext, InputClose> input(raw);
    if (avformat_find_stream_info(input.get(), nullptr) < 0) {
        return nullptr;
    }
    LVideoFormat format(LVideoFormat::VC_UNKNOWN, VS_UNKNOWN);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            TakeVideoStream(input->streams[i], format); // a later video stream overwrites an earlier one
        }
    }
    // The reader has no "FileSize" attribute; the header's file size is the file's own size.
    const uint64_t fileSize = FileSizeBytes(path);
    format.fileSizeLow = static_cast<uint32_t>(fileSize & 0xFFFFFFFFu);
    format.fileSizeHigh = static_cast<uint32_t>(fileSize >> 32);
    const int64_t durationMs = input->duration > 0 ? input->duration / 1000 : 0;
    format.duration.SetMilliSec(durationMs);
    format.bitRateMode = IsTrue(Attribute(input.get(), "IsVBR")) ? 2 : 1;
    format.closedCaptions = IsTrue(Attribute(input.get(), "WM/VideoClosedCaptioning"));
    if (durationMs != 0) {
        const auto bitRate = static_cast<uint32_t>(fileSize * 8000 / static_cast<uint64_t>(durationMs));
        format.bitRate = bitRate;
        format.maxBitRate = bitRate;
    }
    const char* title = Attribute(input.get(), "title");
    return new ProbeResult(format, LString(title ? Os::Utf8ToUtf16(title) : std::u16string()));
}

} // namespace Velmora
