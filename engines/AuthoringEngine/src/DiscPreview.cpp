// DiscPreview: builds the preview disc, plays it with libdvdnav and decodes it with libavcodec on a
// thread of its own; presents the picture due on the window's thread through libswscale.
#include "DiscPreview.h"

#include "Engine.h"
#include "Navigator.h"

#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}
#include <dvdnav/dvdnav.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace Velmora::AsEngine {
namespace {

// Bounds the memory held by decoded frames. Loop tests it before reading a block, so one block
// that completes several pictures can carry the queue a little past 8.
constexpr size_t kPicturesAhead = 8;           // decoded pictures kept ahead of the clock
// Applies until the first picture is decoded. The test is a strict "greater than", so the 4097th
// block without one fails the player, after about 8 MiB of 2048-byte blocks.
constexpr size_t kBlocksWithoutPicture = 4096; // a disc that shows nothing in as many blocks is broken
constexpr size_t kBlockBytes = 2048;

// libavcodec's free functions take the address of the pointer and clear it; here that is the
// deleter's own copy, since unique_ptr passes the pointer by value. The parser below is closed
// through the plain pointer.
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

struct CodecFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;

struct ParserFree {
    void operator()(AVCodecParserContext* parser) const { av_parser_close(parser); }
};
using ParserPtr = std::unique_ptr<AVCodecParserContext, ParserFree>;

// A decoded sub-picture: the pixel values 0 to 3 of its rectangle, their colours (0xAARRGGBB) and
// the stream time it is shown until.
struct SubPicture {
    // In pixels of the decoded picture, not of the window; Convert composes at that size before it
    // scales.
    int x = 0, y = 0, width = 0, height = 0;
    // Row by row, `width` values to a row without padding.
    std::vector<uint8_t> values;
    std::array<uint32_t, 4> colours{};
    // The largest value means "until another one replaces it", the case of menus and of
    // sub-pictures without an end time.
    int64_t untilMs = std::numeric_limits<int64_t>::max();
};

// A menu's highlighted button: its rectangle and the colours its sub-picture values take there.
struct Highlight {
    bool shown = false;
    int left = 0, top = 0, right = 0, bottom = 0; // inclusive
    std::array<uint32_t, 4> colours{};
};

// One decoded frame with all that was true when it was decoded. The worker runs ahead of the
// clock, so Place() must take the program, chapter and position from the picture shown and not
// from the worker's present place. The highlight is not part of it: it is taken when drawing, so a
// button press shows at once on a still menu.
struct Picture {
    FramePtr frame;
    int64_t streamMs = 0;
    // The value of State::generation when the picture was queued; Present starts its clock anew
    // when it changes.
    uint64_t generation = 0;
    bool menu = false;
    std::shared_ptr<const SubPicture> subPicture;
    ObjectRef program;
    uint32_t chapter = 0;
    int64_t positionMs = 0;
};

// A request from the window's thread to the worker, which alone may use libdvdnav. `button` counts
// for Button; x and y, in the disc's picture coordinates, count for Move and Click.
struct Command {
    enum Kind { Button, Move, Click } kind = Button;
    int32_t button = 0;
    int32_t x = 0, y = 0;
};

// Turns a colour table entry, Y in bits 16 to 23, Cr in 8 to 15 and Cb in 0 to 7, into 0xRRGGBB
// with the video range of Y stretched. For 0xEB8080, Y is 235 - 16 = 219 and both differences are
// 0, so each channel is 254.9, rounded to 255: white. 0x108080 gives black.
uint32_t RgbOfYCrCb(uint32_t entry) {
    const double y = static_cast<double>((entry >> 16) & 0xFF) - 16.0;
    const double cr = static_cast<double>((entry >> 8) & 0xFF) - 128.0;
    const double cb = static_cast<double>(entry & 0xFF) - 128.0;
    const auto channel = [](double value) {
        return static_cast<uint32_t>(std::clamp(value + 0.5, 0.0, 255.0));
    };
    return channel(1.164 * y + 1.596 * cr) << 16 | channel(1.164 * y - 0.813 * cr - 0.391 * cb) << 8 |
           channel(1.164 * y + 2.018 * cb);
}

} // namespace

// All that the window's thread and the worker share. The mutex guards it, except for the scaling
// members, which the window's thread uses alone. A single condition variable serves both
// directions, so each wait needs a predicate and a change that someone waits for needs notify_all.
struct DiscPreview::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool ready = false;
    AS_Error failure = AS_OK;
    int32_t playerState = kPlayerPlaying;
    std::deque<Command> commands;
    // Tickets: a caller remembers commandsQueued after adding its command and waits until
    // commandsDone has reached it. Both only grow, so commands of other callers in between do no
    // harm.
    uint64_t commandsQueued = 0, commandsDone = 0;
    std::deque<std::shared_ptr<Picture>> pictures;
    // Raised by the worker when the queued pictures are thrown away: at a stop, a restart or a
    // jump.
    uint64_t generation = 0;
    bool ended = false; // the disc stopped after the pictures queued
    Highlight highlight;
    bool subtitlesShown = false;
    uint8_t subtitleTrack = 0;
    int pictureHeight = 480;
    // The clock's side, changed by Present only.
    std::shared_ptr<const Picture> shown;
    int64_t clockMs = 0;
    // Starts at a value no picture carries, so the first picture sets the clock.
    uint64_t shownGeneration = std::numeric_limits<uint64_t>::max();
    SwsContext* toRgb = nullptr;
    SwsContext* scaler = nullptr;
    std::vector<uint8_t> full, out;
    // Must be joined before the State goes, since destroying a joinable std::thread ends the
    // program; the destructor of DiscPreview does so.
    std::thread thread;
    std::u16string folder;

    ~State() {
        sws_freeContext(toRgb);
        sws_freeContext(scaler);
    }
    void Fail(AS_Error code) {
        std::lock_guard<std::mutex> hold(mutex);
        // The first failure is kept, as later ones tend to follow from it. Waking the waiters lets
        // a Press or Pointer call return instead of sitting out its five seconds.
        if (failure == AS_OK) {
            failure = code;
        }
        playerState = kPlayerStopped;
        changed.notify_all();
    }
};

