// 60 s of a TV capsule (720 x 480 MPEG-2 at 6 Mb/s, MP2 sound) played through the capsule graph
// (feed source, the maker's video decoder with the caption branch, the audio decoder) into null
// renderers without a clock, against a plain decode of both streams with libavformat and libavcodec,
// both inside the run on one processor, the median of 3 each. Prints "play ratio R (goal: at most 1.5)".
#include "BenchSupport.h"

#include "NolmCapsuleGraph.h"
#include "NolmDecoderChain.h"

#include "COM/ClassRegistry.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/Uuids.h"
#include "os/Path.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <vector>

using namespace Velmora;
using namespace Velmora::NolmVideoCapsule;

namespace {

// Encodes a test capsule with FFmpeg, pins the process to one processor, then decodes the capsule
// three times with the libraries alone and three times through the filter graph. The two medians
// give the ratio that decides the exit status. PlayThroughGraph and DecodePlainly each build
// everything anew on every call and return their own seconds, so Median3 only collects figures.
// The filter libraries are found through one address, taken once and passed to every graph.
constexpr const char* kProgram = "bench_capsule_play";

// An address inside the feed source's module in lib/NolmDevices beside the benchmark's folder: the
// graph's filter libraries lie beside it.
const void* FilterFolderAnchor() {
    // readlink writes no terminating zero; the zeroed array and the one byte held back supply it.
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        Bench::Abandon(kProgram, "cannot find the benchmark's own folder");
    }
    // Two steps up from the executable and down again: a program at root/bench/prog looks in
    // root/lib/NolmDevices.
    const std::filesystem::path feed =
        std::filesystem::path(self).parent_path().parent_path() / "lib" / "NolmDevices" / "libMpegFeedSrc.so";
    // The module is never closed, so the address stays valid for every graph made later. A library
    // that does not load and a missing symbol both end as a null anchor.
    void* module = dlopen(feed.c_str(), RTLD_NOW);
    void* anchor = module != nullptr ? dlsym(module, "DllGetClassObject") : nullptr;
    if (anchor == nullptr) {
        Bench::Abandon(kProgram, "no capsule filters in " + feed.parent_path().string());
    }
    return anchor;
}

// The renderer must be in the graph before the pin is connected to it; the chained test keeps that
// order and stops at the first failure.
NolmRef<IBaseFilter> NullRendererIn(NolmCapsuleGraph& graph, IPin* output, const char16_t* name) {
    NolmRef<IBaseFilter> renderer;
    if (FAILED(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                renderer.Out())) ||
        FAILED(graph.AddFilter(renderer.Get(), name)) || FAILED(graph.ConnectPin(output, renderer.Get()))) {
        Bench::Abandon(kProgram, "a null renderer does not connect");
    }
    return renderer;
}

