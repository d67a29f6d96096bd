// The simulated camcorder's DV frames.
#include "DvFrameMaker.h"

#include "dvaudio/DvAudioCodec.h"
#include "dvaudio/DvPacks.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace Velmora::SimCam {

namespace {

// Eight vertical colour bars in Y'CbCr.
void PaintBars(AVFrame* picture) {
    // The same index in the three tables makes up one bar, so their order must stay in step.
    static const uint8_t kY[8] = {235, 210, 170, 145, 106, 81, 41, 16};
    static const uint8_t kCb[8] = {128, 16, 166, 54, 202, 90, 240, 128};
    static const uint8_t kCr[8] = {128, 146, 16, 34, 222, 240, 110, 128};
    // 4:1:1 has a quarter of the width and all lines, 4:2:0 half of both: 180 by 480 for 525/60
    // and 360 by 288 for 625/50.
    const int chromaWidth = picture->format == AV_PIX_FMT_YUV411P ? picture->width / 4 : picture->width / 2;
    const int chromaHeight = picture->format == AV_PIX_FMT_YUV411P ? picture->height : picture->height / 2;
    for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) {
            // At a width of 720 each bar is 90 pixels: x = 89 gives bar 0 and x = 90 gives bar 1.
            // Rows are found by linesize, which can be larger than the width because of padding.
            picture->data[0][y * picture->linesize[0] + x] = kY[x * 8 / picture->width];
        }
    }
    for (int y = 0; y < chromaHeight; ++y) {
        for (int x = 0; x < chromaWidth; ++x) {
            picture->data[1][y * picture->linesize[1] + x] = kCb[x * 8 / chromaWidth];
            picture->data[2][y * picture->linesize[2] + x] = kCr[x * 8 / chromaWidth];
        }
    }
}

// Encodes a single picture and returns its bytes, or an empty vector when any step fails;
// DvFrameMaker::ok reports that.
std::vector<uint8_t> EncodePicture(bool pal) {
    std::vector<uint8_t> frame;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_DVVIDEO);
    AVCodecContext* context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    AVFrame* picture = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (context != nullptr && picture != nullptr && packet != nullptr) {
        context->width = 720;
        context->height = pal ? 576 : 480;
        context->pix_fmt = pal ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV411P;
        context->time_base = pal ? AVRational{1, 25} : AVRational{1001, 30000};
        context->sample_aspect_ratio = pal ? AVRational{16, 15} : AVRational{8, 9};
        picture->width = context->width;
        picture->height = context->height;
        picture->format = context->pix_fmt;
        if (avcodec_open2(context, codec, nullptr) == 0 && av_frame_get_buffer(picture, 0) == 0) {
            PaintBars(picture);
            picture->pts = 0;
            // The null frame tells the encoder that no more input comes, so the packet is given
            // out even if the encoder would hold it back.
            if (avcodec_send_frame(context, picture) == 0 && avcodec_send_frame(context, nullptr) == 0 &&
                avcodec_receive_packet(context, packet) == 0) {
                frame.assign(packet->data, packet->data + packet->size);
            }
        }
    }
    // All three calls accept null pointers, so this one path cleans up after success and after any
    // failed allocation.
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&context);
    const size_t expected = pal ? kDvFrameSize625 : kDvFrameSize525;
    // Make writes sound and packs into a copy of these bytes in place, so anything but a full
    // frame of the system counts as a failure.
    if (frame.size() != expected) {
        frame.clear();
    }
    return frame;
}

// The 48 kHz samples of a frame: 1600, 1602, 1602, 1602, 1602 on 525/60, 1920 on 625/50.
int SamplesOf(bool pal, int frameIndex) {
    if (pal) {
        return 1920;
    }
    // Five frames of 525/60 last 5 * 1001 / 30000 s, which is 8008 samples at 48 kHz: 1600 + 4 *
    // 1602. No single frame length would keep the sound in step.
    return frameIndex % 5 == 0 ? 1600 : 1602;
}

} // namespace

