// The preview's decoders and the MICROMV thumbnail filter from their modules, between a push source
// and a dump sink: an MPEG-2 GOP (I, P and B pictures, encoded here by FFmpeg) comes out as 32-bit
// pictures of the format block's size, as many as the picture types chosen let through; MPEG-1 Layer
// II sound comes out as 16-bit PCM of its rate and channels, every sample of it; two recordings give
// the thumbnail filter's events and pictures.
#include "COM/ModuleLoader.h"
#include "FilterDoubles/ModuleFilters.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"
#include "HdvGraphFilters/HdvGraphFilters.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace Velmora {
namespace {

using Bytes = std::vector<uint8_t>;

std::string ModuleBeside(const char* name) {
    return ModuleFolderOf(reinterpret_cast<const void*>(&FreeMediaType)) + name;
}

// One GOP of `frames` pictures (two B pictures between references) of a moving gradient; picture i
// carries the field-1 caption pair `captions[i]` (ATSC user data) when given.
Bytes EncodeVideo(int width, int height, int frames, const std::vector<std::array<uint8_t, 2>>* captions = nullptr) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = width;
    context->height = height;
    context->time_base = {1001, 30000};
    context->framerate = {30000, 1001};
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->gop_size = frames;
    context->max_b_frames = 2;
    context->bit_rate = 2'000'000;
    context->thread_count = 1;
    context->flags |= AV_CODEC_FLAG_BITEXACT;
    EXPECT_EQ(avcodec_open2(context, codec, nullptr), 0);
    AVFrame* frame = av_frame_alloc();
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUV420P;
    av_frame_get_buffer(frame, 0);
    AVPacket* packet = av_packet_alloc();
    Bytes stream;
    const auto drain = [&] {
        while (avcodec_receive_packet(context, packet) == 0) {
            stream.insert(stream.end(), packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    };
    for (int i = 0; i < frames; ++i) {
        av_frame_make_writable(frame);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(x * 3 + y + i * 8);
            }
        }
        for (int plane = 1; plane < 3; ++plane) {
            for (int y = 0; y < height / 2; ++y) {
                std::memset(frame->data[plane] + y * frame->linesize[plane], 128 + plane * 10, width / 2);
            }
        }
        frame->pts = i;
        av_frame_remove_side_data(frame, AV_FRAME_DATA_A53_CC);
        if (captions != nullptr && static_cast<size_t>(i) < captions->size()) {
            AVFrameSideData* data = av_frame_new_side_data(frame, AV_FRAME_DATA_A53_CC, 3);
            data->data[0] = 0xFC; // valid, field 1
            data->data[1] = (*captions)[static_cast<size_t>(i)][0];
            data->data[2] = (*captions)[static_cast<size_t>(i)][1];
        }
        avcodec_send_frame(context, frame);
        drain();
    }
    avcodec_send_frame(context, nullptr);
    drain();
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return stream;
}