// The capsule through the graph to its end, in seconds.
double PlayThroughGraph(const void* anchor, const std::u16string& capsule) {
    NolmCapsuleGraph graph(anchor);
    if (FAILED(graph.Open(capsule.c_str(), nullptr, nullptr, 720, 480))) {
        Bench::Abandon(kProgram, "the capsule graph does not open");
    }
    // Declared after the graph it points to, so it is destroyed before it.
    NolmKmvdChain chain(&graph);
    IPin* picture = nullptr;
    IPin* sound = nullptr;
    NolmRef<IBaseFilter> audioDecoder;
    // The result is not tested here; a decoder that was not found leaves the reference empty,
    // which the condition below catches.
    graph.GraphBuilder()->FindFilterByName(u"Kovo Mpeg Audio Decoder",
                                           reinterpret_cast<IBaseFilter**>(audioDecoder.Out()));
    if (FAILED(chain.Create()) || FAILED(chain.ConnectInput(graph.SourceFilter())) || FAILED(chain.SetChain(2)) ||
        FAILED(chain.GetOutputPin(&picture)) || !audioDecoder ||
        FAILED(graph.FindPin(audioDecoder.Get(), PINDIR_OUTPUT, nullptr, &sound))) {
        Bench::Abandon(kProgram, "the decoder chain does not wire");
    }
    NolmRef<IPin> heldPicture(picture);
    NolmRef<IPin> heldSound(sound);
    NullRendererIn(graph, picture, u"Video Renderer");
    NullRendererIn(graph, sound, u"Audio Renderer");
    NolmRef<IMediaFilter> clocked;
    graph.GraphBuilder()->QueryInterface(IID_IMediaFilter, clocked.Out());
    // Without a clock the renderers take each sample at once instead of waiting for its time; with
    // one, 60 s of capsule would take about 60 s to play. It must be done before Run, as a graph
    // takes a new clock only while stopped.
    if (!clocked || FAILED(clocked->SetSyncSource(nullptr))) {
        Bench::Abandon(kProgram, "the graph keeps its clock");
    }
    // Timing starts after the wiring and stops before Close, so building and taking down the graph
    // stay out of the figure.
    const auto start = std::chrono::steady_clock::now();
    if (FAILED(graph.Run())) {
        Bench::Abandon(kProgram, "the graph does not run");
    }
    LONG code = 0;
    while (code != EC_COMPLETE) {
        LONG_PTR first = 0;
        LONG_PTR second = 0;
        // The 60000 ms limit applies to each wait, not to the whole run. Events other than
        // completion and abort are freed and passed over.
        if (graph.GetEvent(&code, &first, &second, 60000) != S_OK) {
            Bench::Abandon(kProgram, "the capsule never ended");
        }
        // Event parameters can own strings or references, so they are freed for every event,
        // whichever it is; the code itself stays usable afterwards.
        graph.FreeEventParams(code, first, second);
        if (code == EC_ERRORABORT) {
            Bench::Abandon(kProgram, "the graph aborted");
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    graph.Close();
    return seconds;
}

// Every packet of both streams decoded with libavcodec on one thread, in seconds.
double DecodePlainly(const std::string& capsule) {
    const auto start = std::chrono::steady_clock::now();
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, capsule.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
        Bench::Abandon(kProgram, "libavformat does not open the capsule");
    }
    // One slot for each stream, so a packet's stream index finds its decoder directly; a null slot
    // marks a stream that is skipped.
    std::vector<AVCodecContext*> decoders(format->nb_streams, nullptr);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* parameters = format->streams[i]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (codec == nullptr || (parameters->codec_type != AVMEDIA_TYPE_VIDEO &&
                                 parameters->codec_type != AVMEDIA_TYPE_AUDIO)) {
            continue;
        }
        decoders[i] = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoders[i], parameters);
        // Must be set before avcodec_open2, which fixes the threading.
        decoders[i]->thread_count = 1;
        avcodec_open2(decoders[i], codec, nullptr);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One packet may yield no frame or several, so frames are taken until the decoder has none
    // ready. The pictures and sound are dropped at once.
    const auto drain = [&](AVCodecContext* decoder) {
        while (avcodec_receive_frame(decoder, frame) == 0) {
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        AVCodecContext* decoder = decoders[static_cast<size_t>(packet->stream_index)];
        if (decoder != nullptr && avcodec_send_packet(decoder, packet) == 0) {
            drain(decoder);
        }
        // Each packet read holds a reference to its data, given back here even when its stream has
        // no decoder.
        av_packet_unref(packet);
    }
    for (AVCodecContext*& decoder : decoders) {
        if (decoder != nullptr) {
            // A null packet marks the end of the stream and makes the decoder hand out the frames
            // it still holds back for reordering; without it the last ones would go undecoded.
            avcodec_send_packet(decoder, nullptr);
            drain(decoder);
            avcodec_free_context(&decoder);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class Work> double Median3(Work work) {
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        runs.push_back(work());
    }
    return Bench::Median(runs);
}

} // namespace

int main() {
    const std::filesystem::path& folder = Bench::PrivateFolder(kProgram);
    std::vector<Os::DriveEntry> drives;
    // The drive table is kept in `drives`, which therefore lives to the end of main.
    Bench::Isolate(folder, drives);
    const std::string capsule = (folder / "capsule.mpg").string();
    std::printf("%s: writing the 60-second capsule\n", kProgram);
    // Shows the line before the encoder's wait, even when the output is a pipe and buffered in
    // blocks.
    std::fflush(stdout);
    Bench::RunProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                       "testsrc2=s=720x480:r=30000/1001:d=60", "-f", "lavfi", "-i",
                       "sine=f=440:r=48000:d=60", "-ac", "2", "-c:v", "mpeg2video", "-b:v", "6M", "-g", "15",
                       "-c:a", "mp2", "-b:a", "192k", "-f", "vob", capsule},
                      kProgram);
    // Comes after the encoding, so FFmpeg may use all processors, and before any graph exists, so
    // the threads its filters start inherit the single processor.
    Bench::PinTo(Bench::AllowedProcessors(kProgram), 1, kProgram);
    const void* anchor = FilterFolderAnchor();
    const std::u16string wide = Os::FromNativePath(capsule);

    const double plain = Median3([&] { return DecodePlainly(capsule); });
    const double graph = Median3([&] { return PlayThroughGraph(anchor, wide); });
    std::printf("plain decode %.2f s, capsule graph %.2f s\n", plain, graph);
    // A plain decode of 2.0 s and a graph run of 2.8 s give 1.4, which meets the goal; 3.2 s would
    // give 1.6 and status 1.
    return Bench::AtMost("play ratio", graph / plain, 1.5) ? 0 : 1;
}
