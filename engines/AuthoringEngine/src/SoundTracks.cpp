// SoundTracks: each audio track is rendered alone by the media engine as raw AC-3; the title's
// pictures and those streams are then multiplexed again, packet by packet in time order, into a new
// DVD program stream with libavformat.
#include "SoundTracks.h"

#include "TitleRender.h"

#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"

#include "CoreKit/Log.h"
#include "os/Text.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

namespace Velmora::AsEngine {
namespace {

namespace fs = std::filesystem;

std::u16string TextOf(const fs::path& path) { return Os::Utf8ToUtf16(path.string()); }

struct MediaList {
    std::vector<IQivMediaObject*> media;
    ~MediaList() {
        for (IQivMediaObject* m : media) {
            m->Release();
        }
    }
};

// A WAV file of a tenth of a second of 48 kHz stereo silence at `path`.
void WriteSilenceFile(const fs::path& path) {
    constexpr uint32_t kRate = 48000, kChannels = 2, kBlock = kChannels * 2, kBytes = kRate / 10 * kBlock;
    std::string bytes = "RIFF";
    const auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
        }
    };
    put(36 + kBytes, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(kChannels, 2);
    put(kRate, 4);
    put(kRate * kBlock, 4);
    put(kBlock, 2);
    put(16, 2);
    bytes += "data";
    put(kBytes, 4);
    bytes.append(kBytes, '\0');
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) {
        throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
    }
}

// Renders the segments of `track` up to `length` seconds into the raw AC-3 file `output`; silence
// fills the rest of the length when the segments end before it.
void RenderTrack(const ProjectModel& project, const Track& track, double length, const fs::path& output,
                 IBuildProgress& progress, double from, double to) {
    std::shared_ptr<QivTrack> clips;
    const std::shared_ptr<QivTimeline> timeline = OneTrackTimeline(QIV_GROUP_AUDIO, clips);
    MediaList held;
    const double fps = ProjectFramesPerSecond(project);
    const int64_t end = std::max<int64_t>(1, std::llround(length * fps));
    int64_t at = 0;
    // A clip of `fileFrames` frames of `path` from `in`, as the next `frames` frames of the timeline.
    const auto addClip = [&](const std::u16string& path, AS_Error missing, int64_t in, int64_t fileFrames,
                             int64_t frames) {
        IQivMediaObject* media =
            TSkeldaMediaObjectManager::Instance().CreateMediaObject(path.c_str(), nullptr);
        if (media == nullptr) {
            throw BuildFailure{missing, path};
        }
        held.media.push_back(media);
        auto clip = std::make_shared<QivClip>();
        clip->SetMediaObject(media, path);
        clip->SetMediaIn(in);
        clip->SetMediaOut(in + fileFrames - 1);
        clip->SetTimelineStart(at);
        clip->SetTimelineEnd(at + frames - 1);
        clips->AddClip(clip, static_cast<int>(clips->GetClips().size()));
        at += frames;
    };
    for (const Segment& segment : track.segments) {
        const Stream* stream = project.Find<Stream>(segment.stream);
        if (stream == nullptr || at >= end) {
            continue;
        }
        // The clip's frames are the pictures of a file that has them, else frames of the output.
        const double fileFps = stream->facts.rate > 0 && stream->facts.scale > 0
                                   ? static_cast<double>(stream->facts.rate) / stream->facts.scale
                                   : fps;
        const int64_t frames = std::min(end - at, std::max<int64_t>(1, std::llround(segment.length * fps)));
        const int64_t fileFrames =
            std::max<int64_t>(1, std::llround(static_cast<double>(frames) / fps * fileFps));
        addClip(stream->facts.path, AS_ERR_FILE_NOT_FOUND, std::llround(segment.start * fileFps), fileFrames,
                frames);
    }
    // A sound stream that stopped before the pictures would hold up the multiplexer: every later
    // picture would wait in memory for sound until the end. A clip of a short silent file runs to
    // the title's end instead (a clip whose file ends early is filled with silence).
    std::unique_ptr<RemoveUnlessKept> silence;
    if (at > 0 && at < end) {
        silence = std::make_unique<RemoveUnlessKept>(output.parent_path() /
                                                     (output.stem().string() + "-silence.wav"));
        WriteSilenceFile(silence->path);
        addClip(TextOf(silence->path), AS_ERR_WRITE_FAILED, 0, end - at, end - at);
    }
    QivRenderRequest request = EncodeRequest(project, false, TextOf(output));
    request.streamType = QIV_RENDER_STREAM_AUDIO_ES;
    request.mpeg.audio.kind = QIV_RENDER_AUDIO_AC3;
    request.mpeg.audio.channels = 2;
    request.mpeg.audio.channelMask = 3;
    request.mpeg.audio.ac3.bitRate = kSoundTrackBitRate;
    RenderTimeline(*timeline, request, TextOf(output), progress, from, to);
}

// An input of the new multiplex: its file, the one stream taken from it and the time added to it.
struct Input {
    AVFormatContext* format = nullptr;
    int stream = -1;
    int output = -1;
    int64_t shift = 0; // in the stream's time base
    AVPacket* packet = nullptr;
    bool ended = false;
    int64_t lastDts = 0;
};

class Remux {
public:
    ~Remux() {
        for (Input& input : inputs_) {
            av_packet_free(&input.packet);
            avformat_close_input(&input.format);
        }
        if (output_ != nullptr) {
            if (output_->pb != nullptr) {
                avio_closep(&output_->pb);
            }
            avformat_free_context(output_);
        }
    }