namespace {

// The build's progress: a stop of the player cancels it.
class PreviewBuildProgress : public IBuildProgress {
public:
    explicit PreviewBuildProgress(DiscPreview::State& state) : state_(state) {}
    // Called by the build on the worker's thread. It takes the state's mutex, which is not
    // recursive, so Build has to run without that lock held, as Run does.
    bool Report(double, const char16_t*) override {
        std::lock_guard<std::mutex> hold(state_.mutex);
        return state_.stop;
    }

private:
    DiscPreview::State& state_;
};

// The player's thread: the build, then libdvdnav and the decoders.
class DiscWorker {
public:
    DiscWorker(DiscPreview::State& state, const ProjectModel& snapshot,
               std::unique_ptr<IBuildBackend> backend, std::u16string logPath)
        : state_(state), snapshot_(snapshot), backend_(std::move(backend)), logPath_(std::move(logPath)) {
        // The length of one picture: 40 ms at 25 pictures a second, otherwise 1001 / 30, about
        // 33.37 ms.
        frameMs_ = snapshot_.tv == 2 ? 40.0 : 1001.0 / 30.0;
    }
    ~DiscWorker() { Close(); }

    // The life of the thread: build the disc, map its titles and menus back to project objects,
    // open it, then loop. Any failure on the way is stored in the state and ends the thread.
    void Run() {
        BuildTarget target;
        target.folder = state_.folder;
        target.logPath = logPath_;
        PreviewBuildProgress progress(state_);
        AS_Error code = AS_ERR_INTERNAL;
        try {
            code = backend_->Build(snapshot_, target, progress);
            if (code == AS_OK) {
                map_ = MapBuiltDisc(snapshot_);
            }
        } catch (...) {
            // Nothing may leave the thread function, as an escaping exception ends the program. If
            // Build threw, `code` still holds its starting AS_ERR_INTERNAL; if MapBuiltDisc threw
            // after a good build, the AS_OK is replaced.
            code = code == AS_OK ? AS_ERR_INTERNAL : code;
        }
        if (code != AS_OK) {
            state_.Fail(code);
            return;
        }
        if (!Open()) {
            state_.Fail(AS_ERR_FILE_NOT_FOUND);
            return;
        }
        {
            std::lock_guard<std::mutex> hold(state_.mutex);
            // Set after Open has succeeded, because Press, Pointer and Present do nothing until
            // then and the commands they queue need an open disc.
            state_.ready = true;
            state_.pictureHeight = snapshot_.tv == 2 ? 576 : 480;
            state_.changed.notify_all();
        }
        Loop();
    }

private:
    bool Open() {
        // Releases what an earlier run left, so the same function serves the first start and
        // Restart. The fields that track the place, the clock and the colour table are not
        // touched.
        Close();
        const std::string path = Os::Utf16ToUtf8(state_.folder);
        if (dvdnav_open(&nav_, path.c_str()) != DVDNAV_STATUS_OK) {
            nav_ = nullptr;
            return false;
        }
        dvdnav_set_readahead_flag(nav_, 0);
        dvdnav_set_PGC_positioning_flag(nav_, 1);
        dvdnav_menu_language_select(nav_, const_cast<char*>("en"));
        dvdnav_audio_language_select(nav_, const_cast<char*>("en"));
        dvdnav_spu_language_select(nav_, const_cast<char*>("en"));
        const AVCodec* mpeg2 = avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO);
        const AVCodec* ac3 = avcodec_find_decoder(AV_CODEC_ID_AC3);
        video_.reset(mpeg2 ? avcodec_alloc_context3(mpeg2) : nullptr);
        sound_.reset(ac3 ? avcodec_alloc_context3(ac3) : nullptr);
        // The video decoder is a must, while AC-3 is optional: if it is missing or does not open,
        // sound_ stays empty and Sound() drops its data.
        if (!video_ || avcodec_open2(video_.get(), mpeg2, nullptr) < 0) {
            return false;
        }
        if (sound_ && avcodec_open2(sound_.get(), ac3, nullptr) < 0) {
            sound_.reset();
        }
        videoParser_.reset(av_parser_init(AV_CODEC_ID_MPEG2VIDEO));
        soundParser_.reset(av_parser_init(AV_CODEC_ID_AC3));
        frame_.reset(av_frame_alloc());
        packet_ = av_packet_alloc();
        if (!videoParser_ || !frame_ || !packet_ || !OpenSubPictures()) {
            return false;
        }
        // A preview of one program starts at its title.
        return true;
    }

    // May be called at any stage of a partial Open and more than once: each member is null or
    // whole, and av_packet_free accepts a null packet and clears the pointer.
    void Close() {
        if (nav_ != nullptr) {
            dvdnav_close(nav_);
            nav_ = nullptr;
        }
        video_.reset();
        sound_.reset();
        subPictures_.reset();
        videoParser_.reset();
        soundParser_.reset();
        frame_.reset();
        av_packet_free(&packet_);
    }

