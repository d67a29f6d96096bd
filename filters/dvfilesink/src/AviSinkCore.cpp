// The AVI writer over libavformat.
#include "AviSinkCore.h"

#include "os/Path.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cstring>
#include <new>

namespace Velmora {

// Describes interleaved 16-bit PCM: 4 channels at 32000 give a block of 8 bytes and 256000 bytes a
// second. The extra size of 22 counts the bytes after the 18-byte base format.
WaveFormatExtensible ExtensiblePcmFormat(int channels, int rate) {
    WaveFormatExtensible format{};
    format.format.formatTag = kWaveFormatExtensible;
    format.format.channels = static_cast<uint16_t>(channels);
    format.format.samplesPerSec = static_cast<uint32_t>(rate);
    format.format.avgBytesPerSec = static_cast<uint32_t>(rate * channels * 2);
    format.format.blockAlign = static_cast<uint16_t>(channels * 2);
    format.format.bitsPerSample = 16;
    format.format.extraSize = 22;
    format.validBitsPerSample = 16;
    format.channelMask = ChannelMaskOf(channels);
    format.subFormat = kSubtypePcm;
    return format;
}

void AviSinkParam::SetSound(int channels, int rate, int, int) {
    m_channels = channels;
    m_rate = rate;
    m_mask = ChannelMaskOf(channels);
}

// A null format leaves the earlier sound settings as they are. Only the extensible form carries a
// speaker mask, so for other tags it is derived from the channel count.
void AviSinkParam::SetSoundFormat(const WaveFormatExtensible* format, int) {
    if (format == nullptr) {
        return;
    }
    m_channels = format->format.channels;
    m_rate = static_cast<int>(format->format.samplesPerSec);
    m_mask =
        format->format.formatTag == kWaveFormatExtensible ? format->channelMask : ChannelMaskOf(m_channels);
}

AviSinkCore::~AviSinkCore() {
    Close();
}

// Returns 1 when the file is ready for Write and 0 otherwise. A second Open is refused until
// Close; SetSound or SetSoundFormat must have set channels and rate before.
int AviSinkCore::Open(const std::u16string& name, const AviSinkParam* param) {
    if (m_mux != nullptr || param == nullptr || param->Channels() <= 0 || param->Rate() <= 0) {
        return 0;
    }
    const std::string path = Os::ToNativePath(name);
    if (avformat_alloc_output_context2(&m_mux, nullptr, "avi", path.c_str()) < 0 || m_mux == nullptr) {
        m_mux = nullptr;
        return 0;
    }
    m_packet = av_packet_alloc();
    // The order of creation fixes the stream numbers Write takes: 0 for video, 1 for sound.
    AVStream* video = avformat_new_stream(m_mux, nullptr);
    AVStream* sound = avformat_new_stream(m_mux, nullptr);
    if (m_packet == nullptr || video == nullptr || sound == nullptr) {
        Close();
        return 0;
    }
    const bool is525 = param->Is525();
    // One tick is one frame, so Write can stamp video by counting frames; the frame rate is the
    // inverse.
    video->time_base = is525 ? AVRational{1001, 30000} : AVRational{1, 25};
    video->avg_frame_rate = AVRational{video->time_base.den, video->time_base.num};
    AVCodecParameters* v = video->codecpar;
    v->codec_type = AVMEDIA_TYPE_VIDEO;
    v->codec_id = AV_CODEC_ID_DVVIDEO;
    v->codec_tag = MKTAG('d', 'v', 's', 'd');
    v->width = param->Width();
    v->height = param->Height();
    v->format = is525 ? AV_PIX_FMT_YUV411P : AV_PIX_FMT_YUV420P;
    v->bit_rate = 25000000;

    AVCodecParameters* s = sound->codecpar;
    s->codec_type = AVMEDIA_TYPE_AUDIO;
    s->codec_id = AV_CODEC_ID_PCM_S16LE;
    s->sample_rate = param->Rate();
    // The mask is used only if it names as many speakers as there are channels; 0x3 with 4
    // channels falls back to the default layout for 4.
    if (av_channel_layout_from_mask(&s->ch_layout, param->ChannelMask()) < 0 ||
        s->ch_layout.nb_channels != param->Channels()) {
        av_channel_layout_uninit(&s->ch_layout);
        av_channel_layout_default(&s->ch_layout, param->Channels());
    }
    s->bits_per_coded_sample = 16;
    s->block_align = param->Channels() * 2;
    s->bit_rate = static_cast<int64_t>(param->Rate()) * param->Channels() * 16;
    sound->time_base = AVRational{1, param->Rate()};
    m_soundBlock = s->block_align;

    // The file is opened only after the streams are set up, so an earlier failure leaves the disk
    // untouched.
    if (avio_open(&m_mux->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        Close();
        return 0;
    }
    if (avformat_write_header(m_mux, nullptr) < 0) {
        Close();
        return 0;
    }
    // From here on Write accepts data and Close writes a trailer; after a failed Open neither
    // happens.
    m_headerWritten = true;
    return 1;
}

int AviSinkCore::Write(const void* data, int size, int stream) {
    if (!m_headerWritten || size < 0 || (stream != 0 && stream != 1) || (size > 0 && data == nullptr)) {
        return -1;
    }
    if (size == 0 && stream == 1) {
        return 0; // no sound for this frame
    }
    // The packet gets its own buffer, so the caller's data need only last for this call.
    if (av_new_packet(m_packet, size) < 0) {
        return -1;
    }
    if (size > 0) {
        std::memcpy(m_packet->data, data, static_cast<size_t>(size));
    }
    m_packet->stream_index = stream;
    // An empty video write still takes a tick, which keeps later frames at their times. DV frames
    // are coded independently, hence the key flag on each.
    if (stream == 0) {
        m_packet->pts = m_videoPts++;
        m_packet->duration = 1;
        m_packet->flags |= AV_PKT_FLAG_KEY;
    } else {
        // Sound time counts samples per channel: 7680 bytes in blocks of 4 advance it by 1920.
        const int64_t samples = size / m_soundBlock;
        m_packet->pts = m_soundPts;
        m_packet->duration = samples;
        m_soundPts += samples;
    }
    m_packet->dts = m_packet->pts;
    // The muxer may hold packets back to interleave the streams by time, so a success does not
    // mean the data is on disk.
    const int result = av_interleaved_write_frame(m_mux, m_packet);
    av_packet_unref(m_packet);
    return result < 0 ? -1 : 0;
}

void AviSinkCore::Close() {
    if (m_mux == nullptr) {
        return;
    }
    // The trailer needs the file still open, and is valid only after a header. It also writes out
    // packets held for interleaving.
    if (m_headerWritten) {
        av_write_trailer(m_mux);
        m_headerWritten = false;
    }
    // Freeing the context does not close the file, so this comes first; it does nothing when no
    // file was opened.
    avio_closep(&m_mux->pb);
    avformat_free_context(m_mux);
    m_mux = nullptr;
    av_packet_free(&m_packet);
}

AviSinkCore* CreateAviSinkCore() {
    return new (std::nothrow) AviSinkCore;
}

// Null means a size that is not positive or a failed allocation. The caller owns the result.
AviSinkParam* CreateParam(int, int is525, int width, int height, int) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    return new (std::nothrow) AviSinkParam(is525 != 0, width, height);
}

} // namespace Velmora