    // Opens `path` and takes its first stream of `type`; false when it has none.
    void Add(const fs::path& path, AVMediaType type) {
        Input input;
        if (avformat_open_input(&input.format, path.string().c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(input.format, nullptr) < 0) {
            avformat_close_input(&input.format);
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
        input.stream = av_find_best_stream(input.format, type, -1, -1, nullptr, 0);
        input.packet = av_packet_alloc();
        inputs_.push_back(input);
        if (inputs_.back().stream < 0 || inputs_.back().packet == nullptr) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
    }

    // Writes the pictures of the first input and the sound of the others into `path`; the sound
    // starts with the pictures' first time.
    void Write(const fs::path& path, IBuildProgress& progress, double at) {
        if (avformat_alloc_output_context2(&output_, nullptr, "dvd", nullptr) < 0 || output_ == nullptr) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
        const AVStream* pictures = inputs_[0].format->streams[inputs_[0].stream];
        const int64_t start = pictures->start_time == AV_NOPTS_VALUE ? 0 : pictures->start_time;
        for (Input& input : inputs_) {
            const AVStream* from = input.format->streams[input.stream];
            AVStream* to = avformat_new_stream(output_, nullptr);
            if (to == nullptr || avcodec_parameters_copy(to->codecpar, from->codecpar) < 0) {
                throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
            }
            to->codecpar->codec_tag = 0;
            to->time_base = from->time_base;
            input.output = to->index;
            if (&input != &inputs_[0]) {
                const int64_t own = from->start_time == AV_NOPTS_VALUE ? 0 : from->start_time;
                input.shift = av_rescale_q(start, pictures->time_base, from->time_base) - own;
            }
        }
        if (avio_open(&output_->pb, path.string().c_str(), AVIO_FLAG_WRITE) < 0) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
        output_->packet_size = 2048;
        AVDictionary* options = nullptr;
        av_dict_set_int(&options, "muxrate", 10080000, 0);
        const int header = avformat_write_header(output_, &options);
        av_dict_free(&options);
        if (header < 0) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
        for (Input& input : inputs_) {
            Next(input);
        }
        for (uint64_t count = 0;; ++count) {
            Input* earliest = nullptr;
            for (Input& input : inputs_) {
                if (!input.ended && (earliest == nullptr || Earlier(input, *earliest))) {
                    earliest = &input;
                }
            }
            if (earliest == nullptr) {
                break;
            }
            if (count % 256 == 0 && progress.Report(at, nullptr)) {
                throw BuildFailure{AS_ERR_CANCELLED, {}};
            }
            AVPacket* packet = earliest->packet;
            const AVRational from = earliest->format->streams[earliest->stream]->time_base;
            packet->stream_index = earliest->output;
            av_packet_rescale_ts(packet, from, output_->streams[earliest->output]->time_base);
            if (av_interleaved_write_frame(output_, packet) < 0) {
                throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
            }
            Next(*earliest);
        }
        if (av_write_trailer(output_) < 0 || avio_closep(&output_->pb) < 0) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
    }

private:
    // Reads the input's next packet of its stream, its times shifted.
    static void Next(Input& input) {
        for (;;) {
            av_packet_unref(input.packet);
            if (av_read_frame(input.format, input.packet) < 0) {
                input.ended = true;
                return;
            }
            if (input.packet->stream_index != input.stream) {
                continue;
            }
            if (input.packet->pts != AV_NOPTS_VALUE) {
                input.packet->pts += input.shift;
            }
            if (input.packet->dts != AV_NOPTS_VALUE) {
                input.packet->dts += input.shift;
                input.lastDts = input.packet->dts;
            }
            return;
        }
    }
    static bool Earlier(const Input& a, const Input& b) {
        return av_compare_ts(a.lastDts, a.format->streams[a.stream]->time_base, b.lastDts,
                             b.format->streams[b.stream]->time_base) < 0;
    }

    std::vector<Input> inputs_;
    AVFormatContext* output_ = nullptr;
};

} // namespace

std::vector<const Track*> SoundTracksOf(const ProjectModel& project, const Program& program) {
    std::vector<const Track*> tracks;
    for (ObjectRef ref : program.tracks) {
        const Track* track = project.Find<Track>(ref);
        if (track && track->type == kTrackAudio && !track->segments.empty() && tracks.size() < kMaxSoundStreams) {
            tracks.push_back(track);
        }
    }
    return tracks;
}

void ReplaceSound(const ProjectModel& project, const std::vector<const Track*>& tracks, double length,
                  const fs::path& title, IBuildProgress& progress, double from, double to) {
    if (tracks.empty()) {
        return;
    }
    const std::string base = (title.parent_path() / title.stem()).string();
    std::vector<std::unique_ptr<RemoveUnlessKept>> sounds;
    const double share = (to - from) / static_cast<double>(tracks.size() + 1);
    for (size_t i = 0; i < tracks.size(); ++i) {
        sounds.push_back(std::make_unique<RemoveUnlessKept>(base + "-sound" + std::to_string(i) + ".ac3"));
        const double start = from + share * static_cast<double>(i);
        RenderTrack(project, *tracks[i], length, sounds.back()->path, progress, start, start + share);
    }
    RemoveUnlessKept muxed{base + "-sound.mpg"};
    {
        Remux remux;
        remux.Add(title, AVMEDIA_TYPE_VIDEO);
        for (const auto& sound : sounds) {
            remux.Add(sound->path, AVMEDIA_TYPE_AUDIO);
        }
        remux.Write(muxed.path, progress, to - share);
    }
    std::error_code error;
    fs::rename(muxed.path, title, error);
    if (error) {
        throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(title)};
    }
    LFILE_LOG(u"ReplaceSound - %u sound streams in %s\n", static_cast<unsigned>(tracks.size()), TextOf(title).c_str());
}

} // namespace Velmora::AsEngine
