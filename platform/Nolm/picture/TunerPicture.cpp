// The simulated tuner's picture, decoded with FFmpeg and drawn through the preview painter.
#include "SimTv/TunerPicture.h"

#include "LineInGraphKeeper/PreviewPainter.h"
#include "UiRuntime/Window.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <optional>

namespace Velmora::SimTv {
namespace {

// The first picture of the video stream of the file at `path`; null when it has none.
AVFrame* FirstPicture(const std::string& path) {
    AVFormatContext* format = nullptr;
    // An empty path never reaches FFmpeg. A failed open leaves no context behind, so nothing has
    // to be freed here.
    if (path.empty() || avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) {
        return nullptr;
    }
    // Neither allocation is checked until the condition below, so that every later failure runs
    // through the one cleanup at the end.
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    AVCodecContext* context = nullptr;
    const AVCodec* codec = nullptr;
    // Negative when the file has no video stream; otherwise the call also sets the decoder for
    // that stream.
    const int stream = avformat_find_stream_info(format, nullptr) >= 0
                           ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)
                           : -1;
    bool decoded = false;
    if (stream >= 0 && codec != nullptr && frame != nullptr && packet != nullptr &&
        (context = avcodec_alloc_context3(codec)) != nullptr &&
        avcodec_parameters_to_context(context, format->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(context, codec, nullptr) == 0) {
        // A decoder may take several packets before it gives a picture, so a failed receive just
        // reads on.
        while (!decoded && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(context, packet) == 0) {
                decoded = avcodec_receive_frame(context, frame) == 0;
            }
            av_packet_unref(packet);
        }
        // The null packet marks the end of the input. A decoder that holds frames back, say for
        // reordering, gives the picture of a one-frame file only now.
        if (!decoded && avcodec_send_packet(context, nullptr) == 0) {
            decoded = avcodec_receive_frame(context, frame) == 0;
        }
    }
    avcodec_free_context(&context);
    av_packet_free(&packet);
    avformat_close_input(&format);
    if (!decoded) {
        // Also sets the pointer to null, which is the answer for failure.
        av_frame_free(&frame);
    }
    return frame;
}

} // namespace

struct TunerPicture::Drawing {
    std::string stream;
    NolmWindow owner = 0;
    // Unset means the owner's whole client area.
    std::optional<RECT> destination;
    bool decoded = false;
    AVFrame* picture = nullptr;
    SwsContext* scaler = nullptr;
    LineInGraph::PreviewPainter painter;
    // The painter lets go of the window before the picture and scaler are freed; both may still be
    // null.
    ~Drawing() {
        painter.Attach(HWND());
        sws_freeContext(scaler);
        av_frame_free(&picture);
    }
};

TunerPicture::TunerPicture(std::string stream) : m_drawing(std::make_unique<Drawing>()) {
    m_drawing->stream = std::move(stream);
}

TunerPicture::~TunerPicture() = default;

void TunerPicture::SetOwner(NolmWindow window) {
    m_drawing->owner = window;
    m_drawing->painter.Attach(HWND(static_cast<uint32_t>(window)));
}

void TunerPicture::SetDestination(const NolmRect& destination) {
    m_drawing->destination = RECT{destination.left, destination.top, destination.right, destination.bottom};
}

void TunerPicture::Draw() {
    Drawing& drawing = *m_drawing;
    if (drawing.owner == 0) {
        return;
    }
    RECT place{};
    if (drawing.destination) {
        place = *drawing.destination;
    } else if (!GetClientRect(HWND(static_cast<uint32_t>(drawing.owner)), &place)) {
        // Leaves before decoding is tried, so a later Draw can still do it.
        return;
    }
    if (!drawing.decoded) {
        // Set before the attempt, so that a file without a picture is not opened again at each
        // Draw.
        drawing.decoded = true;
        drawing.picture = FirstPicture(drawing.stream);
    }
    if (drawing.picture == nullptr) {
        return;
    }
    if (std::optional<LineInGraph::PlacedPicture> picture =
            LineInGraph::PlaceFrame(*drawing.picture, place, 4.0 / 3.0, drawing.scaler)) {
        drawing.painter.Offer(std::move(*picture));
    }
}

} // namespace Velmora::SimTv