    // The sub-picture decoder, with the disc's colour table as its palette.
    bool OpenSubPictures() {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE);
        subPictures_.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
        if (!subPictures_) {
            return false;
        }
        std::string palette;
        // Builds sixteen six-digit values joined by commas, such as "000000,ffffff,...", the form
        // the decoder's palette option takes. An entry needs 7 of the 8 bytes with its ending
        // zero.
        for (uint32_t colour : clut_) {
            char entry[8];
            std::snprintf(entry, sizeof entry, "%06x", colour & 0xFFFFFF);
            palette += (palette.empty() ? "" : ",") + std::string(entry);
        }
        AVDictionary* options = nullptr;
        av_dict_set(&options, "palette", palette.c_str(), 0);
        // The palette is an option given at opening, so a changed colour table means a new
        // decoder; ReadBlock calls this function again for that reason. Bytes gathered for the old
        // decoder are dropped below.
        const int opened = avcodec_open2(subPictures_.get(), codec, &options);
        av_dict_free(&options);
        subPictureBytes_.clear();
        return opened >= 0;
    }

    // Alternates between queued commands and one block of the disc, so a command waits for at most
    // the block in work. It ends when the player goes or ReadBlock reports a failure.
    void Loop() {
        for (;;) {
            if (!Serve()) {
                return;
            }
            {
                std::unique_lock<std::mutex> hold(state_.mutex);
                // Stopped, at a still that waits for the remote, or at the disc's end: a command moves on.
                if (state_.playerState == kPlayerStopped || waitingStill_ || state_.ended) {
                    state_.changed.wait(hold, [&] { return state_.stop || !state_.commands.empty(); });
                    // Any command ends the wait, even a mere pointer move. If the disc has not
                    // moved on, libdvdnav reports the same still again with the next block and the
                    // wait resumes.
                    waitingStill_ = false;
                    continue;
                }
                state_.changed.wait(hold, [&] {
                    return state_.stop || !state_.commands.empty() || state_.pictures.size() < kPicturesAhead;
                });
                // Commands go before reading, so a jump is made before more pictures of the old
                // place are decoded.
                if (state_.stop || !state_.commands.empty()) {
                    continue;
                }
            }
            if (!ReadBlock()) {
                return;
            }
        }
    }

    // Carries out the queued commands; false once the player goes.
    bool Serve() {
        for (;;) {
            Command command;
            {
                std::lock_guard<std::mutex> hold(state_.mutex);
                if (state_.stop) {
                    return false;
                }
                if (state_.commands.empty()) {
                    return true;
                }
                command = state_.commands.front();
                state_.commands.pop_front();
            }
            // Runs without the lock, because the command's own steps take the same mutex and would
            // block on it for ever.
            Apply(command);
            std::lock_guard<std::mutex> hold(state_.mutex);
            // Counted after Apply, highlight included, so a caller whose wait ends by its ticket
            // finds the effect in the state.
            ++state_.commandsDone;
            state_.changed.notify_all();
        }
    }

    void Apply(const Command& command) {
        pci_t* pci = dvdnav_get_current_nav_pci(nav_);
        if (command.kind == Command::Move) {
            dvdnav_mouse_select(nav_, pci, command.x, command.y);
        } else if (command.kind == Command::Click) {
            dvdnav_mouse_activate(nav_, pci, command.x, command.y);
        } else {
            switch (command.button) {
            case kButtonUp:
                dvdnav_upper_button_select(nav_, pci);
                break;
            case kButtonDown:
                dvdnav_lower_button_select(nav_, pci);
                break;
            case kButtonLeft:
                dvdnav_left_button_select(nav_, pci);
                break;
            case kButtonRight:
                dvdnav_right_button_select(nav_, pci);
                break;
            case kButtonEnter:
                dvdnav_button_activate(nav_, pci);
                break;
            case kButtonMenu:
                dvdnav_menu_call(nav_, DVD_MENU_Root);
                break;
            case kButtonTopMenu:
                dvdnav_menu_call(nav_, DVD_MENU_Title);
                break;
            case kButtonNext:
                dvdnav_next_pg_search(nav_);
                break;
            case kButtonPrevious:
                dvdnav_prev_pg_search(nav_);
                break;
            case kButtonStop: {
                // The braces of this case end the lock before UpdateHighlight takes it below. The
                // disc stays open and Loop reads no further while the player is stopped.
                std::lock_guard<std::mutex> hold(state_.mutex);
                state_.pictures.clear();
                ++state_.generation;
                state_.playerState = kPlayerStopped;
                break;
            }
            case kButtonPlay:
                Restart();
                break;
            default:
                break;
            }
        }
        // Reading may be at rest at a still, when no event of the disc would announce the new
        // selection.
        UpdateHighlight();
    }

    // Play after a stop: the disc from its first play again.
    void Restart() {
        {
            std::lock_guard<std::mutex> hold(state_.mutex);
            // Goes ahead when the player is stopped or the disc has ended; the second covers the
            // moment when Present has not yet played out the last pictures.
            if (state_.playerState != kPlayerStopped && !state_.ended) {
                return;
            }
        }
        if (!Open()) {
            state_.Fail(AS_ERR_FILE_NOT_FOUND);
            return;
        }
        std::lock_guard<std::mutex> hold(state_.mutex);
        state_.pictures.clear();
        // streamMs_ runs on across the restart, so the new generation is what makes Present set
        // its clock to the first new picture.
        ++state_.generation;
        state_.ended = false;
        state_.playerState = kPlayerPlaying;
        subPicture_.reset();
        // With no program remembered, the first one UpdatePlace finds counts as new and its
        // position starts from 0 again.
        program_ = ObjectRef{};
    }

    bool ReadBlock() {
        // The parsers read past the bytes they are given: the block keeps libavcodec's zeroed padding.
        uint8_t block[kBlockBytes + AV_INPUT_BUFFER_PADDING_SIZE] = {};
        int32_t event = 0, length = 0;
        if (dvdnav_get_next_block(nav_, block, &event, &length) != DVDNAV_STATUS_OK) {
            state_.Fail(AS_ERR_FILE_NOT_FOUND);
            return false;
        }
        switch (event) {
        case DVDNAV_BLOCK_OK:
            // The length is held between 0 and 2048, so the parsing stays inside the block
            // whatever the library reports.
            Demultiplex(block, std::min<size_t>(static_cast<size_t>(std::max(length, 0)), kBlockBytes));
            if (++blocksWithoutPicture_ > kBlocksWithoutPicture && picturesDecoded_ == 0) {
                state_.Fail(AS_ERR_FILE_NOT_FOUND);
                return false;
            }
            break;
        case DVDNAV_NAV_PACKET:
        case DVDNAV_HIGHLIGHT:
            // The button data arrives with the navigation packets, so the highlight is worked out
            // anew with each of them.
            UpdateHighlight();
            break;
        case DVDNAV_SPU_CLUT_CHANGE: {
            for (size_t i = 0; i < clut_.size(); ++i) {
                uint32_t entry = 0;
                // For this event the block holds sixteen 32-bit entries. The buffer is a byte
                // array, so memcpy avoids an unaligned or wrongly typed read.
                std::memcpy(&entry, block + i * 4, 4);
                clut_[i] = RgbOfYCrCb(entry);
            }
            if (!OpenSubPictures()) {
                state_.Fail(AS_ERR_INTERNAL);
                return false;
            }
            break;
        }
        case DVDNAV_VTS_CHANGE: {
            dvdnav_vts_change_event_t change{};
            std::memcpy(&change, block, sizeof change);
            // Stored before UpdatePlace runs, which compares it when it looks up a menu.
            titleSet_ = change.new_vtsN;
            UpdatePlace();
            break;
        }
        case DVDNAV_CELL_CHANGE:
            UpdatePlace();
            break;
        case DVDNAV_STILL_FRAME: {
            // The decoder holds back its last picture until it sees what follows. At a still
            // nothing follows, so without this the very picture to be held would be missing.
            Drain();
            dvdnav_still_event_t still{};
            std::memcpy(&still, block, sizeof still);
            // 0xFF is the still without an end, which waits for the remote. One with a length is
            // skipped at once.
            if (still.length == 0xFF) {
                waitingStill_ = true;
            } else {
                dvdnav_still_skip(nav_);
            }
            break;
        }
        case DVDNAV_WAIT:
            // libdvdnav waits here for the player to empty its queues. The queued pictures carry
            // their own place, so reading can go on at once.
            dvdnav_wait_skip(nav_);
            break;
        case DVDNAV_HOP_CHANNEL:
            Flush();
            break;
        case DVDNAV_STOP: {
            Drain();
            // A disc that stops without having shown a picture is a failure, not an ending. The
            // count covers the worker's whole life, so it does not trip after a restart.
            if (picturesDecoded_ == 0) {
                state_.Fail(AS_ERR_FILE_NOT_FOUND);
                return false;
            }
            std::lock_guard<std::mutex> hold(state_.mutex);
            // The queue may still hold pictures; Present plays them out and then sets the player
            // to stopped.
            state_.ended = true;
            state_.changed.notify_all();
            break;
        }
        default:
            break;
        }
        return true;
    }

    // Finds the project object for the present place. Title numbers start at 1, so title 3 is
    // map_.titles[2]; a title beyond the map leaves the program empty. Menus are looked up by
    // their program chain, in title set 1 alone, and other places have no program.
    void UpdatePlace() {
        int32_t title = 0, part = 0;
        dvdnav_current_title_info(nav_, &title, &part);
        inMenu_ = dvdnav_is_domain_vmgm(nav_) || dvdnav_is_domain_vtsm(nav_);
        ObjectRef program;
        uint32_t chapter = 0;
        if (dvdnav_is_domain_vts(nav_) && title > 0) {
            if (static_cast<size_t>(title) <= map_.titles.size()) {
                program = map_.titles[static_cast<size_t>(title) - 1];
            }
            chapter = static_cast<uint32_t>(std::max(part, 0));
        } else if (dvdnav_is_domain_vtsm(nav_) && titleSet_ == 1) {
            int32_t menuTitle = 0, chain = 0, step = 0;
            if (dvdnav_current_title_program(nav_, &menuTitle, &chain, &step) == DVDNAV_STATUS_OK) {
                const auto found = map_.menuChains.find(static_cast<uint32_t>(chain));
                program = found != map_.menuChains.end() ? found->second : ObjectRef{};
            }
        }
        if (!(program == program_)) {
            // The start time is not known yet, as it is that of the next picture queued. A new
            // chapter of the same program does not come here, so the position counts on through
            // it.
            programStartPending_ = true;
        }
        program_ = program;
        chapter_ = chapter;
    }

    void UpdateHighlight() {
        Highlight highlight;
        pci_t* pci = dvdnav_get_current_nav_pci(nav_);
        int32_t button = 0;
        dvdnav_get_current_highlight(nav_, &button);
        dvdnav_highlight_area_t area{};
        // Shown in a menu whose navigation data carries button information, for a button number
        // from 1 to the number of buttons. In all other cases the empty highlight replaces the old
        // one.
        if (inMenu_ && pci != nullptr && pci->hli.hl_gi.hli_ss != 0 && button > 0 &&
            button <= pci->hli.hl_gi.btn_ns &&
            dvdnav_get_highlight_area(pci, button, 0, &area) == DVDNAV_STATUS_OK) {
            highlight.shown = true;
            highlight.left = area.sx;
            highlight.top = area.sy;
            highlight.right = area.ex;
            highlight.bottom = area.ey;
            for (int i = 0; i < 4; ++i) {
                // The upper 16 bits hold four colour numbers and the lower 16 four opacities, four
                // bits each with value 0 lowest. With 0x4321F0F0, value 1 takes colour 2 at
                // opacity 15 and value 0 takes colour 1 at opacity 0. Times 17 stretches 0 to 15
                // over 0 to 255.
                const uint32_t colour = (area.palette >> (16 + 4 * i)) & 0xF;
                const uint32_t alpha = (area.palette >> (4 * i)) & 0xF;
                highlight.colours[static_cast<size_t>(i)] = (clut_[colour] & 0xFFFFFF) | (alpha * 17) << 24;
            }
        }
        std::lock_guard<std::mutex> hold(state_.mutex);
        state_.highlight = highlight;
    }

    // The packets of one pack: the pictures to the video decoder, the sub-pictures of the stream
    // shown to theirs, the first AC-3 stream to the sound decoder (whose sound goes nowhere).
    void Demultiplex(const uint8_t* pack, size_t size) {
        if (size < 14 || pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA) {
            return;
        }
        // The two top bits 01 mark an MPEG-2 pack header of 14 bytes plus up to 7 of stuffing,
        // given in the last one; otherwise it is the 12-byte MPEG-1 form. Packets follow directly.
        size_t at = (pack[4] >> 6) == 1 ? 14 + (pack[13] & 7) : 12;
        while (at + 6 <= size) {
            if (pack[at] != 0 || pack[at + 1] != 0 || pack[at + 2] != 1) {
                return;
            }
            const uint8_t id = pack[at + 3];
            const size_t length = static_cast<size_t>(pack[at + 4]) << 8 | pack[at + 5];
            // The length counts from behind the six bytes of start code and length. In a pack
            // without stuffing, a packet at 14 with length 2028 ends at 14 + 6 + 2028 = 2048, the
            // block's end. A longer claim is cut to the block.
            const size_t end = std::min(size, at + 6 + length);
            size_t payload = at + 6;
            if (id == 0xE0 || id == 0xBD || (id >= 0xC0 && id <= 0xDF)) {
                // These streams carry an extension header that starts with the bits 10. Its third
                // byte gives the length of the optional fields, so the payload starts 3 plus that
                // many bytes on. A packet without it is skipped, and the walk goes on at the next.
                if (payload + 3 > end || (pack[payload] >> 6) != 2) {
                    at = end;
                    continue;
                }
                payload += 3 + pack[payload + 2];
            }
            if (payload < end) {
                const uint8_t* data = pack + payload;
                const size_t bytes = end - payload;
                if (id == 0xE0) {
                    Pictures(data, bytes);
                } else if (id == 0xBD && bytes > 1 && (data[0] & 0xE0) == 0x20) {
                    SubPictureBytes(data[0] & 0x1F, data + 1, bytes - 1);
                } else if (id == 0xBD && bytes > 4 && data[0] == 0x80) {
                    Sound(data + 4, bytes - 4);
                }
            }
            at = end;
        }
    }

    // Pictures do not end where packets do. The parser gathers bytes over several calls and hands
    // out a whole coded picture when it sees the next one begin.
    void Pictures(const uint8_t* data, size_t bytes) {
        while (bytes > 0) {
            uint8_t* out = nullptr;
            int outBytes = 0;
            const int used = av_parser_parse2(videoParser_.get(), video_.get(), &out, &outBytes, data,
                                              static_cast<int>(bytes), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            if (used < 0) {
                return;
            }
            data += used;
            bytes -= static_cast<size_t>(used);
            if (outBytes > 0) {
                Decode(out, outBytes);
            }
            // No byte taken and nothing given out would repeat for ever.
            if (used == 0 && outBytes == 0) {
                return;
            }
        }
    }

    void Decode(uint8_t* data, int bytes) {
        // The packet only borrows the bytes. It has no reference-counted buffer, so libavcodec
        // copies what it needs to keep, and freeing the packet does not free them.
        packet_->data = data;
        packet_->size = bytes;
        // No data sends a null packet, which tells the decoder to give out what it still holds;
        // Drain uses this.
        if (avcodec_send_packet(video_.get(), data ? packet_ : nullptr) < 0) {
            return; // a broken picture is left out
        }
        while (avcodec_receive_frame(video_.get(), frame_.get()) == 0) {
            Queue();
            av_frame_unref(frame_.get());
        }
    }

    void Queue() {
        auto picture = std::make_shared<Picture>();
        // A clone shares the pixel data by reference, so frame_ can be reused while the picture
        // waits in the queue.
        picture->frame.reset(av_frame_clone(frame_.get()));
        // Convert hands the planes to libswscale as YUV 4:2:0, so a frame of any other format is
        // dropped and does not count as decoded.
        if (!picture->frame || frame_->format != AV_PIX_FMT_YUV420P) {
            return;
        }
        ++picturesDecoded_;
        blocksWithoutPicture_ = 0;
        picture->streamMs = static_cast<int64_t>(streamMs_);
        // The sum is kept as a double and cut to whole milliseconds per picture. Thirty pictures
        // of 33.37 ms make about 1001 ms; adding 33 each time would give 990 and drift.
        streamMs_ += frameMs_;
        if (programStartPending_) {
            programStartMs_ = picture->streamMs;
            programStartPending_ = false;
        }
        if (subPicture_ && subPicture_->untilMs < picture->streamMs) {
            subPicture_.reset();
        }
        picture->menu = inMenu_;
        picture->subPicture = subPicture_;
        picture->program = program_;
        picture->chapter = chapter_;
        picture->positionMs = picture->streamMs - programStartMs_;
        std::lock_guard<std::mutex> hold(state_.mutex);
        // Read under the same lock as the push, so the picture's generation matches the queue it
        // joins.
        picture->generation = state_.generation;
        state_.pictures.push_back(std::move(picture));
    }

    void SubPictureBytes(uint8_t stream, const uint8_t* data, size_t bytes) {
        uint8_t wanted = 0;
        {
            std::lock_guard<std::mutex> hold(state_.mutex);
            // Menus always need their sub-picture, since the highlight recolours it; in a title it
            // is wanted when subtitles are on. What was gathered is dropped, so that switching on
            // later does not join two halves of different units.
            if (!inMenu_ && !state_.subtitlesShown) {
                subPictureBytes_.clear();
                return;
            }
            wanted = inMenu_ ? 0 : state_.subtitleTrack;
        }
        if (stream != wanted) {
            return;
        }
        if (subPictureBytes_.empty()) {
            if (bytes < 2) {
                return;
            }
            // A unit starts with its own total size, high byte first: 0x07 0xD0 is 2000 bytes. It
            // may be spread over several packets, and the function returns until that many have
            // come. A size below 4 cannot even hold the unit's own header.
            subPictureSize_ = static_cast<size_t>(data[0]) << 8 | data[1];
            if (subPictureSize_ < 4) {
                return;
            }
        }
        subPictureBytes_.insert(subPictureBytes_.end(), data, data + bytes);
        if (subPictureBytes_.size() < subPictureSize_) {
            return;
        }
        AVPacket* packet = av_packet_alloc();
        if (packet == nullptr) {
            return;
        }
        packet->data = subPictureBytes_.data();
        // The announced size and not the gathered one, so surplus bytes of the last packet are not
        // decoded.
        packet->size = static_cast<int>(subPictureSize_);
        AVSubtitle decoded{};
        int got = 0;
        if (avcodec_decode_subtitle2(subPictures_.get(), &decoded, &got, packet) >= 0 && got) {
            if (decoded.num_rects > 0 && decoded.rects[0]->type == SUBTITLE_BITMAP &&
                decoded.rects[0]->w > 0 && decoded.rects[0]->h > 0 && decoded.rects[0]->data[0] &&
                decoded.rects[0]->data[1]) {
                const AVSubtitleRect& rect = *decoded.rects[0];
                auto picture = std::make_shared<SubPicture>();
                picture->x = rect.x;
                picture->y = rect.y;
                picture->width = rect.w;
                picture->height = rect.h;
                picture->values.resize(static_cast<size_t>(rect.w) * static_cast<size_t>(rect.h));
                for (int row = 0; row < rect.h; ++row) {
                    // The decoder's rows may be longer than the picture is wide, so each is found
                    // through its line size and packed without gaps.
                    const uint8_t* from = rect.data[0] + static_cast<ptrdiff_t>(row) * rect.linesize[0];
                    for (int x = 0; x < rect.w; ++x) {
                        // The mask keeps the value in 0 to 3, as it is later used as an index into
                        // the four colours without a test.
                        picture->values[static_cast<size_t>(row) * static_cast<size_t>(rect.w) + x] =
                            from[x] & 3;
                    }
                }
                std::memcpy(picture->colours.data(), rect.data[1], std::min(4, rect.nb_colors) * 4);
                if (!inMenu_ && decoded.end_display_time != std::numeric_limits<uint32_t>::max()) {
                    // The end time counts in milliseconds from the sub-picture's start, taken as
                    // the time of the next picture: at 5000 with an end of 2000 it is shown until
                    // 7000.
                    picture->untilMs = static_cast<int64_t>(streamMs_) + decoded.end_display_time;
                }
                subPicture_ = std::move(picture);
            } else {
                // A unit without a usable rectangle clears what was shown.
                subPicture_.reset();
            }
            avsubtitle_free(&decoded);
        }
        av_packet_free(&packet);
        subPictureBytes_.clear();
    }

    void Sound(const uint8_t* data, size_t bytes) {
        if (!sound_ || !soundParser_) {
            return;
        }
        while (bytes > 0) {
            uint8_t* out = nullptr;
            int outBytes = 0;
            const int used = av_parser_parse2(soundParser_.get(), sound_.get(), &out, &outBytes, data,
                                              static_cast<int>(bytes), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            // Ends the loop when the parser fails or makes no progress; a negative result is
            // counted as 0 below so that the pointer does not run back.
            if (used <= 0 && outBytes == 0) {
                return;
            }
            data += std::max(used, 0);
            bytes -= static_cast<size_t>(std::max(used, 0));
            if (outBytes > 0) {
                packet_->data = out;
                packet_->size = outBytes;
                // packet_ and frame_ are shared with the video side. That works because both run
                // on this thread and each leaves the frame empty when done.
                if (avcodec_send_packet(sound_.get(), packet_) == 0) {
                    while (avcodec_receive_frame(sound_.get(), frame_.get()) == 0) {
                        av_frame_unref(frame_.get()); // the preview plays no sound
                    }
                }
            }
        }
    }

    // The pictures still in the decoder, at a still or the disc's end.
    void Drain() {
        uint8_t* out = nullptr;
        int outBytes = 0;
        // An empty input makes the parser release the picture whose end it was still waiting for.
        av_parser_parse2(videoParser_.get(), video_.get(), &out, &outBytes, nullptr, 0, AV_NOPTS_VALUE,
                         AV_NOPTS_VALUE, 0);
        if (outBytes > 0) {
            Decode(out, outBytes);
        }
        Decode(nullptr, 0);
        // After the null packet the decoder takes no more data until it is flushed, and the parser
        // has seen its end of input too, so both start afresh for what comes next.
        avcodec_flush_buffers(video_.get());
        videoParser_.reset(av_parser_init(AV_CODEC_ID_MPEG2VIDEO));
    }

    // A jump: what was decoded of the place left is not shown.
    void Flush() {
        avcodec_flush_buffers(video_.get());
        videoParser_.reset(av_parser_init(AV_CODEC_ID_MPEG2VIDEO));
        subPictureBytes_.clear();
        subPicture_.reset();
        std::lock_guard<std::mutex> hold(state_.mutex);
        // Clearing and raising the generation under one lock keeps Present from seeing an old
        // picture with the new number, or the other way round.
        state_.pictures.clear();
        ++state_.generation;
        state_.changed.notify_all();
    }

    DiscPreview::State& state_;
    // The worker's own copy of the project, so that later edits do not reach the build or the map.
    ProjectModel snapshot_;
    std::unique_ptr<IBuildBackend> backend_;
    std::u16string logPath_;
    DiscMap map_;
    dvdnav_t* nav_ = nullptr;
    CodecPtr video_, sound_, subPictures_;
    ParserPtr videoParser_, soundParser_;
    FramePtr frame_;
    AVPacket* packet_ = nullptr;
    // The disc's colours as 0xRRGGBB without opacity; that comes from the highlight or the
    // sub-picture.
    std::array<uint32_t, 16> clut_{};
    std::vector<uint8_t> subPictureBytes_;
    size_t subPictureSize_ = 0;
    // Replaced as a whole and never changed once set, so queued pictures can share it and the
    // window's thread can read it without the lock.
    std::shared_ptr<const SubPicture> subPicture_;
    bool inMenu_ = false, waitingStill_ = false, programStartPending_ = true;
    int32_t titleSet_ = 0;
    ObjectRef program_;
    uint32_t chapter_ = 0;
    double streamMs_ = 0.0, frameMs_ = 1001.0 / 30.0;
    int64_t programStartMs_ = 0;
    size_t picturesDecoded_ = 0, blocksWithoutPicture_ = 0;
};

// `picture` with its sub-picture and highlight, as 32-bit BGRA pixels of width x height.
bool Convert(DiscPreview::State& state, const Picture& picture, const Highlight& highlight, int width,
             int height) {
    // Runs on the window's thread without the lock: the picture is held by the caller, and the
    // buffers and scaling contexts belong to that thread.
    const AVFrame& frame = *picture.frame;
    state.out.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    uint8_t* outPlanes[1] = {state.out.data()};
    int outStrides[1] = {width * 4};
    const SubPicture* sub = picture.subPicture.get();
    if (sub == nullptr) {
        // Returns the old context when the sizes fit and otherwise replaces it, so the result must
        // be stored back. Here it scales straight to the window's size; with a sub-picture the
        // same member converts at the picture's size.
        state.toRgb = sws_getCachedContext(state.toRgb, frame.width, frame.height, AV_PIX_FMT_YUV420P, width,
                                           height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        return state.toRgb != nullptr &&
               sws_scale(state.toRgb, frame.data, frame.linesize, 0, frame.height, outPlanes, outStrides) > 0;
    }
    // The sub-picture is composed at the picture's own size, then the whole is scaled.
    state.full.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4);
    uint8_t* fullPlanes[1] = {state.full.data()};
    int fullStrides[1] = {frame.width * 4};
    state.toRgb =
        sws_getCachedContext(state.toRgb, frame.width, frame.height, AV_PIX_FMT_YUV420P, frame.width,
                             frame.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (state.toRgb == nullptr ||
        sws_scale(state.toRgb, frame.data, frame.linesize, 0, frame.height, fullPlanes, fullStrides) <= 0) {
        return false;
    }
    for (int row = 0; row < sub->height; ++row) {
        const int y = sub->y + row;
        // A sub-picture may reach past the frame; rows and columns outside it are left out, which
        // keeps the pixel address below inside the buffer.
        if (y < 0 || y >= frame.height) {
            continue;
        }
        for (int column = 0; column < sub->width; ++column) {
            const int x = sub->x + column;
            if (x < 0 || x >= frame.width) {
                continue;
            }
            const uint8_t value =
                sub->values[static_cast<size_t>(row) * static_cast<size_t>(sub->width) + column];
            const bool lit = picture.menu && highlight.shown && x >= highlight.left && x <= highlight.right &&
                             y >= highlight.top && y <= highlight.bottom;
            // The highlight is not drawn as a box: inside its rectangle the same sub-picture
            // values take other colours.
            const uint32_t colour = lit ? highlight.colours[value] : sub->colours[value];
            const uint32_t alpha = colour >> 24;
            if (alpha == 0) {
                continue;
            }
            uint8_t* pixel = state.full.data() + (static_cast<size_t>(y) * frame.width + x) * 4;
            // Blue first, to match the byte order of a BGRA pixel; the fourth byte stays as
            // libswscale set it.
            const uint32_t channels[3] = {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
            for (int c = 0; c < 3; ++c) {
                // A weighted mean, with 127 added so that the division rounds. Channel 200 at
                // opacity 136 over 100 is (27200 + 11900 + 127) / 255 = 153.
                pixel[c] = static_cast<uint8_t>((channels[c] * alpha + pixel[c] * (255 - alpha) + 127) / 255);
            }
        }
    }
    state.scaler = sws_getCachedContext(state.scaler, frame.width, frame.height, AV_PIX_FMT_BGRA, width,
                                        height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    const uint8_t* const fullIn[1] = {state.full.data()};
    return state.scaler != nullptr &&
           sws_scale(state.scaler, fullIn, fullStrides, 0, frame.height, outPlanes, outStrides) > 0;
}

} // namespace

DiscPreview::DiscPreview(const ProjectModel& snapshot, std::unique_ptr<IBuildBackend> backend,
                         std::u16string folder, std::u16string logPath)
    : state_(std::make_shared<State>()) {
    // Set before the thread starts, which reads it without the lock.
    state_->folder = std::move(folder);
    // The worker keeps a plain reference to the state and not a share of it, so the destructor has
    // to join the thread before state_ is let go.
    auto worker = std::make_shared<DiscWorker>(*state_, snapshot, std::move(backend), std::move(logPath));
    state_->thread = std::thread([worker] { worker->Run(); });
}

DiscPreview::~DiscPreview() {
    {
        std::lock_guard<std::mutex> hold(state_->mutex);
        // Ends the worker's waits and, through PreviewBuildProgress, asks a running build to
        // cancel.
        state_->stop = true;
        state_->changed.notify_all();
    }
    if (state_->thread.joinable()) {
        // The lock must be free by now, as the worker needs it to see `stop`. The files are
        // deleted after the join, when nothing reads them any more.
        state_->thread.join();
    }
    std::error_code ignored;
    // Removes the parent of the disc folder with all its content, so the caller must give a disc
    // folder whose parent belongs to this preview alone.
    std::filesystem::remove_all(std::filesystem::path(Os::Utf16ToUtf8(state_->folder)).parent_path(),
                                ignored);
}

void DiscPreview::Press(int32_t button) {
    std::unique_lock<std::mutex> hold(state_->mutex);
    if (!state_->ready || state_->failure != AS_OK) {
        return;
    }
    // Pausing needs no disc access: Present just stops moving the clock, and the worker fills the
    // queue and then waits. Play while paused is the same switch back, and a pause while stopped
    // changes nothing.
    if (button == kButtonPause || (button == kButtonPlay && state_->playerState == kPlayerPaused)) {
        if (state_->playerState != kPlayerStopped) {
            state_->playerState = state_->playerState == kPlayerPaused ? kPlayerPlaying : kPlayerPaused;
        }
        return;
    }
    if (button == kButtonPlay && state_->playerState == kPlayerPlaying && !state_->ended) {
        return;
    }
    state_->commands.push_back(Command{Command::Button, button, 0, 0});
    const uint64_t ticket = ++state_->commandsQueued;
    state_->changed.notify_all();
    // Waits so that the caller finds the new highlight or state on return. The lock is released
    // meanwhile, which the worker needs, and the limit keeps the window's thread from hanging on a
    // slow step.
    state_->changed.wait_for(hold, std::chrono::seconds(5), [&] {
        return state_->commandsDone >= ticket || state_->stop || state_->failure != AS_OK;
    });
}

void DiscPreview::Pointer(bool click, uint32_t x, uint32_t y, const AS_Rect& area) {
    std::unique_lock<std::mutex> hold(state_->mutex);
    // The area must have a positive size, as both sides are divisors below.
    const int64_t width = area.right - area.left, height = area.bottom - area.top;
    if (!state_->ready || state_->failure != AS_OK || width <= 0 || height <= 0) {
        return;
    }
    // The disc's buttons are placed on its 720-wide picture.
    Command command{click ? Command::Click : Command::Move, 0,
                    static_cast<int32_t>(static_cast<int64_t>(x) * 720 / width),
                    static_cast<int32_t>(static_cast<int64_t>(y) * state_->pictureHeight / height)};
    state_->commands.push_back(command);
    const uint64_t ticket = ++state_->commandsQueued;
    state_->changed.notify_all();
    state_->changed.wait_for(hold, std::chrono::seconds(5), [&] {
        return state_->commandsDone >= ticket || state_->stop || state_->failure != AS_OK;
    });
}

void DiscPreview::SetSubpicture(bool shown, uint8_t track) {
    // Read by the worker when sub-picture bytes arrive, so pictures already queued keep what they
    // were decoded with.
    std::lock_guard<std::mutex> hold(state_->mutex);
    state_->subtitlesShown = shown;
    state_->subtitleTrack = track;
}

AS_Error DiscPreview::Present(uint32_t window, const AS_Rect& area) {
    State& s = *state_;
    std::unique_lock<std::mutex> hold(s.mutex);
    if (s.failure != AS_OK) {
        return s.failure;
    }
    if (!s.ready) {
        return AS_OK;
    }
    if (s.playerState == kPlayerPlaying) {
        if (!s.pictures.empty() && s.pictures.front()->generation != s.shownGeneration) {
            // After a jump the clock starts at the first picture of the new place.
            s.shownGeneration = s.pictures.front()->generation;
            s.clockMs = s.pictures.front()->streamMs;
        } else {
            // The clock moves by a fixed step per call and not by measured time, so the speed of
            // play depends on Present being called at that interval.
            s.clockMs += kIdleStepMilliseconds;
        }
        // Several pictures may have come due since the last call; the latest is shown and the
        // others are skipped. With pictures at 0, 33 and 66 and the clock at 70, the one at 66
        // stays.
        while (!s.pictures.empty() && s.pictures.front()->streamMs <= s.clockMs) {
            s.shown = s.pictures.front();
            s.pictures.pop_front();
        }
        if (s.pictures.empty() && s.ended) {
            s.playerState = kPlayerStopped;
            s.shown.reset();
        } else if (s.pictures.empty() && s.shown) {
            // The decoder is behind: the clock waits at the last picture.
            s.clockMs = std::min(s.clockMs, s.shown->streamMs);
        }
        // The queue may have room again, which the worker waits for.
        s.changed.notify_all();
    } else if (s.playerState == kPlayerStopped) {
        s.shown.reset();
    }
    // Copies taken under the lock: the shared pointer keeps the frame alive while it is drawn,
    // even if the queue is cleared meanwhile.
    const std::shared_ptr<const Picture> picture = s.shown;
    const Highlight highlight = s.highlight;
    hold.unlock(); // the clock's side is the window thread's alone
    const int width = area.right - area.left, height = area.bottom - area.top;
    // With nothing to draw, or a picture that cannot be converted, the call still succeeds;
    // failures of the disc itself were returned at the top.
    if (!picture || window == 0 || width <= 0 || height <= 0 ||
        !Convert(s, *picture, highlight, width, height)) {
        return AS_OK;
    }
    const HWND target(window);
    HDC dc = GetDC(target);
    if (!dc) {
        return AS_OK;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height tells GDI that the first row is the top one, the order Convert writes. At
    // 32 bits a pixel the rows need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, area.left, area.top, width, height, 0, 0, width, height, s.out.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(target, dc);
    return AS_OK;
}

DiscPlace DiscPreview::Place() const {
    std::lock_guard<std::mutex> hold(state_->mutex);
    DiscPlace place;
    // A failed player always reads as stopped, and the place fields then keep their defaults.
    place.state = state_->failure != AS_OK ? kPlayerStopped : state_->playerState;
    place.ready = state_->ready;
    place.failure = state_->failure;
    if (state_->shown && place.state != kPlayerStopped) {
        // From the picture on the screen, so the place reported matches what the viewer sees and
        // not how far the worker has read.
        place.program = state_->shown->program;
        place.chapter = state_->shown->chapter;
        place.positionMilliseconds = state_->shown->positionMs;
    }
    return place;
}

} // namespace Velmora::AsEngine
