// The simulated camcorder's preview picture: the unit's DV frame decoded once by FFmpeg, drawn into
// the owner's window through the analog graph's preview painter (the window's thread draws).
#include "PreviewPicture.h"

#include "DvFrameMaker.h"
#include "LineInGraphKeeper/PreviewPainter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <optional>

namespace Velmora::SimCam {

namespace {

// How often the watch looks at the tape while the picture shows.
constexpr auto kPreviewLook = std::chrono::milliseconds(100);

// The unit's DV frame as decoded pictures; null when FFmpeg made none.
AVFrame* DecodeUnitFrame(bool pal) {
    // Makes one frame with empty packs, without timecode or date of its own, and runs it through a
    // decoder that lives just for this call. The caller owns the returned picture.
    const DvFrameMaker maker(pal);
    if (!maker.ok()) {
        return nullptr;
    }
    std::vector<uint8_t> bytes = maker.Make(DvFramePacks{});
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_DVVIDEO);
    AVCodecContext* context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool decoded = false;
    if (context != nullptr && packet != nullptr && frame != nullptr &&
        avcodec_open2(context, codec, nullptr) == 0) {
        packet->data = bytes.data();
        packet->size = static_cast<int>(bytes.size());
        decoded = avcodec_send_packet(context, packet) == 0 && avcodec_receive_frame(context, frame) == 0;
    }
    // The free functions accept null, so a missing decoder or a failed allocation leaves by the
    // same way as a success. A frame without a decoded picture is freed too, which turns the
    // result into null.
    av_packet_free(&packet);
    avcodec_free_context(&context);
    if (!decoded) {
        av_frame_free(&frame);
    }
    return frame;
}

} // namespace

// What the watch thread draws with: the painter, the decoded picture and the scaler.
struct PreviewPicture::Drawing {
    LineInGraph::PreviewPainter painter;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    // The decoded frame and the scaler stay here between runs of the watch, so hiding and showing
    // the preview does not decode again.
    ~Drawing() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
    }
};

PreviewPicture::PreviewPicture(TapeUnit& tape) : m_tape(tape), m_drawing(std::make_unique<Drawing>()) {}

PreviewPicture::~PreviewPicture() {
    // Clearing the visibility makes Restart end the watch without starting another, so the thread
    // is gone before the members it uses.
    std::unique_lock hold(m_lock);
    m_visible = false;
    Restart();
}

void PreviewPicture::SetOwner(HWND window) {
    std::lock_guard hold(m_lock);
    m_owner = window;
    m_changed = true;
    // The watch attaches the painter to the owner once, when it begins, so a new window needs a
    // new watch.
    Restart();
}

void PreviewPicture::SetRect(const RECT& rect) {
    std::lock_guard hold(m_lock);
    m_rect = rect;
    m_changed = true;
    // A new rectangle needs no new thread: the wake cuts the wait short and m_changed makes the
    // watch draw again at once.
    m_wake.notify_all();
}

void PreviewPicture::SetVisible(bool visible) {
    std::lock_guard hold(m_lock);
    m_visible = visible;
    m_changed = true;
    Restart();
}

void PreviewPicture::Restart() {
    const bool wanted = m_visible && m_owner;
    // The lock is released for the join because Watch takes it again before it can end; joining
    // with it held would block both threads for good. It is locked again afterwards, so the
    // caller's guard still finds it held.
    if (m_watch.joinable()) {
        m_stopping = true;
        m_wake.notify_all();
        std::thread watch = std::move(m_watch);
        m_lock.unlock();
        watch.join();
        m_lock.lock();
        m_stopping = false;
    }
    if (wanted) {
        m_watch = std::thread([this] { Watch(); });
    }
}

void PreviewPicture::Watch() {
    Drawing& drawing = *m_drawing;
    std::unique_lock hold(m_lock);
    drawing.painter.Attach(m_owner);
    std::optional<bool> shown; // what the window shows: a recording's picture (true) or black
    while (!m_stopping) {
        const TapeSpot spot = m_tape.SpotAt(m_tape.Position());
        const bool recording = spot.stretch != nullptr && !spot.stretch->blank;
        // An empty `shown` equals neither true nor false, so the first pass draws whatever lies
        // under the head.
        if (m_changed || shown != recording) {
            // Cleared while the lock is held and before the slow work, so a change that arrives
            // during the drawing sets it again and the next pass draws once more.
            m_changed = false;
            const RECT rect = m_rect;
            // Decoding and scaling run without the lock, on a copy of the rectangle, so the
            // setters need not wait for a picture.
            hold.unlock();
            if (recording && drawing.frame == nullptr) {
                drawing.frame = DecodeUnitFrame(m_tape.Scenario().pal);
            }
            std::optional<LineInGraph::PlacedPicture> picture;
            if (recording && drawing.frame != nullptr) {
                // Without a decoded frame the black branch below serves a recording as well, and
                // the decoding is tried again at the next draw. An empty rectangle gives no black
                // picture and nothing is offered.
                picture = LineInGraph::PlaceFrame(*drawing.frame, rect, 4.0 / 3.0, drawing.scaler);
            } else if (rect.right > rect.left && rect.bottom > rect.top) {
                picture.emplace(); // black all over
                picture->client = rect;
                picture->place = rect;
                picture->width = rect.right - rect.left;
                picture->height = rect.bottom - rect.top;
                // Rows of a 24-bit DIB are padded to four bytes: a width of 181 needs 543 bytes
                // and gets 544.
                picture->stride = (picture->width * 3 + 3) & ~3;
                picture->bits.assign(
                    static_cast<size_t>(picture->stride) * static_cast<size_t>(picture->height), 0);
            }
            if (picture) {
                drawing.painter.Offer(std::move(*picture));
            }
            shown = recording;
            hold.lock();
            continue;
        }
        m_wake.wait_for(hold, kPreviewLook, [this] { return m_stopping || m_changed; });
    }
    hold.unlock();
    // The painter lets go of the window at the end of each watch, with the lock free meanwhile; a
    // later watch attaches it again.
    drawing.painter.Attach(HWND());
    hold.lock();
}

} // namespace Velmora::SimCam