DvFrameMaker::DvFrameMaker(bool pal) : m_pal(pal), m_base(EncodePicture(pal)) {}

// Works on a copy, so the encoded picture stays as it was and each frame depends only on its
// packs. Returns an empty vector when there is no picture.
std::vector<uint8_t> DvFrameMaker::Make(const DvFramePacks& packs) const {
    std::vector<uint8_t> frame = m_base;
    if (frame.empty()) {
        return frame;
    }
    DvSystemData record;
    // The track number field has 23 bits; higher bits are dropped.
    record.atn = packs.atn & 0x7FFFFF;
    record.timecode = DvTimecodePack(packs.hours, packs.minutes, packs.seconds, packs.frames);
    record.vauxSource = DvVauxSourcePack(m_pal);
    record.vauxControl = DvVauxControlPack(packs.frameIndex == 0, 0, 0);
    if (packs.hasDate) {
        record.recDate = DvRecDatePack(packs.date);
        record.recTime = DvRecTimePack(packs.date);
    }
    const int samples = SamplesOf(m_pal, packs.frameIndex);
    // The source packs state the sample count as the surplus over the system's minimum, so it must
    // come from the same `samples` that the sound is encoded with.
    const int afSize = samples - DvMinimumSamples(m_pal, 0);
    record.aauxSource1 = DvAauxSourcePack(afSize, false, 0, m_pal, 0, 0);
    record.aauxSource2 = DvAauxSourcePack(afSize, false, 1, m_pal, 0, 0);
    record.aauxControl1 = DvAauxControlPack(1, 0x20);
    record.aauxControl2 = DvAauxControlPack(1, 0x20);
    // Two channels: 1602 samples need 3204 values.
    const std::vector<int16_t> silence(static_cast<size_t>(samples) * 2, 0);
    const int parameters[kDvAudioParameters] = {m_pal ? 1 : 0, 0, 0, 0, 0, 0, samples};
    DVEncodeAudio(frame.data(), silence.data(), parameters);
    int code = 1;
    AUXPACKS_SetSystemData(frame.data(), m_pal ? 1 : 0, &record, &code);
    return frame;
}

DvFramePacks PacksOf(const SimCamStretch& stretch, int64_t index, bool pal, int64_t position) {
    const int rate = pal ? 25 : 30;
    DvFramePacks packs;
    // A frame takes 12 tracks in 625/50 and 10 in 525/60. It counts from the start of the tape,
    // not of the recording, so position 100 gives 1200 or 1000.
    packs.atn = static_cast<uint32_t>(position * (pal ? 12 : 10));
    // Summed in frames so that carries work out by division: on 525/60, 00:00:59:29 and index 1
    // make 1800, which is 00:01:00:00.
    const int64_t total = ((int64_t{stretch.hours} * 60 + stretch.minutes) * 60 + stretch.seconds0) * rate +
                          stretch.frames + index;
    packs.frames = static_cast<int>(total % rate);
    packs.seconds = static_cast<int>(total / rate % 60);
    packs.minutes = static_cast<int>(total / rate / 60 % 60);
    packs.hours = static_cast<int>(total / rate / 3600 % 24);
    packs.hasDate = stretch.hasDate;
    if (stretch.hasDate) {
        std::tm date = stretch.date;
        // Adds the whole seconds of real time since the recording began. On 525/60, index 29 gives
        // 29029 / 30000 = 0 and index 30 gives 1.
        date.tm_sec += static_cast<int>(index * (pal ? 1000 : 1001) / (pal ? 25000 : 30000));
        // timegm carries seconds past 59 into minutes, hours and the date, and works in UTC, so no
        // daylight saving change can shift the result.
        const time_t when = timegm(&date);
        gmtime_r(&when, &packs.date);
    }
    // Restarts with each recording, so the run of five sound lengths does too.
    packs.frameIndex = static_cast<int>(index);
    return packs;
}

} // namespace Velmora::SimCam
