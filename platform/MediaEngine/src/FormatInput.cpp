// Opening FFmpeg demuxers over files and memory, with probing bounded and one thread per decoder.
#include "FormatInput.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>

namespace Velmora {
namespace {

constexpr int kMemoryBufferBytes = 32 * 1024;

bool EndsWithPcm(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return tail == ".pcm";
}

int ReadMemory(void* opaque, uint8_t* buffer, int size) {
    auto* cursor = static_cast<FormatMemoryCursor*>(opaque);
    const size_t left = cursor->size - cursor->position;
    if (left == 0) {
        return AVERROR_EOF;
    }
    const size_t count = std::min(left, static_cast<size_t>(size));
    std::memcpy(buffer, cursor->data + cursor->position, count);
    cursor->position += count;
    return static_cast<int>(count);
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
    auto* cursor = static_cast<FormatMemoryCursor*>(opaque);
    if (whence & AVSEEK_SIZE) {
        return static_cast<int64_t>(cursor->size);
    }
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = static_cast<int64_t>(cursor->position);
        break;
    case SEEK_END:
        base = static_cast<int64_t>(cursor->size);
        break;
    default:
        return -1;
    }
    const int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(cursor->size)) {
        return -1;
    }
    cursor->position = static_cast<size_t>(target);
    return target;
}

} // namespace

const char* KnownFormatWhitelist() {
    // Only the containers of the kinds the engine knows are opened, and only local files: a
    // playlist or a concatenation list disguised as a movie never makes FFmpeg open other files or
    // the network. MP4/MOV and Matroska/WebM are the foreign movie containers a desktop plays;
    // camcorders' AVCHD files are transport streams.
    return "dv,avi,mpeg,mpegts,mpegvideo,mp3,wav,ac3,asf,mov,matroska,s16le";
}

void SetKnownInputOptions(AVDictionary** options) {
    av_dict_set(options, "format_whitelist", KnownFormatWhitelist(), 0);
    // Probing reads at most a few megabytes and two seconds of a stream, enough for every kind the
    // engine knows.
    av_dict_set(options, "probesize", "5000000", 0);
    av_dict_set(options, "analyzeduration", "2000000", 0);
}

void BoundPcmDataProbe(AVFormatContext* format) {
    // The first packet the WAVE demuxer reads is 4096 bytes; the format was probed already.
    constexpr int64_t kPcmDataProbeBytes = 4096;
    if (format == nullptr || format->iformat == nullptr || std::strcmp(format->iformat->name, "wav") != 0) {
        return;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecID codec = format->streams[i]->codecpar->codec_id;
        if (codec < AV_CODEC_ID_FIRST_AUDIO || codec >= AV_CODEC_ID_ADPCM_IMA_QT) {
            return; // not PCM
        }
    }
    format->probesize = std::min<int64_t>(format->probesize, kPcmDataProbeBytes);
}

std::unique_ptr<FormatInput> FormatInput::OpenFile(const std::string& path) {
    std::unique_ptr<FormatInput> input(new FormatInput());
    if (!input->Open(path.c_str(), EndsWithPcm(path))) {
        return nullptr;
    }
    return input;
}

std::unique_ptr<FormatInput> FormatInput::OpenMemory(const uint8_t* data, size_t size) {
    std::unique_ptr<FormatInput> input(new FormatInput());
    input->memory_ = FormatMemoryCursor{data, size, 0};
    auto* buffer = static_cast<unsigned char*>(av_malloc(kMemoryBufferBytes));
    if (!buffer) {
        return nullptr;
    }
    input->memoryIo_ =
        avio_alloc_context(buffer, kMemoryBufferBytes, 0, &input->memory_, &ReadMemory, nullptr, &SeekMemory);
    if (!input->memoryIo_) {
        av_free(buffer);
        return nullptr;
    }
    input->context_ = avformat_alloc_context();
    if (!input->context_) {
        return nullptr;
    }
    input->context_->pb = input->memoryIo_;
    input->context_->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (!input->Open("", false)) {
        return nullptr;
    }
    return input;
}

bool FormatInput::Open(const char* url, bool rawPcm) {
    const AVInputFormat* format = nullptr;
    AVDictionary* options = nullptr;
    if (rawPcm) {
        format = av_find_input_format("s16le");
        av_dict_set(&options, "sample_rate", "48000", 0);
        av_dict_set(&options, "ch_layout", "stereo", 0);
    }
    SetKnownInputOptions(&options);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&context_, url, format, &options);
    av_dict_free(&options);
    if (opened < 0) {
        context_ = nullptr; // freed by avformat_open_input on failure
        return false;
    }
    BoundPcmDataProbe(context_);
    // Decoders opened for stream information run on one thread, so results never depend on timing.
    // Streams found while reading (MPEG program streams start with none) get the defaults.
    const unsigned known = context_->nb_streams;
    std::unique_ptr<AVDictionary*[]> streamOptions(new AVDictionary*[known + 1]());
    for (unsigned i = 0; i < known; ++i) {
        av_dict_set(&streamOptions[i], "threads", "1", 0);
    }
    const int found = avformat_find_stream_info(context_, streamOptions.get());
    for (unsigned i = 0; i < known; ++i) {
        av_dict_free(&streamOptions[i]);
    }
    return found >= 0 && context_->nb_streams > 0;
}

int64_t FormatInput::SizeBytes() const {
    if (!context_ || !context_->pb) {
        return 0;
    }
    const int64_t size = avio_size(context_->pb);
    return size > 0 ? size : 0;
}

FormatInput::~FormatInput() {
    if (context_) {
        avformat_close_input(&context_);
    }
    if (memoryIo_) {
        av_freep(&memoryIo_->buffer);
        avio_context_free(&memoryIo_);
    }
}

} // namespace Velmora