// `seconds` of a 440 Hz tone as MPEG-1 Layer II at 48 kHz stereo; the samples per channel encoded.
Bytes EncodeSound(double seconds, int& samples) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->sample_rate = 48000;
    context->sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&context->ch_layout, 2);
    context->bit_rate = 384000;
    EXPECT_EQ(avcodec_open2(context, codec, nullptr), 0);
    AVFrame* frame = av_frame_alloc();
    frame->nb_samples = context->frame_size;
    frame->format = context->sample_fmt;
    av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
    av_frame_get_buffer(frame, 0);
    AVPacket* packet = av_packet_alloc();
    Bytes stream;
    samples = 0;
    const int frames = static_cast<int>(seconds * 48000 / context->frame_size);
    for (int f = 0; f < frames; ++f) {
        av_frame_make_writable(frame);
        auto* pcm = reinterpret_cast<int16_t*>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i) {
            const auto value = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * (samples + i) / 48000.0));
            pcm[2 * i] = value;
            pcm[2 * i + 1] = value;
        }
        samples += frame->nb_samples;
        avcodec_send_frame(context, frame);
        while (avcodec_receive_packet(context, packet) == 0) {
            stream.insert(stream.end(), packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return stream;
}

// The splitter's video type: MPEG-2 video with its format block (the picture's size in the
// block's bitmap header).
CMediaType VideoType(LONG width, LONG height) {
    CMediaType type;
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_MPEG2_VIDEO;
    type.formattype = FORMAT_MPEG2_VIDEO;
    Bytes block(Mpeg2FormatLayout::kSequenceHeader + 4, 0);
    std::memcpy(block.data() + Mpeg2FormatLayout::kBitmapWidth, &width, 4);
    std::memcpy(block.data() + Mpeg2FormatLayout::kBitmapHeight, &height, 4);
    type.SetFormat(block.data(), static_cast<ULONG>(block.size()));
    return type;
}

CMediaType SoundType() {
    CMediaType type;
    type.majortype = MEDIATYPE_Audio;
    type.subtype = MEDIASUBTYPE_MPEG1_AUDIO_TAG;
    type.formattype = FORMAT_WaveFormatEx;
    WAVEFORMATEX format{};
    format.wFormatTag = 0x50;
    format.nChannels = 2;
    format.nSamplesPerSec = 48000;
    type.SetFormat(reinterpret_cast<const BYTE*>(&format), sizeof format);
    return type;
}

struct Decoded {
    uintmax_t bytes = 0;
    std::vector<GraphEvent> events; // what the graph raised before its end
};

// Runs `segments` through the decoder of `module` in 184-byte samples (as the splitter sends them, one
// transport packet's payload each; each segment after the first begins with a discontinuous sample, as
// a recording after a break does), with `prepare` given the decoder first and `finish` the decoder and
// the graph at the stream's end, before the graph stops.
template <class Prepare>
Decoded Decode(const char* module, REFCLSID clsid, const CMediaType& type, const std::vector<Bytes>& segments,
               Prepare prepare, const std::function<void(ComPtr<IBaseFilter>&, TestGraph&)>& finish = {}) {
    Decoded result;
    const std::filesystem::path dump = std::filesystem::temp_directory_path() /
                                       ("hdvgraph-" + std::to_string(::getpid()) + "-" + module + ".out");
    std::filesystem::remove(dump);
    ComPtr<IBaseFilter> decoder = FilterFromModule(ModuleBeside(module), clsid);
    EXPECT_TRUE(decoder) << module;
    if (!decoder) {
        return result;
    }
    prepare(decoder);
    ComPtr<IBaseFilter> source;
    ComPtr<IBaseFilter> sink;
    EXPECT_EQ(CreatePushSource(type, source.Out()), S_OK);
    const std::string path = dump.string();
    EXPECT_EQ(CreateDumpSink(std::u16string(path.begin(), path.end()), sink.Out()), S_OK);
    TestGraph graph;
    EXPECT_EQ(graph.Add(source.get(), u"Source"), S_OK);
    EXPECT_EQ(graph.Add(decoder.get(), u"Decoder"), S_OK);
    EXPECT_EQ(graph.Add(sink.get(), u"Sink"), S_OK);
    EXPECT_EQ(graph.Connect(source.get(), decoder.get(), u"Output", u"In"), S_OK);
    EXPECT_EQ(graph.Connect(decoder.get(), sink.get(), u"Out", u"Input"), S_OK);
    EXPECT_EQ(graph.Run(), S_OK);
    auto push = source.As<IPushSource>(IID_IPushSource);
    for (size_t segment = 0; segment < segments.size(); ++segment) {
        const Bytes& stream = segments[segment];
        for (size_t at = 0; at < stream.size(); at += 184) {
            const size_t length = std::min<size_t>(184, stream.size() - at);
            const DWORD flags = at != 0        ? 0
                                : segment == 0 ? PUSH_SYNC_POINT
                                               : PUSH_SYNC_POINT | PUSH_DISCONTINUITY;
            EXPECT_EQ(push->Deliver(stream.data() + at, static_cast<LONG>(length), 0, 0, flags), S_OK);
        }
    }
    push->DeliverEndOfStream();
    GraphEvent complete{};
    std::vector<GraphEvent> before;
    EXPECT_TRUE(graph.WaitFor(EC_COMPLETE, complete, 5000, &before));
    result.events = before;
    if (finish) {
        finish(decoder, graph);
    }
    graph.Stop();
    result.bytes = std::filesystem::exists(dump) ? std::filesystem::file_size(dump) : 0;
    std::filesystem::remove(dump);
    std::filesystem::remove(path + ".txt");
    return result;
}

TEST(HdvVideoDecoder, PassesThePictureTypesItIsToldAsPicturesOfTheFormatsSize) {
    constexpr int kFrames = 15;
    const Bytes stream = EncodeVideo(64, 48, kFrames);
    ASSERT_FALSE(stream.empty());
    size_t counts[3] = {};
    const DWORD types[3] = {7, 3, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(types[i]);
        const Decoded decoded =
            Decode("libkmvd.so", CLSID_KovoMpegVideoDecoder, VideoType(64, 48), {stream},
                   [&](ComPtr<IBaseFilter>& f) {
                       auto properties = f.As<IKovoVideoDecoder>(IID_IKovoVideoDecoder);
                       ASSERT_TRUE(properties);
                       EXPECT_EQ(properties->SetProperty(KMVD_PROPERTY_PICTURE_TYPES, types[i]), S_OK);
                       EXPECT_EQ(properties->SetProperty(KMVD_PROPERTY_PICTURE_TYPES, 2), E_INVALIDARG);
                       EXPECT_EQ(properties->SetProperty(KMVD_PROPERTY_DEINTERLACE, i == 0 ? 1 : 0), S_OK);
                       DWORD value = 0;
                       EXPECT_EQ(properties->GetProperty(KMVD_PROPERTY_PICTURE_TYPES, &value), S_OK);
                       EXPECT_EQ(value, types[i]);
                   });
        EXPECT_EQ(decoded.bytes % (64 * 48 * 4), 0u) << "whole 32-bit pictures";
        counts[i] = static_cast<size_t>(decoded.bytes / (64 * 48 * 4));
    }
    EXPECT_EQ(counts[0], static_cast<size_t>(kFrames)) << "every picture";
    EXPECT_GT(counts[1], 1u) << "I and P";
    EXPECT_LT(counts[1], counts[0]) << "B pictures dropped";
    EXPECT_EQ(counts[2], 1u) << "the GOP's I picture alone";
}

// The pictures' field-1 captions come out of "Line21 Out" as line-21 byte pairs in display order,
// at their pictures' times; the HDV graphs leave the pin free.
TEST(HdvVideoDecoder, GivesThePicturesCaptionsOnItsLine21Pin) {
    const std::vector<std::array<uint8_t, 2>> captions = {{0x94, 0x20}, {0xC1, 0xC2}, {0x45, 0x46}, {0x94, 0x2F}};
    const Bytes stream = EncodeVideo(64, 48, 6, &captions);
    ComPtr<IBaseFilter> decoder = FilterFromModule(ModuleBeside("libkmvd.so"), CLSID_KovoMpegVideoDecoder);
    ASSERT_TRUE(decoder);
    const std::string base = (std::filesystem::temp_directory_path() / ("hdvgraph-cc-" + std::to_string(::getpid()))).string();
    ComPtr<IBaseFilter> source;
    ComPtr<IBaseFilter> pictures;
    ComPtr<IBaseFilter> pairs;
    ASSERT_EQ(CreatePushSource(VideoType(64, 48), source.Out()), S_OK);
    ASSERT_EQ(CreateDumpSink(std::u16string(base.begin(), base.end()) + u".rgb", pictures.Out()), S_OK);
    ASSERT_EQ(CreateDumpSink(std::u16string(base.begin(), base.end()) + u".cc", pairs.Out()), S_OK);
    TestGraph graph;
    graph.Add(source.get(), u"Source");
    graph.Add(decoder.get(), u"Decoder");
    graph.Add(pictures.get(), u"Pictures");
    graph.Add(pairs.get(), u"Pairs");
    ASSERT_EQ(graph.Connect(source.get(), decoder.get(), u"Output", u"In"), S_OK);
    ASSERT_EQ(graph.Connect(decoder.get(), pictures.get(), u"Out"), S_OK);
    ASSERT_EQ(graph.Connect(decoder.get(), pairs.get(), u"Line21 Out"), S_OK);
    ASSERT_EQ(graph.Run(), S_OK);
    auto push = source.As<IPushSource>(IID_IPushSource);
    ASSERT_EQ(push->Deliver(stream.data(), static_cast<LONG>(stream.size()), 0, 0, PUSH_SYNC_POINT), S_OK);
    push->DeliverEndOfStream();
    GraphEvent complete{};
    EXPECT_TRUE(graph.WaitFor(EC_COMPLETE, complete, 5000));
    graph.Stop();
    std::ifstream in(base + ".cc", std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, std::string("\x94\x20\xC1\xC2\x45\x46\x94\x2F", 8));
    std::ifstream log(base + ".cc.txt");
    std::string first;
    std::getline(log, first);
    EXPECT_EQ(first.rfind("2 0 333666 ", 0), 0u) << first;
    for (const char* suffix : {".rgb", ".rgb.txt", ".cc", ".cc.txt"}) {
        std::filesystem::remove(base + suffix);
    }
}

TEST(HdvVideoDecoder, TakesOnlyMpeg2VideoWithAFormatBlock) {
    ComPtr<IBaseFilter> decoder = FilterFromModule(ModuleBeside("libkmvd.so"), CLSID_KovoMpegVideoDecoder);
    ASSERT_TRUE(decoder);
    ComPtr<IBaseFilter> source;
    ASSERT_EQ(CreatePushSource(SimpleMediaType(MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO), source.Out()), S_OK);
    TestGraph graph;
    graph.Add(source.get(), u"Source");
    graph.Add(decoder.get(), u"Decoder");
    EXPECT_TRUE(FAILED(graph.Connect(source.get(), decoder.get(), u"Output", u"In")));
}

TEST(HdvAudioDecoder, DecodesLayerTwoIntoSixteenBitPcmOfItsRateAndChannels) {
    int samples = 0;
    const Bytes stream = EncodeSound(0.5, samples);
    ASSERT_FALSE(stream.empty());
    const Decoded decoded = Decode("libkmadtn.so", CLSID_KovoMpegAudioDecoder, SoundType(), {stream},
                                   [](ComPtr<IBaseFilter>&) {});
    // The encoder's delay comes out as well; every encoded sample is there.
    EXPECT_GE(decoded.bytes, static_cast<uintmax_t>(samples) * 4 - 1152 * 4);
    EXPECT_LE(decoded.bytes, static_cast<uintmax_t>(samples) * 4 + 1152 * 4);
    EXPECT_EQ(decoded.bytes % 4, 0u) << "whole stereo 16-bit samples";
}

// The MICROMV scan's thumbnail filter over two recordings of 720 x 576 (two GOPs, then one after a
// break): a new recording told by 0x8524 with its index; each one's first picture and its last as a
// bottom-up 24-bit DIB scaled by the set factor, of the size the plug-in's picture buffers are made for
// (311,080, 77,800 and 19,624 bytes at 2, 4 and 8), with the picture's place in its recording.
TEST(HdvThumbnailFilter, TellsEachRecordingAndGivesItsFirstAndLastPictureScaledAsSet) {
    const Bytes gop = EncodeVideo(720, 576, 3);
    ASSERT_FALSE(gop.empty());
    Bytes first = gop;
    first.insert(first.end(), gop.begin(), gop.end());
    struct Case {
        DWORD factor;
        DWORD bytes;
        LONG width, height;
    } const cases[] = {{2, 311080, 360, 288}, {4, 77800, 180, 144}, {8, 19624, 90, 72}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        struct Picture {
            HRESULT result = E_FAIL;
            Bytes dib;
            DWORD value = 99;
        };
        DWORD count = 0;
        Picture pictures[2][2]; // [recording][first, other]
        const Decoded decoded = Decode(
            "libkmvdtn2.so", CLSID_KovoMpegVideoThumbnail, VideoType(720, 576), {first, gop},
            [&](ComPtr<IBaseFilter>& f) {
                auto thumbnails = f.As<IMpegVideoThumbnail>(IID_IMpegVideoThumbnail);
                ASSERT_TRUE(thumbnails);
                EXPECT_EQ(thumbnails->SetScale(3, 4), E_INVALIDARG);
                EXPECT_EQ(thumbnails->SetScale(c.factor, 4), S_OK);
            },
            [&](ComPtr<IBaseFilter>& f, TestGraph&) {
                auto thumbnails = f.As<IMpegVideoThumbnail>(IID_IMpegVideoThumbnail);
                ASSERT_TRUE(thumbnails);
                EXPECT_EQ(thumbnails->GetRecordingCount(&count), S_OK);
                for (DWORD index = 0; index < 2; ++index) {
                    for (int which = 0; which < 2; ++which) {
                        Picture& picture = pictures[index][which];
                        DWORD size = 0;
                        const auto get = [&](BYTE* dib) {
                            return which == 0
                                       ? thumbnails->GetFirstPicture(index, dib, &size, &picture.value)
                                       : thumbnails->GetOtherPicture(index, dib, &size, &picture.value);
                        };
                        ASSERT_EQ(get(nullptr), S_OK) << "the size first";
                        DWORD asked = size;
                        size = asked - 1;
                        picture.dib.assign(asked, 0);
                        EXPECT_EQ(get(picture.dib.data()), E_INVALIDARG) << "a buffer too small";
                        size = c.bytes; // the plug-in's buffer
                        picture.dib.assign(c.bytes, 0);
                        picture.result = get(picture.dib.data());
                        picture.dib.resize(size);
                    }
                }
                DWORD size = 0;
                EXPECT_EQ(thumbnails->GetFirstPicture(2, nullptr, &size, nullptr), E_INVALIDARG)
                    << "no third";
            });
        std::vector<LONG_PTR> told;
        for (const GraphEvent& event : decoded.events) {
            if (event.code == EC_THUMBNAIL_RECORDING) {
                told.push_back(event.param1);
            }
        }
        EXPECT_EQ(told, (std::vector<LONG_PTR>{0, 1}));
        EXPECT_EQ(count, 2u);
        for (int index = 0; index < 2; ++index) {
            for (int which = 0; which < 2; ++which) {
                SCOPED_TRACE(testing::Message()
                             << "recording " << index << (which == 0 ? " first" : " other"));
                const Picture& picture = pictures[index][which];
                ASSERT_EQ(picture.result, S_OK);
                ASSERT_EQ(picture.dib.size(), c.bytes);
                VideoBitmapHeader header{};
                std::memcpy(&header, picture.dib.data(), sizeof header);
                EXPECT_EQ(header.biSize, 40u);
                EXPECT_EQ(header.biWidth, c.width);
                EXPECT_EQ(header.biHeight, c.height) << "bottom-up";
                EXPECT_EQ(header.biPlanes, 1);
                EXPECT_EQ(header.biBitCount, 24);
                EXPECT_EQ(header.biCompression, 0u);
                // The first recording's last picture is its second GOP's I picture; the second has one.
                EXPECT_EQ(picture.value, which == 0 ? 0u : index == 0 ? 1u : 0u);
            }
        }
    }
}

} // namespace
} // namespace Velmora
